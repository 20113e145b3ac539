#include "platform/sdk/admob.h"

#include <mutex>
#include <stdexcept>

#include "platform/sdk/sdk_channel.h"

namespace admob {

const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::Leaderboard{728, 90};

namespace {
SdkChannel& Channel() {
  return SdkChannel::For(AdNetwork::Admob);
}

template <typename T>
std::shared_ptr<T> Self(T* object) {
  auto self = object->weak_from_this().lock();
  if (!self) throw std::logic_error("admob ad objects must be created with std::make_shared");
  return self;
}

const AdFailedToLoadEventArgs noFill{"No fill"};
}  // namespace

// The mutable part of an ad object. `token` tells a load's answer from a superseded one.
struct LoadState {
  std::mutex mutex;
  uint64_t load = 0;
  uint64_t token = 0;
  uint64_t show = 0;
  bool loaded = false;
  bool destroyed = false;
};

struct InterstitialAd::State : LoadState {};
struct RewardBasedVideoAd::State : LoadState {
  std::string adUnitId;
};
struct BannerView::State : LoadState {
  bool visible = false;
};

namespace {
// Starts a load whose answer, on the SDK thread, records the fill and raises the ad's loaded or
// failed event, unless the ad was destroyed or a newer load superseded this one meanwhile.
// `keepAlive` holds a shared ad object until the answer; the one rewarded object needs none.
template <class Ad>
uint64_t BeginAnsweredLoad(AdFormat format, Ad& ad, std::shared_ptr<Ad> keepAlive,
                           std::shared_ptr<LoadState> state) {
  const uint64_t token = ++state->token;
  return Channel().BeginLoad(format, [&ad, keepAlive, state, token](bool fill) {
    {
      std::lock_guard lock(state->mutex);
      if (state->destroyed || state->token != token) return;
      state->load = 0;
      state->loaded = fill;
    }
    if (fill) {
      ad.OnAdLoaded.Invoke(ad, EventArgs{});
    } else {
      ad.OnAdFailedToLoad.Invoke(ad, noFill);
    }
  });
}
}  // namespace

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
  Channel().Enter("Initialize");
  Channel().PostAt(Channel().Now() + SdkChannel::Settings().initLatency, [onComplete] {
    if (onComplete) onComplete(InitializationStatus{{{"GADMobileAds", AdapterState::Ready}}});
  });
}

InterstitialAd::InterstitialAd(std::string adUnitId)
    : adUnitId(std::move(adUnitId)), state(std::make_shared<State>()) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  Channel().Enter("LoadAd", adUnitId);
  auto self = Self(this);
  std::lock_guard lock(state->mutex);
  if (state->destroyed) return;
  Channel().CancelLoad(state->load);
  state->loaded = false;
  state->load = BeginAnsweredLoad(AdFormat::Interstitial, *this, self, state);
}

bool InterstitialAd::IsLoaded() {
  Channel().Enter("IsLoaded", adUnitId);
  std::lock_guard lock(state->mutex);
  return state->loaded && !state->destroyed;
}

void InterstitialAd::Show() {
  Channel().Enter("Show", adUnitId);
  auto self = Self(this);
  std::lock_guard lock(state->mutex);
  if (!state->loaded || state->destroyed) return;
  state->loaded = false;
  state->show = Channel().BeginShow(
      AdFormat::Interstitial,
      [self](AdEvent event) {
        if (event == AdEvent::Click) {
          self->OnAdLeavingApplication.Invoke(*self, EventArgs{});
          return;
        }
        {
          std::lock_guard lock(self->state->mutex);
          self->state->show = 0;
        }
        self->OnAdClosed.Invoke(*self, EventArgs{});
      },
      AutoClose::Yes);
  Channel().Post([self] { self->OnAdOpening.Invoke(*self, EventArgs{}); });
}

void InterstitialAd::Destroy() {
  Channel().Enter("Destroy", adUnitId);
  std::lock_guard lock(state->mutex);
  state->destroyed = true;
  state->loaded = false;
  Channel().CancelLoad(state->load);
  Channel().EndShow(state->show);
  state->load = 0;
  state->show = 0;
}

RewardBasedVideoAd::RewardBasedVideoAd() : state(std::make_shared<State>()) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd instance;
  return instance;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  Channel().Enter("LoadAd", adUnitId);
  std::lock_guard lock(state->mutex);
  Channel().CancelLoad(state->load);
  state->adUnitId = adUnitId;
  state->loaded = false;
  state->load = BeginAnsweredLoad<RewardBasedVideoAd>(AdFormat::Rewarded, *this, nullptr, state);
}

bool RewardBasedVideoAd::IsLoaded() {
  Channel().Enter("IsLoaded", state->adUnitId);
  std::lock_guard lock(state->mutex);
  return state->loaded;
}

void RewardBasedVideoAd::Show() {
  std::string adUnitId;
  {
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
  auto self = Self(this);
  std::lock_guard lock(state->mutex);
  if (state->destroyed) return;
  Channel().CancelLoad(state->load);
  state->load = BeginAnsweredLoad(AdFormat::Banner, *this, self, state);
}

void BannerView::Show() {
  Channel().Enter("Show", adUnitId);
  auto self = Self(this);
  std::lock_guard lock(state->mutex);
  if (!state->loaded || state->visible || state->destroyed) return;
  state->visible = true;
  state->show = Channel().BeginShow(
      AdFormat::Banner,
      [self](AdEvent event) {
        if (event == AdEvent::Click) {
          self->OnAdOpening.Invoke(*self, EventArgs{});
          self->OnAdLeavingApplication.Invoke(*self, EventArgs{});
          return;
        }
        // The player closed the banner.
        std::lock_guard lock(self->state->mutex);
        self->state->visible = false;
        self->state->show = 0;
      },
      AutoClose::No);
}

void BannerView::Hide() {
  Channel().Enter("Hide", adUnitId);
  std::lock_guard lock(state->mutex);
  Channel().EndShow(state->show);
  state->show = 0;
  state->visible = false;
}

void BannerView::Destroy() {
  Channel().Enter("Destroy", adUnitId);
  std::lock_guard lock(state->mutex);
  Channel().EndShow(state->show);
  Channel().CancelLoad(state->load);
  state->show = 0;
  state->load = 0;
  state->visible = false;
  state->loaded = false;
  state->destroyed = true;
}

bool BannerView::IsLoaded() {
  std::lock_guard lock(state->mutex);
  return state->loaded && !state->destroyed;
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
const bool hooked = [] {
  SdkChannel::Hooks hooks;
  hooks.reset = RewardBasedVideoAdReset::Run;
  Channel().SetHooks(std::move(hooks));
  return true;
}();
}  // namespace

}  // namespace admob
