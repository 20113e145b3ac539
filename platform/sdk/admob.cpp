/*
 * Simulates AdMob's interstitial, rewarded and banner ads on top of the shared SDK channel. Each
 * ad object holds a shared state with its own mutex; LoadAd passes that state to the channel, and
 * Show registers a callback that turns channel events into the ad's own events. Interstitial and
 * rewarded shows use up the loaded ad, while a banner stays loaded and can be hidden and shown
 * again.
 */
#include "platform/sdk/admob.h"

#include <mutex>

#include "platform/sdk/sdk_channel.h"

namespace admob {

const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::Leaderboard{728, 90};

namespace {
SdkChannel& Channel() {
  return SdkChannel::For(AdNetwork::Admob);
}

const AdFailedToLoadEventArgs noFill{"No fill"};
}  // namespace

struct InterstitialAd::State : AdObjectState {};
struct RewardBasedVideoAd::State : AdObjectState {
  std::string adUnitId;
};
// Kept apart from loaded, because a banner can be loaded and hidden at the same time.
struct BannerView::State : AdObjectState {
  bool visible = false;
};

namespace {
// A load's answer, raised on the AdMob thread.
template <class Ad>
void RaiseLoaded(Ad& ad, bool fill) {
  if (fill) {
    ad.OnAdLoaded.Invoke(ad, EventArgs{});
  } else {
    ad.OnAdFailedToLoad.Invoke(ad, noFill);
  }
}
}  // namespace

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
  Channel().Enter("Initialize");
  // Posted even when no callback was given; the check for an empty function is made when the job
  // runs.
  Channel().PostAt(Channel().Now() + SdkChannel::Settings().initLatency, [onComplete] {
    if (onComplete) onComplete(InitializationStatus{{{"GADMobileAds", AdapterState::Ready}}});
  });
}

InterstitialAd::InterstitialAd(std::string adUnitId)
    : adUnitId(std::move(adUnitId)), state(std::make_shared<State>()) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  Channel().Enter("LoadAd", adUnitId);
  // The callback holds this shared pointer, so the ad outlives its owner's last reference until
  // the load has been answered.
  auto self = SharedSelf(this, "admob");
  std::lock_guard lock(state->mutex);
  if (state->dead) return;
  // A new load gives up the ad already held, so Show does nothing until a load succeeds again.
  state->loaded = false;
  Channel().LoadObject(AdFormat::Interstitial, state,
                       [self](bool fill) { RaiseLoaded(*self, fill); });
}

bool InterstitialAd::IsLoaded() {
  Channel().Enter("IsLoaded", adUnitId);
  std::lock_guard lock(state->mutex);
  return state->loaded && !state->dead;
}

void InterstitialAd::Show() {
  Channel().Enter("Show", adUnitId);
  auto self = SharedSelf(this, "admob");
  std::lock_guard lock(state->mutex);
  if (!state->loaded || state->dead) return;
  // One load pays for one show: a second Show returns above until LoadAd has filled again.
  state->loaded = false;
  state->show = Channel().BeginShow(
      AdFormat::Interstitial,
      [self](AdEvent event) {
        if (event == AdEvent::Click) {
          self->OnAdLeavingApplication.Invoke(*self, EventArgs{});
          return;
        }
        {
          // Held only while the handle is cleared. A handler of OnAdClosed may call LoadAd on the
          // same ad, which locks this mutex again.
          std::lock_guard lock(self->state->mutex);
          self->state->show = 0;
        }
        self->OnAdClosed.Invoke(*self, EventArgs{});
      },
      AutoClose::Yes);
  // Posted rather than raised here, since the state's lock is still held and a handler may call
  // IsLoaded.
  Channel().Post([self] { self->OnAdOpening.Invoke(*self, EventArgs{}); });
}

void InterstitialAd::Destroy() {
  Channel().Enter("Destroy", adUnitId);
  std::lock_guard lock(state->mutex);
  Channel().DropObject(*state);
}

RewardBasedVideoAd::RewardBasedVideoAd() : state(std::make_shared<State>()) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd instance;
  return instance;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  Channel().Enter("LoadAd", adUnitId);
  std::lock_guard lock(state->mutex);
  state->adUnitId = adUnitId;
  state->loaded = false;
  // The one rewarded object lives as long as the process: nothing to keep alive.
  Channel().LoadObject(AdFormat::Rewarded, state, [this](bool fill) { RaiseLoaded(*this, fill); });
}

bool RewardBasedVideoAd::IsLoaded() {
  Channel().Enter("IsLoaded", state->adUnitId);
  std::lock_guard lock(state->mutex);
  return state->loaded;
}

