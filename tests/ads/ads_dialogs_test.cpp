// The consent, rate-us, exit and no-internet dialogs and the outward links.
#include <gtest/gtest.h>

#include "tests/ads/ads_fixture.h"

namespace {

class DialogsTest : public AdsFixture {
 protected:
  // With no popup open this records a failure and returns an empty static popup, so the reference
  // stays valid and the test can carry on. The reference should not be kept across a press or
  // dismissal, since the popup it names may be gone.
  const Popup& Top() const {
    const Popup* top = NativePopup::Top();
    EXPECT_NE(top, nullptr) << "no popup is open";
    static const Popup none;
    return top ? *top : none;
  }
  // Keeps the order of the actions, so comparisons also check the order of the buttons.
  static std::vector<std::string> Labels(const Popup& popup) {
    std::vector<std::string> labels;
    for (const auto& action : popup.actions) labels.push_back(action.label);
    return labels;
  }
  const std::vector<std::string>& Urls() const { return Application::OpenedUrls(); }
};

TEST_F(DialogsTest, TheConsentDialogAsksWithTheProductNameWhileConsentIsMissing) {
  // Has to be set before the manager is created, because the dialog is already open, with its text
  // built, when creation returns.
  Application::productName = "Sample Game";
  CreateManager();
  ASSERT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(Top().title, "Terms and Conditions");
  EXPECT_EQ(Top().message,
            "Sample Game is a free to play game. This product is subject to our terms of services "
            "and privacy policy. Press ok to accept the terms and conditions and priavcy policy");
  EXPECT_EQ(Labels(Top()), (std::vector<std::string>{"Ok", "Terms and Conditions"}));
  EXPECT_FALSE(Top().onDismiss);
}

// An absent stored value means the key is never written, which is a separate case from a stored 0.
struct ConsentCase {
  const char* name;
  std::optional<int> stored;
  bool asked;
};

void PrintTo(const ConsentCase& c, std::ostream* os) {
  *os << c.name;
}

// DialogsTest already derives from the GoogleTest base class, so the parameter comes from the bare
// interface. TestWithParam would bring in that base a second time.
class ConsentTest : public DialogsTest, public ::testing::WithParamInterface<ConsentCase> {};

// Zero is the one stored value that still asks; 5 counts as consent just as 1 does.
TEST_P(ConsentTest, TheDialogIsShownOnlyWhileTheStoredConsentIsZeroOrAbsent) {
  if (GetParam().stored) PlayerPrefs::SetInt("consetGDPR", *GetParam().stored);
  CreateManager();
  EXPECT_EQ(NativePopup::Count(), GetParam().asked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Stored, ConsentTest,
                         ::testing::Values(ConsentCase{"Absent", std::nullopt, true},
                                           ConsentCase{"Zero", 0, true},
                                           ConsentCase{"Given", 1, false},
                                           ConsentCase{"AnyOtherValue", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, OkStoresConsentSoTheNextStartDoesNotAsk) {
  CreateManager();
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  EXPECT_EQ(PlayerPrefs::GetInt("consetGDPR", 0), 1);
  // Stands in for a restart: the world's objects go, while the stored preferences remain for the
  // second manager to read.
  Engine::ResetWorld();
  CreateManager();
  EXPECT_EQ(NativePopup::Count(), 0u);
}

// This identifier selects the publisher page at index 1, so the order of that array matters.
// Reading the terms is not an answer, so the second manager asks again.
TEST_F(DialogsTest, TermsOpensThePrivacyPageAndLeavesConsentUnstored) {
  Application::identifier = "com.quorin.maze";
  AdsManager* manager = CreateManager();
  ASSERT_EQ(NativePopup::Press("Terms and Conditions"), Status());
  EXPECT_EQ(Urls(), (std::vector<std::string>{manager->PublisherPrivacyPages[1]}));
  EXPECT_FALSE(PlayerPrefs::HasKey("consetGDPR"));
  Engine::ResetWorld();
  CreateManager();
  EXPECT_EQ(Top().title, "Terms and Conditions");
}

// Consent is left absent on purpose. After one frame the dialog is still open and the interstitial
// request has already gone out.
TEST_F(DialogsTest, TheStartUpSequenceDoesNotWaitForTheConsentAnswer) {
  CreateManager();
  Frames(1);
  EXPECT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Interstitial), 1u);
}

TEST_F(DialogsTest, SureOpensThisAppsStorePage) {
  Application::identifier = "com.sample.maze";
  AdsManager* manager =
      StartedManager([](AdsManager& m) { m.StoreWebAddress = "https://store.example"; });
  manager->ShowRateDialoug();
  EXPECT_EQ(Top().title, "Rate Us");
  EXPECT_EQ(Top().message, "Did you like our game? Then rate our game.");
  EXPECT_EQ(Labels(Top()), (std::vector<std::string>{"Sure", "Not interested"}));
  // Goes offline just before the press, to show that the store link is opened without a
  // reachability check. The address is the configured base, then the details path with the
  // application identifier.
  Application::internetReachability = NetworkReachability::NotReachable;
  ASSERT_EQ(NativePopup::Press("Sure"), Status());
  EXPECT_EQ(
      Urls(),
      (std::vector<std::string>{"https://store.example/store/apps/details?id=com.sample.maze"}));
}

TEST_F(DialogsTest, TheRateDialogCanBeDeclinedOrDismissedAnyNumberOfTimes) {
  AdsManager* manager = StartedManager();
  manager->ShowRateDialoug();
  ASSERT_EQ(NativePopup::Press("Not interested"), Status());
  manager->ShowRateDialoug();
  ASSERT_EQ(NativePopup::Dismiss(), Status());
  // Covers both rounds: the dismissal logs one line and the earlier "Not interested" press adds
  // none.
  EXPECT_EQ(CountLines("dismiss listener"), 1);
  EXPECT_TRUE(Urls().empty());
  EXPECT_EQ(NativePopup::Count(), 0u);
  // StartedManager stored this 1; neither way of closing the rate dialog may alter it.
  EXPECT_TRUE(PlayerPrefs::Snapshot().value("consetGDPR", 0) == 1);
}

class ExitDialogTest : public DialogsTest {
 protected:
  // Gives the other-areas placement default slots and lets every network fill, so an interstitial
  // is ready before the exit menu is asked for. The closing Mark keeps start-up activity out of
  // the counts.
  AdsManager* Start() {
    ScriptAll(AdAnswer::Fill);
    AdsManager* manager =
        StartedManager([](AdsManager& m) { m.OtherAreas = AdsDisplayProperties{}; });
    Settle();
    Mark();
    return manager;
  }
  // Sums over all four networks, because these tests care that one ad was shown and not which
  // network supplied it.
  uint64_t Interstitials() const {
    uint64_t total = 0;
    for (int n = 0; n < 4; ++n) total += Shown(AdNetwork(n), AdFormat::Interstitial);
    return total;
  }
};

TEST_F(ExitDialogTest, TheExitDialogRunsTheOtherAreasWaterfallThenAsks) {
  AdsManager* manager = Start();
  manager->ShowExitMenu();
  EXPECT_EQ(Interstitials(), 1u);
  EXPECT_EQ(Top().title, "Exit Game");
  EXPECT_EQ(Top().message, "Do you really want to exit this game?");
  EXPECT_EQ(Labels(Top()), (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(Field(manager, "DisplayExitDialoug"), true);
}

TEST_F(ExitDialogTest, AskingAgainWhileItIsOpenDoesNothing) {
  AdsManager* manager = Start();
  manager->ShowExitMenu();
  // Gives a replacement ad time to load, so the unchanged count below cannot be put down to having
  // nothing to show.
  Settle();
  manager->ShowExitMenu();
  EXPECT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(Interstitials(), 1u);
}

TEST_F(ExitDialogTest, NoClosesItAndTheNextRequestOpensItAndTheWaterfallAgain) {
  AdsManager* manager = Start();
  manager->ShowExitMenu();
  ASSERT_EQ(NativePopup::Press("No"), Status());
  EXPECT_EQ(Field(manager, "DisplayExitDialoug"), false);
  // The second opening needs a loaded ad as well. There is no new Mark, so the total of 2 is one
  // interstitial for each opening.
  Settle();
  manager->ShowExitMenu();
  EXPECT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(Interstitials(), 2u);
  EXPECT_FALSE(Application::HasQuit());
}

TEST_F(ExitDialogTest, YesQuitsTheApplication) {
  AdsManager* manager = Start();
  manager->ShowExitMenu();
  ASSERT_EQ(NativePopup::Press("Yes"), Status());
  EXPECT_TRUE(Application::HasQuit());
}

TEST_F(ExitDialogTest, DismissingItWithoutAnAnswerLetsTheBackKeyOpenItAgain) {
  AdsManager* manager = Start();
  manager->ShowExitMenu();
  ASSERT_EQ(NativePopup::Dismiss(), Status());
  // Dismissal has to clear the flag just as "No" does, so that the next request can open the
  // dialog again.
  EXPECT_EQ(Field(manager, "DisplayExitDialoug"), false);
  manager->ShowExitMenu();
  EXPECT_EQ(Top().title, "Exit Game");
  EXPECT_FALSE(Application::HasQuit());
}

TEST_F(DialogsTest, TheNoInternetNoticeHasOneSilentOk) {
  AdsManager* manager = StartedManager();
  manager->NoInternetConnection();
  EXPECT_EQ(Top().title, "Request Timed Out");
  EXPECT_EQ(Top().message,
            "No internet connection detected. Please connect to an internet and try again.");
  EXPECT_EQ(Labels(Top()), (std::vector<std::string>{"Ok"}));
  EXPECT_FALSE(Top().onDismiss);
  // Narrows the log to the press itself, so the empty result shows that "Ok" writes nothing.
  Mark();
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(Urls().empty());
}

TEST_F(DialogsTest, MoreAppsOpensThePublishersDeveloperPageEvenOffline) {
  Application::identifier = "com.tavrick.maze";
  AdsManager* manager = StartedManager();
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->OpenMoreApps();
  EXPECT_EQ(Urls(), (std::vector<std::string>{
                        "https://play.google.com/store/apps/developer?id=Tavrick+Games&hl=en"}));
  // The opened link must equal the one held in the manager's field, not merely look right.
  EXPECT_TRUE(Urls().back() == Field(manager, "MoreAppsLink").get<std::string>());
}

// An identifier that matches no known publisher leaves both links empty. Consent is not stored
// here, because the test needs the consent dialog open to press its terms button. Each of the two
// attempts logs one warning, hence the count of 2.
TEST_F(DialogsTest, AnEmptyLinkOpensNothingAndWarns) {
  Application::identifier = "org.unknown.maze";
  AdsManager* manager = CreateManager();
  manager->OpenMoreApps();
  ASSERT_EQ(NativePopup::Press("Terms and Conditions"), Status());
  EXPECT_TRUE(Urls().empty());
  auto warnings = LinesContaining("link is empty; nothing was opened");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(LevelOf(warnings[0]), LogLevel::Warning);
  EXPECT_EQ(manager->PrivacyPolicy(), "");
}

}  // namespace
