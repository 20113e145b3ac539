/*
 * Runs interstitial and rewarded ads as shared objects on the Facebook channel. LoadAd and Show go
 * through two templates that record the call, lock the ad's state and hand the channel a closure,
 * which later raises the ad's own events. A filled load sets the loaded flag, Show uses it up, and
 * Dispose marks the state dead so that nothing loads or shows again. The closures hold a shared
 * pointer to the ad, so a shared_ptr must own it before LoadAd or Show is called.
 */
#include "platform/sdk/audience.h"

#include <mutex>

#include "platform/sdk/sdk_channel.h"

namespace audience {

struct AdObject::State : AdObjectState {
  bool registered = false;
};

namespace {
const std::string noFill = "No fill";

SdkChannel& Channel() {
  return SdkChannel::For(AdNetwork::Facebook);
}

// onAnswer(self, fill) raises the ad's own did-load or did-fail callback.
template <typename Ad, typename OnAnswer>
void Load(Ad* ad, const std::shared_ptr<AdObject::State>& state, AdFormat format,
          OnAnswer onAnswer) {
  Channel().Enter("LoadAd", ad->PlacementId());
  auto self = SharedSelf(ad, "audience");
  // Held across LoadObject, which changes the state without locking it.
  std::lock_guard lock(state->mutex);
  if (state->dead) return;
  state->loaded = false;
  Channel().LoadObject(format, state, [self, onAnswer](bool fill) { onAnswer(*self, fill); });
}

// react(self, event) raises the ad's callbacks for one event while it is on screen.
template <typename Ad, typename React>
bool Show(Ad* ad, AdObject::State& state, AdFormat format, React react) {
  Channel().Enter("Show", ad->PlacementId());
  auto self = SharedSelf(ad, "audience");
  std::lock_guard lock(state.mutex);
  if (!state.loaded || state.dead) return false;
  state.loaded = false;
  // The state lock is still held, so an event that ends the show at once waits in the closure
  // until the show id is stored; otherwise its reset to 0 could be overwritten.
  state.show = Channel().BeginShow(
      format,
      [self, &state, react](AdEvent event) {
        // A click leaves the ad on screen, while the other events end it and make the show id
        // stale. The state reference stays valid because self keeps the ad, and with it the state,
        // alive.
        if (event != AdEvent::Click) {
          std::lock_guard lock(state.mutex);
          state.show = 0;
        }
        react(*self, event);
      },
      AutoClose::Yes);
  return true;
}
}  // namespace

AdObject::AdObject(std::string placementId)
    : placementId(std::move(placementId)), state(std::make_shared<State>()) {}

AdObject::~AdObject() = default;

void AdObject::Register(const GameObject&) {
  Channel().Enter("Register", placementId);
  std::lock_guard lock(state->mutex);
  state->registered = true;
}

bool AdObject::IsValid() {
  Channel().Enter("IsValid", placementId);
  std::lock_guard lock(state->mutex);
  return state->loaded && !state->dead;
}

bool AdObject::IsRegistered() {
  // Does not go through Enter, so the query is not recorded and also works while the SDKs are
  // stopped.
  std::lock_guard lock(state->mutex);
  return state->registered;
}

void AdObject::Kill() {
  Channel().Enter("Dispose", placementId);
  std::lock_guard lock(state->mutex);
  // DropObject relies on the state lock taken here.
  Channel().DropObject(*state);
}

void InterstitialAd::LoadAd() {
  Load(this, state, AdFormat::Interstitial, [](InterstitialAd& ad, bool fill) {
    if (fill) {
      ad.InterstitialAdDidLoad.Invoke();
    } else {
      ad.InterstitialAdDidFailWithError.Invoke(noFill);
    }
  });
}

bool InterstitialAd::Show() {
  const bool shown =
      audience::Show(this, *state, AdFormat::Interstitial, [](InterstitialAd& ad, AdEvent event) {
        switch (event) {
          case AdEvent::Click:
            ad.InterstitialAdDidClick.Invoke();
            break;
          case AdEvent::ActivityDestroyed:
            ad.InterstitialAdActivityDestroyed.Invoke();
            break;
          // Close, Finish and Skip all look the same to an interstitial.
          default:
            ad.InterstitialAdDidClose.Invoke();
            break;
        }
      });
  if (shown) {
    // Posted rather than invoked here, so handlers run on the channel's thread and not inside the
    // caller's Show.
    Channel().Post([self = shared_from_this()] { self->InterstitialAdWillLogImpression.Invoke(); });
  }
  return shown;
}

void InterstitialAd::Dispose() {
  // Kill does not cancel an impression already posted by Show; clearing the events afterwards
  // leaves it no handler to call.
  Kill();
  InterstitialAdDidLoad.Clear();
  InterstitialAdDidFailWithError.Clear();
  InterstitialAdWillLogImpression.Clear();
  InterstitialAdDidClick.Clear();
  InterstitialAdDidClose.Clear();
  InterstitialAdActivityDestroyed.Clear();
}

void RewardedVideoAd::LoadAd() {
  Load(this, state, AdFormat::Rewarded, [](RewardedVideoAd& ad, bool fill) {
    if (fill) {
      ad.RewardedVideoAdDidLoad.Invoke();
    } else {
      ad.RewardedVideoAdDidFailWithError.Invoke(noFill);
    }
  });
}

bool RewardedVideoAd::Show() {
  const bool shown =
      audience::Show(this, *state, AdFormat::Rewarded, [](RewardedVideoAd& ad, AdEvent event) {
        // Cases that return raise no DidClose; those that break fall through to it. Finish thus
        // raises DidSucceed and then DidClose, while Close raises DidClose alone.
        switch (event) {
          case AdEvent::Click:
            ad.RewardedVideoAdDidClick.Invoke();
            return;
          case AdEvent::ActivityDestroyed:
            ad.RewardedVideoAdActivityDestroyed.Invoke();
            return;
          case AdEvent::Finish:
            ad.RewardedVideoAdDidSucceed.Invoke();
            break;
          case AdEvent::Skip:
            ad.RewardedVideoAdDidFail.Invoke();
            break;
          default:
            break;
        }
        ad.RewardedVideoAdDidClose.Invoke();
      });
  if (shown) {
    Channel().Post(
        [self = shared_from_this()] { self->RewardedVideoAdWillLogImpression.Invoke(); });
  }
  return shown;
}

void RewardedVideoAd::Dispose() {
  Kill();
  RewardedVideoAdDidLoad.Clear();
  RewardedVideoAdDidFailWithError.Clear();
  RewardedVideoAdWillLogImpression.Clear();
  RewardedVideoAdDidClick.Clear();
  RewardedVideoAdDidSucceed.Clear();
  RewardedVideoAdDidFail.Clear();
  RewardedVideoAdDidClose.Clear();
  RewardedVideoAdActivityDestroyed.Clear();
}

}  // namespace audience
