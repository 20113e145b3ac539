// SDK callbacks from many threads at once: every one is handled on the main loop, in arrival
// order, exactly once. Run this under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/app/main_queue.h"
#include "platform/sdk/adcolony.h"
#include "platform/sdk/admob.h"
#include "tests/ads/ads_fixture.h"

namespace {

class CallbackThreadsTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Log::SetConsoleLevel(LogLevel::Error);
    Log::SetRingCapacity(200'000);
  }
  void TearDown() override {
    Log::SetConsoleLevel(LogLevel::Info);
    Log::SetRingCapacity(20'000);
    AdsFixture::TearDown();
  }
};

TEST_F(CallbackThreadsTest, AHundredThousandCallbacksFromFourThreadsAreEachHandledOnce) {
  constexpr int kPerThread = 25'000;
  AdsManager::trace = true;
  ScriptAll(AdAnswer::Fill);
  AdsManager* manager = StartedManager();
  Settle();
  // One rewarded video of Lumen's on screen: the first of its many finishes pays, no other.
  ASSERT_TRUE(manager->DisplayFirstRewardedAd({}));
  Mark();

  const std::thread::id mainThread = std::this_thread::get_id();
  int granted = 0;
  bool offMainThread = false;
  AdsManager::OnRewardedAdShown.Subscribe([&] {
    ++granted;
    offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
  });

  std::atomic<int> running = 4;
  std::atomic<bool> go = false;
  auto worker = [&](auto callback) {
    return std::thread([&, callback] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) callback(i);
      --running;
    });
  };
  auto ad = std::make_shared<adcolony::InterstitialAd>("stress-ad", "zone");
  std::vector<std::thread> threads;
  threads.push_back(
      worker([](int) { adcolony::Ads::OnRewardGranted.Invoke("zone", true, "coins", 1); }));
  threads.push_back(worker([](int) {
    auto& video = admob::RewardBasedVideoAd::Instance();
    video.OnAdRewarded.Invoke(video, admob::Reward{"coins", 1});
  }));
  threads.push_back(worker([manager](int) {
    manager->OnLumenAdsDidFinish("rewardedVideo", lumen::ShowResult::Finished);
  }));
  // Callbacks that pay nothing, while subscribers come and go on the same thread.
  threads.push_back(worker([manager, ad](int i) {
    if (i % 2 == 0) {
      manager->OnLumenAdsReady("video");
    } else {
      adcolony::Ads::OnRequestInterstitial.Invoke(ad);
    }
    auto id = AdsManager::OnRewardedAdShown.Subscribe([] {});
    AdsManager::OnRewardedAdShown.Unsubscribe(id);
  }));

  go = true;
  int frames = 0;
  while (running > 0 || MainQueue::Pending() > 0) {
    Engine::Frame(kFrame);
    ++frames;
  }
  for (auto& thread : threads) thread.join();
  Frames(1);

  // No AdMob or AdColony video was showing, so their rewards are dropped, each with its line.
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(LinesContaining("reward granted").size(), 1u);
  EXPECT_EQ(LinesContaining("reward dropped").size(), 3u * kPerThread - 1);
  EXPECT_FALSE(offMainThread);
  EXPECT_EQ(CountLines("QX Ads Manager : Lumen Ad has finished displaying."), kPerThread);
  EXPECT_EQ(Field(manager, "isLoadedLumenSimpleVideoAd"), true);
  EXPECT_EQ(AdsManager::OnRewardedAdShown.Count(), 1u);
  EXPECT_GT(frames, 0);
}

// Callbacks posted from one SDK thread are handled in the order they arrived.
TEST_F(CallbackThreadsTest, CallbacksAreHandledInArrivalOrder) {
  AdsManager* manager = StartedManager();
  Settle();
  Mark();
  std::thread sdk([manager] {
    manager->OnLumenAdsReady("video");
    manager->OnLumenAdsDidStart("video");
    manager->OnLumenAdsDidError("late");
    manager->OnLumenAdsDidFinish("video", lumen::ShowResult::Skipped);
  });
  sdk.join();
  Frames(1);
  std::vector<std::string> lines;
  for (const auto& line : Lines())
    if (line.text.rfind("QX Ads Manager : ", 0) == 0) lines.push_back(line.text);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"QX Ads Manager : video Lumen Ad is ready to display",
                                      "QX Ads Manager : video Lumen Ad has started",
                                      "QX Ads Manager : Lumen Ad has produced an error = late",
                                      "QX Ads Manager : Lumen Ad was skipped."}));
}

TEST_F(CallbackThreadsTest, ACallbackArrivingAfterTheManagerIsGoneIsDropped) {
  ScriptAll(AdAnswer::NoFill);
  AdsManager::trace = true;
  AdsManager* manager = StartedManager();
  Settle();
  Mark();
  manager->OnLumenAdsDidFinish("rewardedVideo", lumen::ShowResult::Finished);
  Destroy(manager->gameObject());
  Frames(1);  // the posted callback runs before the end-of-frame destroy
  ASSERT_EQ(CountLines("QX Ads Manager : Lumen Ad has finished displaying."), 1);
  Mark();
  std::thread late([] { adcolony::Ads::OnRewardGranted.Invoke("zone", true, "coins", 1); });
  late.join();
  Frames(1);
  EXPECT_TRUE(LinesContaining("reward").empty()) << "a manager that is gone handled it";
}

}  // namespace
