// The reward notification list and the rewarded-button handler that listens to it.
#include "ads/reward_event.h"

#include <gtest/gtest.h>

#include "ads/simple_rewarded_video_handler.h"
#include "tests/ads/ads_fixture.h"

namespace {

// Checks the path from a finished rewarded video to the payment. The first tests use a local
// RewardEvent; the handler tests go through the static AdsManager::OnRewardedAdShown list that all
// handlers share. ShowRewardedVideo stores the tapped action in ButtonClickedAction, and when the
// list is raised a handler whose own action equals it runs RewardedAction and clears it. The
// Rewarded component records each payment in a static list, which SetUp empties before every test.
TEST(RewardEventTest, RaisesEverySubscriberOnceInSubscriptionOrder) {
  RewardEvent event;
  std::vector<int> calls;
  event.Subscribe([&] { calls.push_back(1); });
  auto second = event.Subscribe([&] { calls.push_back(2); });
  event.Subscribe([&] { calls.push_back(3); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  event.Unsubscribe(second);
  // Leaving twice, or with the id 0, must be harmless: the count of 2 below shows that neither
  // call removed another subscriber.
  event.Unsubscribe(second);
  event.Unsubscribe(0);
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_EQ(event.Count(), 2u);
}

TEST(RewardEventTest, RaisingWithNoSubscriberDoesNothing) {
  RewardEvent event;
  // Most scenes may raise the list before anything listens, so an empty one must be no error.
  EXPECT_NO_THROW(event.Invoke());
  EXPECT_EQ(event.Count(), 0u);
}

TEST(RewardEventTest, ASubscriberMayLeaveOrJoinWhileBeingRaised) {
  RewardEvent event;
  int late = 0;
  int first = 0;
  // Declared before the lambda, which captures it by reference. It gets the real id when Subscribe
  // returns, well before the first raise reads it.
  RewardEvent::SubscriptionId self = 0;
  self = event.Subscribe([&] {
    ++first;
    event.Unsubscribe(self);
    // Changes the list while it is being walked. The first raise gives first = 1 and late = 0; the
    // second runs only the newcomer, so first stays 1 and late becomes 1.
    event.Subscribe([&] { ++late; });
  });
  event.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 0) << "a handler that joined during the raise waits for the next one";
  event.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 1);
}

// The target of the bound operations. Describe registers the names that Bind looks up, and each
// payment is kept as "object:amount", so a test can tell who was paid, how much and in which
// order.
class Rewarded : public Component {
  COMPONENT(Rewarded)
 public:
  static void Describe(auto& c) {
    c.Method("Pay", &Rewarded::Pay).Method("PayAmount", &Rewarded::PayAmount);
  }
  void Pay() { payments.push_back(name() + ":1"); }
  void PayAmount(int amount) { payments.push_back(name() + ":" + std::to_string(amount)); }
  static inline std::vector<std::string> payments;
};

class RewardedHandlerTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Rewarded::payments.clear();
  }

  // Builds a button whose reward calls Pay on the same object. Leaving out `clicked` means that no
  // action is pending, which is not the same as an empty one.
  SimpleRewardedVideoHandler* Handler(const std::string& objectName, const std::string& action,
                                      std::optional<std::string> clicked = std::nullopt) {
    BuildScope scope;
    GameObject* object = GameObject::Create(objectName);
    auto* handler = object->AddComponent<SimpleRewardedVideoHandler>();
    handler->CurrentRewardedVideoAction = action;
    handler->ButtonClickedAction = std::move(clicked);
    auto* target = object->AddComponent<Rewarded>();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A default Status means the bind succeeded.
    EXPECT_EQ(handler->RewardedAction.Bind(target, "Pay"), Status());
    return handler;
  }

  // A manager that has a Lumen rewarded video ready and nothing else.
  AdsManager* ManagerWithVideo() {
    // The general answer goes first, so that the Lumen line can make its exception.
    ScriptAll(AdAnswer::NoFill);
    Script(AdNetwork::Lumen, AdFormat::Rewarded, AdAnswer::Fill);
    AdsManager* manager = StartedManager();
    Settle();
    return manager;
  }

  // Raises the network's own finish event instead of the list, so the manager's part in passing it
  // on is tested too.
  void FinishVideo() { Raise(AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::Finish); }
};

