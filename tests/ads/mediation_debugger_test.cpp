// The mediation debugger's panel: what it shows of the manager, that looking changes nothing,
// and what its buttons do.
#include "ads/mediation_debugger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "tests/ads/ads_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Tests the panel model that MediationDebugger::Build makes from an AdsManager. A test scripts
// what the ad networks answer, starts a manager, lets it settle and builds the model, then reads
// the row texts or presses the buttons. Row finds a line by its section and opening words, and
// Press runs a button of that line. The rows live inside the model, so a test keeps the model for
// as long as it uses them.
class MediationDebuggerTest : public AdsFixture {
 protected:
  // openAtStart is static and outlives the test, so without this reset every later test in the
  // process would start with the panel open.
  void TearDown() override {
    MediationDebugger::openAtStart = false;
    AdsFixture::TearDown();
  }
  // Matches only the beginning of the row text, since the rest holds changing counts and times.
  // The result points into the model, so never pass a temporary one.
  static const DebugRow& Row(const DebugPanelModel& model, std::string_view section,
                             std::string_view start) {
    for (const auto& s : model.sections)
      if (s.title == section)
        for (const auto& row : s.rows)
          if (row.text.rfind(start, 0) == 0) return row;
    ADD_FAILURE() << "no row \"" << start << "\" in " << section;
    // Static because it is returned by reference; the caller can read on after the failure is
    // recorded.
    static const DebugRow none;
    return none;
  }
  static void Press(const DebugRow& row, std::string_view label) {
    for (const auto& button : row.buttons)
      if (button.label == label) {
        // An empty press function is how a disabled button shows. The assertion leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(button.press) << label << " is disabled";
        button.press();
        return;
      }
    ADD_FAILURE() << "no button " << label;
  }
};

TEST_F(MediationDebuggerTest, ShowsEveryNetworksFormatsPlacementsAndTheBanner) {
  ScriptAll(AdAnswer::NoFill);
  // Facebook is the one network with an ad, so the walk passes Admob and Lumen and ends at slot 3,
  // counting from 1.
  Script(AdNetwork::Facebook, AdFormat::Interstitial, AdAnswer::Fill);
  AdsManager* manager = StartedManager();
  Settle();
  manager->ShowGameOverAd();
  Frames(1);
  DebugPanelModel model = MediationDebugger::Build(*manager);
  std::vector<std::string> titles;
  for (const auto& section : model.sections) titles.push_back(section.title);
  EXPECT_THAT(titles, ElementsAre("AdMob", "Lumen", "Audience Network (facebook)", "AdColony",
                                  "Placements", "Banner"));
  EXPECT_EQ(model.sections[0].rows.size(), 3u);  // AdMob alone has the banner
  for (size_t network = 1; network < 4; ++network)
    EXPECT_EQ(model.sections[network].rows.size(), 2u);
  EXPECT_THAT(Row(model, "AdMob", "interstitial").text,
              HasSubstr("no fills 1, shows 0; last error \"No fill\" at "));
  EXPECT_THAT(Row(model, "Audience Network (facebook)", "interstitial").text,
              HasSubstr("loading since "));
  EXPECT_THAT(Row(model, "Audience Network (facebook)", "interstitial").text,
              HasSubstr("fills 1, no fills 0, shows 1"));
  EXPECT_THAT(Row(model, "Placements", "LevelOver").text,
              HasSubstr("LevelOver: Admob > Lumen > Facebook > AdColony > Tappx | last walk at "));
  EXPECT_THAT(Row(model, "Placements", "LevelOver").text,
              HasSubstr("[3 Facebook: shown] -> shown by slot 3"));
  EXPECT_THAT(Row(model, "Placements", "Rewarded").text, HasSubstr("never walked"));
  EXPECT_THAT(Row(model, "Banner", "view").text, HasSubstr("view exists, last load did not"));
  // Lumen loads by itself: its Load buttons are there but do nothing.
  for (const auto& row : model.sections[1].rows) EXPECT_FALSE(row.buttons[0].press);
}

TEST_F(MediationDebuggerTest, LookingAtItCallsNoSdkAndChangesNothing) {
  AdsManager* manager = StartedManager();
  Settle();
  // Marked after settling, so the calls made while starting up are not blamed on the builds.
  Mark();
  for (int i = 0; i < 5; ++i) MediationDebugger::Build(*manager);
  EXPECT_TRUE(CallsSinceMark().empty());
  EXPECT_EQ(TotalRequests(), 0u);
  EXPECT_EQ(TotalShown(), 0u);
}

TEST_F(MediationDebuggerTest, ItsButtonsLoadShowAndScriptEachAdapter) {
  ScriptAll(AdAnswer::NoFill);
  AdsManager* manager = StartedManager();
  Settle();
  Mark();
  DebugPanelModel model = MediationDebugger::Build(*manager);
  const DebugRow& adcolony = Row(model, "AdColony", "interstitial");
  // Every network was scripted to have no fill, so Fill must come before Load or there would be
  // nothing to show. The buttons of this one model keep acting on the live manager.
  Press(adcolony, "Fill");
  Press(adcolony, "Load");
  EXPECT_EQ(Requests(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
  Settle();
  Press(adcolony, "Show");
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
  const DebugRow& banner = Row(model, "Banner", "view");
  Press(banner, "Destroy");
  EXPECT_EQ(manager->Status().banner.viewExists, false);
  Press(Row(model, "Placements", "Rewarded"), "Walk");
  EXPECT_EQ(NativePopup::Count(), 1u) << "the walk found nothing and said so";
}

TEST_F(MediationDebuggerTest, F9OpensAndClosesItAndTheSwitchOpensItAtStart) {
  StartedManager();
  EXPECT_FALSE(DebugPanels::IsOpen(MediationDebugger::kPanel));
  // Each turn holds F9 for one frame and releases it for one, so the second turn is a fresh press:
  // the first opens the panel, the second closes it.
  for (bool open : {true, false}) {
    Input::SetKey(KeyCode::F9, true);
    Frames(1);
    Input::SetKey(KeyCode::F9, false);
    Frames(1);
    EXPECT_EQ(DebugPanels::IsOpen(MediationDebugger::kPanel), open);
  }
  Engine::ResetWorld();
  EXPECT_TRUE(DebugPanels::BuildOpen().empty()) << "the panel left with its manager";
  // Set before the manager starts, because the switch takes effect at its start.
  MediationDebugger::openAtStart = true;
  StartedManager();
  EXPECT_TRUE(DebugPanels::IsOpen(MediationDebugger::kPanel));
  ASSERT_EQ(DebugPanels::BuildOpen().size(), 1u);
}

}  // namespace
