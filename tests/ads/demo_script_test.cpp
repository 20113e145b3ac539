// The ads demo screen: the store erased when it starts, each showAd argument's placement, the
// reward total and the press counter, the subscription ended for good by a disable, the exit
// dialog on the held back key, and the --ads-demo launch on a data dir of its own.
#include "ads/demo_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ads_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "tests/support/game_binary.h"
#include "tests/support/print.h"
#include "tests/support/scratch_dir.h"

namespace {

using Priority = AdsDisplayProperties::AdPriority;

// Each placement walks one network only, so the network that shows names the placement.
void OneNetworkPerPlacement(AdsManager& manager) {
  auto only = [](AdsDisplayProperties& placement, Priority network) {
    placement.FirstPriority = network;
    // Tappx has no adapter, so a walk that passes the first slot ends without showing anything.
    placement.SecondPriority = placement.ThirdPriority = placement.FourthPriority =
        placement.FifthPriority = Priority::Tappx;
  };
  only(manager.LevelOver, Priority::Admob);
  only(manager.LevelPause, Priority::Lumen);
  only(manager.BackToMenu, Priority::Facebook);
  only(manager.OtherAreas, Priority::AdColony);
}

class DemoScriptTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    // The counter is static and would carry the presses of one test into the next.
    DemoScript::recordedLogs = 0;
    Input::SetKey(KeyCode::Escape, false);
  }
  void TearDown() override {
    // Key state belongs to the input system and not to the screen, so a key left down would reach
    // whichever test runs next.
    Input::SetKey(KeyCode::Escape, false);
    AdsFixture::TearDown();
  }

  // Builds the screen as a scene would: the component and both of its texts are in place before
  // the frame that starts it. The inner block closes the build scope ahead of that frame. Starting
  // the screen erases the stored keys, so a test that needs a key must set it after this call.
  DemoScript* CreateScreen(const std::string& name = "Ads Demo") {
    DemoScript* demo = nullptr;
    {
      BuildScope scope;
      GameObject* screen = GameObject::Create(name);
      demo = screen->AddComponent<DemoScript>();
      demo->demoReward = GameObject::Create("DemoReward", screen)->AddComponent<Text>();
      demo->text = GameObject::Create("RecordedLogs", screen)->AddComponent<Text>();
    }
    Frames(1);
    return demo;
  }

  // Raises the event directly, with no ad behind it, to test the screen's own bookkeeping.
  static void RaiseReward() { AdsManager::OnRewardedAdShown.Invoke(); }
};

TEST_F(DemoScriptTest, StartingTheScreenErasesEveryStoredKey) {
  StartedManager();
  // Stored after the manager has started and before the screen exists, so the screen alone can
  // have erased them. Keys that have nothing to do with ads, such as the sound level, go as well.
  PlayerPrefs::SetInt("consetGDPR", 1);
  PlayerPrefs::SetInt("TotalCoinsEarned", 900);
  PlayerPrefs::SetFloat("SoundLevel", 0.5f);
  PlayerPrefs::SetInt("UnlockedCharacter3", 1);
  CreateScreen();
  EXPECT_EQ(PlayerPrefs::Snapshot(), Json::object());
}

// An argument without a network is one for which no placement may be walked.
struct ShowAdCase {
  int argument;
  std::optional<AdNetwork> shows;
};

void PrintTo(const ShowAdCase& c, std::ostream* os) {
  *os << "argument=" << testsupport::Printed(c.argument)
      << ", shows=" << testsupport::Printed(c.shows);
}

class DemoShowAdTest : public DemoScriptTest, public ::testing::WithParamInterface<ShowAdCase> {};

