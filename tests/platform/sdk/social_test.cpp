/*
 * Checks the social SDK through FB, which answers Init and logs events, and SdkHub, which scripts
 * the Init answer and raises hide and show. Init's two callbacks write short strings to the
 * fixture's recorder; tests move the clock and compare the entire list, so an extra or missing
 * callback fails them too.
 */
#include "platform/sdk/social.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/sdk/sdk_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using social::FB;

class SocialTest : public SdkTest {
 protected:
  void Init() {
    FB::Init([this] { recorded.Add(FB::IsInitialized() ? "init ok" : "init failed"); },
             [this](bool shown) { recorded.Add(shown ? "shown" : "hidden"); });
  }
};

TEST_F(SocialTest, InitSucceedsAfterItsLatencyWhenNothingIsScripted) {
  EXPECT_FALSE(FB::IsInitialized());
  Init();
  AdvanceTo(0.2);
  EXPECT_THAT(recorded.Entries(), IsEmpty());
  AdvanceTo(0.25);
  EXPECT_THAT(recorded.Entries(), ElementsAre("init ok"));
  // Init's callback runs on a different thread from its caller's, so it can't count on running
  // where Init was called.
  EXPECT_NE(recorded.Threads()[0], std::this_thread::get_id());
}

TEST_F(SocialTest, AScriptedFailureAnswersEveryLaterInit) {
  SdkHub::ScriptSocialInit(SocialAnswer::Fail);
  Init();
  Advance(1);
  // The script outlives the restart but the callbacks do not, hence the second Init.
  Restart(FixedSettings());
  Init();
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("init failed", "init failed"));
  EXPECT_FALSE(FB::IsInitialized());
}

TEST_F(SocialTest, AScriptAnswersAPendingInitAtOnce) {
  Init();
  SdkHub::ScriptSocialInit(SocialAnswer::Fail);
  EXPECT_THAT(recorded.Entries(), ElementsAre("init failed"));
  Advance(1);  // the default answer it replaced does not come
  EXPECT_THAT(recorded.Entries(), ElementsAre("init failed"));
}

TEST_F(SocialTest, HideAndShowRaiseTheHideGameCallback) {
  // A Status is true on success, so ASSERT_FALSE expects a refusal here.
  Status error = SdkHub::SocialHide();
  ASSERT_FALSE(error);
  EXPECT_THAT(error.Message(), HasSubstr("Init was not called"));
  Init();
  ASSERT_EQ(SdkHub::SocialHide(), Status());
  ASSERT_EQ(SdkHub::SocialShow(), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("hidden", "shown"));
}

TEST_F(SocialTest, AppEventsAreRecordedWithTheirParameters) {
  FB::LogAppEvent("fb_mobile_activate_app", std::nullopt,
                  {{"fb_description", "Night Camp Session Started"}});
  FB::LogAppEvent("purchase", 2.5f);
  const auto events = SdkHub::SocialEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "fb_mobile_activate_app");
  EXPECT_FALSE(events[0].valueToSum);
  EXPECT_EQ(events[0].parameters.at("fb_description"), "Night Camp Session Started");
  EXPECT_EQ(events[1].valueToSum, 2.5f);
  EXPECT_TRUE(events[1].parameters.empty());
}

TEST_F(SocialTest, ActivationCountsOnlyOnceInitialised) {
  FB::ActivateApp();
  Init();
  Advance(1);
  // Of the two calls, only this one finds Init completed, so the count is 1 and not 2.
  FB::ActivateApp();
  EXPECT_EQ(FB::ActivationCount(), 1);
}

TEST_F(SocialTest, AStopForgetsTheInitialisationAndTheCallbacks) {
  Init();
  Advance(1);
  Restart(FixedSettings());
  EXPECT_FALSE(FB::IsInitialized());
  // Fails because the hide callback went with the stop; the entry recorded before it remains.
  EXPECT_FALSE(SdkHub::SocialHide());
  EXPECT_THAT(recorded.Entries(), ElementsAre("init ok"));
}

}  // namespace
