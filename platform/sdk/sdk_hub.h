// Runs the simulated outside SDKs: one callback thread per SDK, stepped by the engine's unscaled
// clock so that a run with the same seed and script raises the same events at the same frames.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/admob.h"
#include "platform/status/status.h"

enum class AdNetwork { Admob, Lumen, Facebook, AdColony };
enum class AdFormat { Interstitial, Rewarded, Banner };

// What a network answers to its load requests of one format. `Random` draws from the fill
// probability; a scripted Fill or NoFill holds for every following request until changed.
enum class AdAnswer { Random, Fill, NoFill };

// Events the scenario runner (or a test) raises on an ad at once:
//   Deliver: answer the newest pending load of that format with a fill (AdColony and Lumen also
//            deliver when nothing is pending).
//   Close:   the player closes the ad before its end (no reward).
//   Skip:    the player skips (Lumen reports Skipped, AdColony grants with success false,
//            Audience rewarded fails its server validation), then the ad closes.
//   Finish:  the ad plays to its end (rewarded ads reward), then closes. Auto-close is a Finish.
//   Expire:  AdColony only: the newest delivered, unshown ad of that format expires.
//   Click:   the player taps the ad on screen; it stays on screen.
//   ActivityDestroyed: Audience Network only: the ad's activity dies without a close callback.
// Close, Finish, Skip, Click and ActivityDestroyed come from the newest ad of that format on
// screen; with none on screen, from the ad of that format shown last (a late or repeated
// callback, as real SDKs send); with none ever shown, nothing is raised.
enum class AdEvent { Deliver, Close, Finish, Skip, Expire, Click, ActivityDestroyed };

enum class SocialAnswer { Ok, Fail };

struct SdkSettings {
  double minLatency = 0.2;  // seconds of unscaled engine time from a load to its answer
  double maxLatency = 1.5;
  double fillProbability = 0.9;
  double autoCloseSeconds = 3.0;          // a shown full-screen ad finishes by itself; <= 0 never
  double initLatency = 0.5;               // AdMob and social initialisation, AdColony configuration
  double lumenRetrySeconds = 5.0;         // Lumen reloads a placement that got no fill after this
  double adColonyExpirySeconds = 3600.0;  // a delivered AdColony ad expires; <= 0 never
  // The Lumen placements the vendor's dashboard would hold, and the format each one counts as.
  std::map<std::string, AdFormat> lumenPlacements = {{"video", AdFormat::Interstitial},
                                                     {"rewardedVideo", AdFormat::Rewarded}};
  std::string rewardName = "coins";  // the reward AdMob and AdColony report
  int rewardAmount = 1;
};

struct OnScreenAd {
  AdNetwork network = AdNetwork::Admob;
  AdFormat format = AdFormat::Interstitial;
  // Until the ad finishes by itself; infinity for banners and when auto-close is off.
  double secondsLeft = std::numeric_limits<double>::infinity();
  // Where a banner sits on the screen, as its view was created with.
  admob::AdPosition position = admob::AdPosition::Bottom;
};

// One public SDK call as the simulator received it, for tests of the code that drives the SDKs.
struct SdkCall {
  std::string sdk;     // "admob", "lumen", "facebook", "adcolony", "social"
  std::string call;    // the method name, e.g. "LoadAd"
  std::string detail;  // identifiers passed, e.g. the ad unit or zone
};

struct SocialAppEvent {
  std::string name;
  std::optional<float> valueToSum;
  std::map<std::string, std::string> parameters;
};

class SdkHub {
 public:
  // Creates the SDK threads; the SDK clock starts at `startTime` (the engine's unscaled time at
  // launch). Throws std::invalid_argument naming the setting when the settings are
  // inconsistent, std::logic_error when already started.
  static void Start(uint64_t seed, SdkSettings settings = {}, double startTime = 0);
  // Blocks until every SDK thread has raised each event due by `unscaledTime` and its callbacks
  // have returned. Main thread only; a time earlier than the last one is treated as the last.
  // An event that one SDK's callback causes in another SDK waits for the next step.
  static void AdvanceTo(double unscaledTime);
  // Joins the threads and drops every pending event, every ad object's state and every
  // registered callback (the app that registered them is gone). Scripts and counters survive,
  // so a restarted app sees the same script and the counters keep growing.
  static void Stop();
  // Stop, then forget scripts, counters, the call log and the social event log.
  static void Reset();
  static bool Running();
  static double Now();

  // --- control, for the scenario runner and tests; each refuses a request the SDKs cannot
  // carry out with a failure that says why ---
  static Status Script(AdNetwork network, AdFormat format, AdAnswer answer);
  // Raises the event now: on the SDK's own thread, returning once its callbacks have run.
  // Rethrows what a callback threw.
  static Status Raise(AdNetwork network, AdFormat format, AdEvent event);
  // The next call named `call` (e.g. "LoadAd", "Show", "RequestInterstitialAd") on that SDK
  // throws std::runtime_error. Unknown call names are an error.
  static Status FailNext(AdNetwork network, std::string_view call);
  static Status FailNextSocial(std::string_view call);

  // Counters that only grow (until Reset): load requests made and ads shown.
  static uint64_t Requests(AdNetwork network, AdFormat format);
  static uint64_t Shown(AdNetwork network, AdFormat format);
  static std::vector<OnScreenAd> OnScreen();
  // The same into `out` (cleared first), for callers on every frame.
  static void OnScreen(std::vector<OnScreenAd>& out);
  static std::vector<SdkCall> Calls();

  // Social: answers a pending initialisation at once and every later one (default: Ok after
  // initLatency). Hide/Show raise the hide-game callback with false/true at once.
  static void ScriptSocialInit(SocialAnswer answer);
  static Status SocialHide();
  static Status SocialShow();
  static std::vector<SocialAppEvent> SocialEvents();

  static bool Supports(AdNetwork network, AdFormat format);
};

// Names used by the scenario language: admob lumen facebook adcolony / interstitial rewarded
// banner / fill nofill / deliver close finish skip expire click destroyed.
std::string_view NameOf(AdNetwork network);
std::string_view NameOf(AdFormat format);
std::string_view NameOf(AdEvent event);
std::optional<AdNetwork> ParseAdNetwork(std::string_view name);
std::optional<AdFormat> ParseAdFormat(std::string_view name);
std::optional<AdAnswer> ParseAdAnswer(std::string_view name);
std::optional<AdEvent> ParseAdEvent(std::string_view name);