TEST_P(DemoShowAdTest, EachArgumentShowsItsPlacementAndOthersNothing) {
  ScriptAll(AdAnswer::Fill);
  StartedManager(OneNetworkPerPlacement);
  DemoScript* demo = CreateScreen();
  Settle();
  // AdColony's interstitial is delivered by hand, so that the case for argument 3 has an ad to
  // show.
  Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Deliver);
  Mark();
  demo->showAd(GetParam().argument);
  // Every network is checked and not just the expected one, so an argument that showed two would
  // fail. An empty optional equals no network, which makes the expected count 0 for all four.
  for (AdNetwork network :
       {AdNetwork::Admob, AdNetwork::Lumen, AdNetwork::Facebook, AdNetwork::AdColony})
    EXPECT_EQ(Shown(network, AdFormat::Interstitial), GetParam().shows == network ? 1u : 0u)
        << "network " << static_cast<int>(network);
  // The misspelt text is what the manager logs; the search must match it letter for letter.
  EXPECT_EQ(LinesContaining("Priority Ad on Element was sucessfull").size(),
            GetParam().shows ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, DemoShowAdTest,
    ::testing::Values(ShowAdCase{0, AdNetwork::Admob}, ShowAdCase{1, AdNetwork::Lumen},
                      ShowAdCase{2, AdNetwork::Facebook}, ShowAdCase{3, AdNetwork::AdColony},
                      ShowAdCase{4, std::nullopt}, ShowAdCase{-1, std::nullopt}),
    [](const auto& info) {
      // A minus sign is not allowed in a GoogleTest name, so -1 becomes "Minus1".
      int a = info.param.argument;
      return a < 0 ? "Minus" + std::to_string(-a) : std::to_string(a);
    });

TEST_F(DemoScriptTest, EachRewardAddsFiftyToThisScreensTotal) {
  StartedManager();
  DemoScript* demo = CreateScreen();
  for (const char* expected : {"Rewarded = 50", "Rewarded = 100", "Rewarded = 150"}) {
    RaiseReward();
    EXPECT_EQ(demo->demoReward->text, expected);
  }
}

// Covers the whole route from the button through the manager and the SDK's finish to the reward
// event, which the other reward tests cut short.
TEST_F(DemoScriptTest, ARewardedVideoFinishedOnTheScreenPaysItsReward) {
  Script(AdNetwork::Lumen, AdFormat::Rewarded, AdAnswer::Fill);
  StartedManager();
  DemoScript* demo = CreateScreen();
  Settle();
  demo->showRewardedVideoAd();
  ASSERT_EQ(Shown(AdNetwork::Lumen, AdFormat::Rewarded), 1u);
  Raise(AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::Finish);
  Frames(1);
  EXPECT_EQ(demo->demoReward->text, "Rewarded = 50");
}

// Three rewards are raised, before, during and after the disable, and only the first counts, so
// the total stays at 50. Enabling does not subscribe again, which the count of 0 confirms.
TEST_F(DemoScriptTest, AfterADisableAndEnableRewardsNoLongerReachTheScreen) {
  StartedManager();
  DemoScript* demo = CreateScreen();
  RaiseReward();
  demo->gameObject()->SetActive(false);
  RaiseReward();
  demo->gameObject()->SetActive(true);
  Frames(1);
  RaiseReward();
  EXPECT_EQ(demo->demoReward->text, "Rewarded = 50");
  EXPECT_EQ(AdsManager::OnRewardedAdShown.Count(), 0u);
}

TEST_F(DemoScriptTest, ADestroyedScreenLeavesTheRewardEvent) {
  StartedManager();
  DemoScript* demo = CreateScreen();
  Destroy(demo->gameObject());
  Frames(1);
  EXPECT_EQ(AdsManager::OnRewardedAdShown.Count(), 0u);
  // Nobody is subscribed any more. Had the destroyed screen stayed on the list, this call would
  // run its handler on a dead object.
  RaiseReward();
}

TEST_F(DemoScriptTest, ThePressCounterIsSharedByEveryScreenObject) {
  StartedManager();
  DemoScript* first = CreateScreen("First");
  DemoScript* second = CreateScreen("Second");
  first->recordLogs();
  first->recordLogs();
  EXPECT_EQ(first->text->text, "Recorded Logs: 2");
  // The first press on the second screen shows 3, because it continues from the two made on the
  // first. The first screen's text is not refreshed by it.
  second->recordLogs();
  EXPECT_EQ(second->text->text, "Recorded Logs: 3");
  EXPECT_EQ(DemoScript::recordedLogs, 3);
  // Each screen keeps a reward total of its own.
  RaiseReward();
  EXPECT_EQ(first->demoReward->text, "Rewarded = 50");
  EXPECT_EQ(second->demoReward->text, "Rewarded = 50");
}

TEST_F(DemoScriptTest, HoldingTheBackKeyOpensOneExitDialog) {
  StartedManager();
  CreateScreen();
  // Removes dialogs opened during start-up, so the count below covers the back key alone.
  NativePopup::Clear();
  Input::SetKey(KeyCode::Escape, true);
  // The key is down in all five frames. A screen that asked for the key's state and nothing else
  // would open a dialog in each of them.
  Frames(5);
  ASSERT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(NativePopup::Top()->title, "Exit Game");
}