// Both handlers listen to the same list, but only A has a pending action, so B hears the reward
// and pays nothing.
TEST_F(RewardedHandlerTest, AVideoStartedFromOneButtonRewardsOnlyThatButtonsHandler) {
  ManagerWithVideo();
  auto* a = Handler("A", "A");
  auto* b = Handler("B", "B");
  a->ShowRewardedVideo("A");
  EXPECT_EQ(a->ButtonClickedAction, "A");
  FinishVideo();
  EXPECT_EQ(Rewarded::payments, (std::vector<std::string>{"A:1"}));
  EXPECT_EQ(a->ButtonClickedAction, std::nullopt);
  EXPECT_EQ(b->ButtonClickedAction, std::nullopt);
}

TEST_F(RewardedHandlerTest, ASecondNotificationForTheSameVideoPaysNothing) {
  ManagerWithVideo();
  auto* a = Handler("A", "A");
  a->ShowRewardedVideo("A");
  // The first raise pays and clears the pending action; the second finds none to match.
  AdsManager::OnRewardedAdShown.Invoke();
  AdsManager::OnRewardedAdShown.Invoke();
  EXPECT_EQ(Rewarded::payments, (std::vector<std::string>{"A:1"}));
}

struct MatchCase {
  const char* name;
  const char* current;
  std::optional<std::string> clicked;
  // The list is raised twice, so 1 means paid and then cleared, 0 means never matched, and 2 would
  // mean the pending action was not cleared.
  int paidOverTwoRewards;
};

// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.name;
}

class HandlerMatchTest : public RewardedHandlerTest,
                         public ::testing::WithParamInterface<MatchCase> {};