void RewardBasedVideoAd::Show() {
  std::string adUnitId;
  {
    // Copied under a short lock of its own, so that Enter is called without the mutex held.
    std::lock_guard lock(state->mutex);
    adUnitId = state->adUnitId;
  }
  Channel().Enter("Show", adUnitId);
  std::lock_guard lock(state->mutex);
  if (!state->loaded) return;
  state->loaded = false;
  state->show = Channel().BeginShow(
      AdFormat::Rewarded,
      [this](AdEvent event) {
        if (event == AdEvent::Click) {
          OnAdLeavingApplication.Invoke(*this, EventArgs{});
          return;
        }
        {
          std::lock_guard lock(state->mutex);
          state->show = 0;
        }
        // Only a finished video pays out, in the order completed, rewarded, closed. Any other
        // ending raises just OnAdClosed.
        if (event == AdEvent::Finish) {
          const SdkSettings& settings = SdkChannel::Settings();
          OnAdCompleted.Invoke(*this, EventArgs{});
          OnAdRewarded.Invoke(*this, Reward{settings.rewardName, double(settings.rewardAmount)});
        }
        OnAdClosed.Invoke(*this, EventArgs{});
      },
      AutoClose::Yes);
  Channel().Post([this] {
    OnAdOpening.Invoke(*this, EventArgs{});
    OnAdStarted.Invoke(*this, EventArgs{});
  });
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId(std::move(adUnitId)),
      size(size),
      position(position),
      state(std::make_shared<State>()) {}

void BannerView::LoadAd(const AdRequest&) {
  Channel().Enter("LoadAd", adUnitId);
  auto self = SharedSelf(this, "admob");
  std::lock_guard lock(state->mutex);
  if (state->dead) return;
  Channel().LoadObject(AdFormat::Banner, state, [self](bool fill) { RaiseLoaded(*self, fill); });
}

void BannerView::Show() {
  Channel().Enter("Show", adUnitId);
  auto self = SharedSelf(this, "admob");
  std::lock_guard lock(state->mutex);
  // A banner already on screen is left alone, so repeated calls don't start a second show. Loaded
  // isn't cleared here, which lets Show work again after Hide without a new load.
  if (!state->loaded || state->visible || state->dead) return;
  state->visible = true;
  state->show = Channel().BeginShow(
      AdFormat::Banner,
      [self](AdEvent event) {
        if (event == AdEvent::Click) {
          // A click leaves the banner visible and its show handle in place; any other event ends
          // the show.
          self->OnAdOpening.Invoke(*self, EventArgs{});
          self->OnAdLeavingApplication.Invoke(*self, EventArgs{});
          return;
        }
        // The player closed the banner.
        std::lock_guard lock(self->state->mutex);
        // Clearing both fields lets a later Show start afresh. No close event is raised for a
        // banner.
        self->state->visible = false;
        self->state->show = 0;
      },
      AutoClose::No, position);
}

void BannerView::Hide() {
  Channel().Enter("Hide", adUnitId);
  std::lock_guard lock(state->mutex);
  // Ends the current show but leaves loaded untouched.
  Channel().EndShow(state->show);
  state->show = 0;
  state->visible = false;
}

void BannerView::Destroy() {
  Channel().Enter("Destroy", adUnitId);
  std::lock_guard lock(state->mutex);
  Channel().DropObject(*state);
  state->visible = false;
}

bool BannerView::IsLoaded() {
  std::lock_guard lock(state->mutex);
  return state->loaded && !state->dead;
}

bool BannerView::IsVisible() {
  std::lock_guard lock(state->mutex);
  return state->visible;
}

// The one rewarded-video object outlives the app that subscribed to it, so a stop forgets
// its handlers and its ad.
struct RewardBasedVideoAdReset {
  static void Run() {
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    {
      // Only the state is reset under the lock; the handlers are cleared after it is released.
      std::lock_guard lock(video.state->mutex);
      video.state->load = 0;
      video.state->show = 0;
      video.state->loaded = false;
      video.state->adUnitId.clear();
    }
    video.OnAdLoaded.Clear();
    video.OnAdFailedToLoad.Clear();
    video.OnAdOpening.Clear();
    video.OnAdStarted.Clear();
    video.OnAdRewarded.Clear();
    video.OnAdClosed.Clear();
    video.OnAdLeavingApplication.Clear();
    video.OnAdCompleted.Clear();
  }
};

namespace {
// Runs during static initialisation. Only the rewarded object needs this hook, as the other ads
// are created by their users and carry their own state and handlers.
const bool hooked = [] {
  SdkChannel::Hooks hooks;
  hooks.reset = RewardBasedVideoAdReset::Run;
  Channel().SetHooks(std::move(hooks));
  return true;
}();
}  // namespace

}  // namespace admob