TEST_F(DemoScriptTest, LinksAndDialogsGoToTheManager) {
  StartedManager();
  DemoScript* demo = CreateScreen();
  NativePopup::Clear();
  const size_t opened = Application::OpenedUrls().size();
  demo->crosspromotionButton();
  // This button opens neither a page nor a dialog.
  EXPECT_EQ(Application::OpenedUrls().size(), opened);
  EXPECT_EQ(NativePopup::Count(), 0u);
  // Despite its name this opens the privacy policy page. The expected number of opened pages
  // therefore goes up by one here and by one more for moreApps.
  demo->showBannerAd();
  ASSERT_EQ(Application::OpenedUrls().size(), opened + 1);
  EXPECT_EQ(Application::OpenedUrls().back(), AdsManager::Instance->PrivacyPolicy());
  demo->moreApps();
  ASSERT_EQ(Application::OpenedUrls().size(), opened + 2);
  EXPECT_NE(Application::OpenedUrls().back().find("/store/apps/developer?id="), std::string::npos);
  demo->rateUs();
  ASSERT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(NativePopup::Top()->title, "Rate Us");
}

// --ads-demo, run as the player runs the binary.
namespace fs = std::filesystem;

using testsupport::GameRun;

// Runs the real binary as a separate process, so these tests see only its files, output and exit
// code. The engine state of the fixture used above plays no part.
class AdsDemoLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A player's progress in the game's own data dir.
    WriteStore(home / "xdg" / "Night Camp");
  }

  // Runs the game with this test's home and data home, as a player on a desktop runs it.
  GameRun RunGame(std::vector<std::string> arguments) const {
    // Both variables point into the scratch directory, which keeps the run away from the data of
    // whoever runs the tests.
    return testsupport::RunGame(
        {.arguments = std::move(arguments),
         .environment = {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "xdg").string()}}});
  }
  static void WriteStore(const fs::path& dir) {
    fs::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game can read it.
    std::ofstream(dir / "prefs.json") << R"({"ints":{"TotalCoinsEarned":777,"consetGDPR":1}})";
  }
  static std::string Read(const fs::path& path) { return testsupport::ReadFile(path); }

  const testsupport::ScratchDir scratch_{"ads-demo"};
  // Declared after the scratch directory because members are initialised in order and this one is
  // taken from it.
  const fs::path home = scratch_.path();
};

TEST_F(AdsDemoLaunchTest, TheDemoErasesItsOwnStoreAndLeavesThePlayersProgressAlone) {
  // The demo's directory lies inside the player's own, so an erase that reached one level too high
  // would hit real progress.
  const fs::path demoDir = home / "xdg" / "Night Camp" / "ads-demo";
  // Given a coin total of its own; without one the last check would pass even if nothing had been
  // erased.
  WriteStore(demoDir);
  const std::string before = Read(home / "xdg" / "Night Camp" / "prefs.json");
  GameRun run = RunGame({"--headless", "--ads-demo", "--frames", "30"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Read(home / "xdg" / "Night Camp" / "prefs.json"), before);
  // Only the coin key has to be gone. The demo may write other keys while it runs, so the file is
  // not compared with an empty store.
  EXPECT_EQ(Read(demoDir / "prefs.json").find("TotalCoinsEarned"), std::string::npos)
      << "the demo's own store was not erased";
}

TEST_F(AdsDemoLaunchTest, AGivenDataDirIsUsedAsItIs) {
  const fs::path dataDir = home / "chosen";
  WriteStore(dataDir);
  GameRun run =
      RunGame({"--headless", "--ads-demo", "--frames", "30", "--data-dir", dataDir.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Read(dataDir / "prefs.json").find("TotalCoinsEarned"), std::string::npos);
  // The extra "ads-demo" level applies only to the default location; a directory given by the
  // caller is used directly, and its store is erased.
  EXPECT_FALSE(fs::exists(dataDir / "ads-demo"));
}

TEST_F(AdsDemoLaunchTest, TheDemoFlagAndAStartSceneTogetherAreAUsageError) {
  GameRun run = RunGame({"--headless", "--ads-demo", "--start-scene", "1", "--frames", "1"});
  // The run has to be refused with exit code 2, and the output must name the flag in conflict so
  // that the user can see which one to drop.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("--start-scene"), std::string::npos) << run.out;
}

}  // namespace
