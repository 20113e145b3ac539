// Event logging: analytics events only while reachable, social app events always.
#include <gtest/gtest.h>

#include "platform/reflect/class_info.h"
#include "tests/ads/ads_fixture.h"

namespace {

class EventLoggingTest : public AdsFixture {};

// Events are compared by position, so the order of sending is checked as well as the names.
TEST_F(EventLoggingTest, ALevelResultIsSentAsANamedEventWithoutParameters) {
  AdsManager* manager = StartedManager();
  manager->LumenLogs("User Completed Level: 3");
  manager->LumenLogs("User Failed Level: 4");
  const auto& events = Analytics::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "User Completed Level: 3");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].name, "User Failed Level: 4");
}

TEST_F(EventLoggingTest, AParameterIsSentAsOneIntegerEntry) {
  AdsManager* manager = StartedManager();
  manager->LumenLogs("Coins", "amount", 7);
  const auto& events = Analytics::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].parameters, Json({{"amount", 7}}));
  // Needed besides the comparison above, because JSON equality treats 7 and 7.0 as equal and would
  // let a floating-point value through.
  EXPECT_TRUE(events[0].parameters["amount"].is_number_integer());
}

TEST_F(EventLoggingTest, OfflineAnalyticsEventsAreDroppedForGood) {
  AdsManager* manager = StartedManager();
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->LumenLogs("User Completed Level: 1");
  manager->LumenLogs("Coins", "amount", 7);
  // Restoring the connection and running three frames gives a queue the chance to flush. Nothing
  // arriving shows that both calls were dropped and not postponed.
  Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  Frames(3);
  EXPECT_TRUE(Analytics::Events().empty());
}

TEST_F(EventLoggingTest, SocialAppEventsCarryTheirDescriptionAndIgnoreReachability) {
  AdsManager* manager = StartedManager();
  Settle();
  // Start-up may send social events of its own, so the test settles first and then expects exactly
  // one more than this count.
  const size_t before = SdkHub::SocialEvents().size();
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->LogFacebookAnalytics("custom_event", "some words");
  auto events = SdkHub::SocialEvents();
  ASSERT_EQ(events.size(), before + 1);
  EXPECT_EQ(events.back().name, "custom_event");
  // The event is sent with no value at all, which differs from a value of 0.
  EXPECT_EQ(events.back().valueToSum, std::nullopt);
  EXPECT_EQ(events.back().parameters,
            (std::map<std::string, std::string>{{"fb_description", "some words"}}));
}

// The manager is online here, so the call gets as far as analytics, and the exception set up there
// must pass through LumenLogs unhandled.
TEST_F(EventLoggingTest, AnAnalyticsFailureReachesTheCaller) {
  AdsManager* manager = StartedManager();
  Analytics::FailNext();
  EXPECT_THROW(manager->LumenLogs("User Failed Level: 2"), std::runtime_error);
}

// Overloads share a name and are told apart by argument count: 1 and 3 are found, while 2 gives
// null. Both are then invoked with JSON arguments and must produce the same events as direct
// calls, with 7 arriving as the value of "amount".
TEST_F(EventLoggingTest, BothOverloadsAreReachableByNameAndArgumentCount) {
  AdsManager* manager = StartedManager();
  const ClassInfo& info = ClassOf<AdsManager>();
  const MethodInfo* plain = info.FindMethod("LumenLogs", 1);
  const MethodInfo* withParameter = info.FindMethod("LumenLogs", 3);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(withParameter, nullptr);
  EXPECT_EQ(plain->invoke(manager, {Json("User Completed Level: 9")}), Status());
  EXPECT_EQ(withParameter->invoke(manager, {Json("Coins"), Json("amount"), Json(7)}), Status());
  EXPECT_EQ(info.FindMethod("LumenLogs", 2), nullptr);
  const auto& events = Analytics::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "User Completed Level: 9");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].name, "Coins");
  EXPECT_EQ(events[1].parameters, Json({{"amount", 7}}));
}

}  // namespace