TEST_P(HandlerMatchTest, APendingActionEqualToTheHandlersOwnIsPaidOnce) {
  const MatchCase& c = GetParam();
  Handler("H", c.current, c.clicked);
  AdsManager::OnRewardedAdShown.Invoke();
  AdsManager::OnRewardedAdShown.Invoke();
  EXPECT_EQ(int(Rewarded::payments.size()), c.paidOverTwoRewards);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores. The first two cases differ only in an empty against an unset action: the
// empty one equals "" and pays once, the unset one never does.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerMatchTest,
    ::testing::Values(MatchCase{"BothEmpty", "", std::string(""), 1},
                      MatchCase{"UnsetNeverMatchesEmpty", "", std::nullopt, 0},
                      MatchCase{"UnsetNeverMatches", "Coins", std::nullopt, 0},
                      MatchCase{"SameName", "Coins", std::string("Coins"), 1},
                      MatchCase{"CaseMatters", "Coins", std::string("coins"), 0},
                      MatchCase{"OtherName", "Coins", std::string("Unlock"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedHandlerTest, ADisabledHandlerHearsNoReward) {
  auto* a = Handler("A", "A", std::string("A"));
  a->SetEnabled(false);
  // This raise must neither pay nor use up the pending action, or the raise after enabling would
  // have nothing to pay.
  AdsManager::OnRewardedAdShown.Invoke();
  EXPECT_TRUE(Rewarded::payments.empty());
  a->SetEnabled(true);
  AdsManager::OnRewardedAdShown.Invoke();
  EXPECT_EQ(Rewarded::payments, (std::vector<std::string>{"A:1"}));
}

TEST_F(RewardedHandlerTest, ADestroyedHandlerLeavesTheRewardList) {
  auto* a = Handler("A", "A", std::string("A"));
  ASSERT_EQ(AdsManager::OnRewardedAdShown.Count(), 1u);
  Destroy(a->gameObject());
  // The frame lets the destruction be carried out. The list is static, so an entry left behind
  // would outlast its handler.
  Frames(1);
  EXPECT_EQ(AdsManager::OnRewardedAdShown.Count(), 0u);
}

TEST_F(RewardedHandlerTest, AVideoThatCouldNotBeShownLeavesTheHandlerPendingForTheNextReward) {
  ScriptAll(AdAnswer::NoFill);
  AdsManager* manager = StartedManager();
  Settle();
  auto* a = Handler("A", "A");
  a->ShowRewardedVideo("A");
  EXPECT_EQ(NativePopup::Top()->title, "Ad not available");
  EXPECT_EQ(a->ButtonClickedAction, "A");
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->ShowRewardedAd();
  // The pending action is not tied to the video that failed, so the next raise pays it, whatever
  // caused that raise.
  AdsManager::OnRewardedAdShown.Invoke();
  EXPECT_EQ(Rewarded::payments, (std::vector<std::string>{"A:1"}));
}

TEST_F(RewardedHandlerTest, AButtonWithoutAManagerLogsTheFaultAndStaysPending) {
  // No manager was started here. The action is still stored, which shows that a failed show does
  // not undo it.
  auto* a = Handler("A", "A");
  a->ShowRewardedVideo("A");
  EXPECT_EQ(LinesContaining("no AdsManager in the scene").size(), 1u);
  EXPECT_EQ(a->ButtonClickedAction, "A");
}

TEST_F(RewardedHandlerTest, TheBoundOperationsRunInOrderWithTheirArguments) {
  BuildScope scope;
  GameObject* object = GameObject::Create("Shop");
  auto* handler = object->AddComponent<SimpleRewardedVideoHandler>();
  auto* target = object->AddComponent<Rewarded>();
  ASSERT_EQ(handler->RewardedAction.Bind(target, "PayAmount", {Json(50)}), Status());
  // Bound operations and plain listeners share one ordered list, so the listener runs between the
  // payments of 50 and 1.
  handler->RewardedAction.AddListener([] { Rewarded::payments.push_back("listener"); });
  ASSERT_EQ(handler->RewardedAction.Bind(target, "Pay"), Status());
  handler->RewardedAction.Invoke();
  EXPECT_EQ(Rewarded::payments, (std::vector<std::string>{"Shop:50", "listener", "Shop:1"}));
}

TEST_F(RewardedHandlerTest, BindingAnUnknownOperationIsRefusedWithItsName) {
  BuildScope scope;
  GameObject* object = GameObject::Create("Shop");
  auto* handler = object->AddComponent<SimpleRewardedVideoHandler>();
  auto* target = object->AddComponent<Rewarded>();
  EXPECT_EQ(handler->RewardedAction.Bind(target, "Payy").Message(),
            "Rewarded has no operation \"Payy\"");
  // A refused bind must leave no half-made entry behind to be run later.
  EXPECT_EQ(handler->RewardedAction.Count(), 0u);
}

TEST_F(RewardedHandlerTest, ABoundOperationThatFailsIsLoggedAndTheRestStillRun) {
  BuildScope scope;
  GameObject* object = GameObject::Create("Shop");
  auto* handler = object->AddComponent<SimpleRewardedVideoHandler>();
  auto* target = object->AddComponent<Rewarded>();
  // Bind accepts the text although PayAmount takes an int; the argument is converted only on
  // Invoke, where the failure is logged and Pay still runs.
  ASSERT_EQ(handler->RewardedAction.Bind(target, "PayAmount", {Json("many")}), Status());
  ASSERT_EQ(handler->RewardedAction.Bind(target, "Pay"), Status());
  handler->RewardedAction.Invoke();
  EXPECT_EQ(Rewarded::payments, (std::vector<std::string>{"Shop:1"}));
  EXPECT_EQ(LinesContaining("Rewarded.PayAmount: argument 1").size(), 1u);
}

TEST_F(RewardedHandlerTest, AnOperationOnADestroyedTargetIsSkipped) {
  SimpleRewardedVideoHandler* handler = nullptr;
  {
    BuildScope scope;
    handler = GameObject::Create("Button")->AddComponent<SimpleRewardedVideoHandler>();
    // The target sits on an object of its own, so that destroying it leaves the handler alive to
    // be invoked.
    auto* target = GameObject::Create("Gone")->AddComponent<Rewarded>();
    ASSERT_EQ(handler->RewardedAction.Bind(target, "Pay"), Status());
    Destroy(target->gameObject());
  }
  Frames(1);
  handler->RewardedAction.Invoke();
  EXPECT_TRUE(Rewarded::payments.empty());
}

}  // namespace
