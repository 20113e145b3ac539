#include "ads/ads_status.h"

#include <fmt/format.h>

std::string FormatTime(double seconds) {
  return fmt::format("{:.2f} s", seconds);
}

void AdapterStatus::Requested(double now, Supersedes supersedes) {
  ++requests;
  if (phase == Phase::Loading && supersedes == Supersedes::No) return;
  if (phase == Phase::Loading) Abandoned(now);
  phase = Phase::Loading;
  phaseSince = now;
}

void AdapterStatus::Ended(double now, Phase next, End end) {
  phase = next;
  phaseSince = now;
  lastEnd = end;
  lastEndAt = now;
}

void AdapterStatus::Filled(double now) {
  Ended(now, Phase::Loaded, End::Filled);
  ++fills;
}

void AdapterStatus::NoFill(double now, std::string error) {
  Ended(now, Phase::Idle, End::NoFill);
  lastError = std::move(error);
  lastErrorAt = now;
  ++noFills;
}

void AdapterStatus::Abandoned(double now) {
  Ended(now, Phase::Idle, End::Abandoned);
}

void AdapterStatus::Expired(double now) {
  Ended(now, Phase::Idle, End::Expired);
}

void AdapterStatus::Shown(double now) {
  phase = Phase::Idle;
  phaseSince = now;
  ++shows;
}

std::string AdapterStatus::Describe() const {
  std::string text;
  switch (phase) {
    case Phase::Idle:
      text = "idle";
      break;
    case Phase::Loading:
      text = "loading since " + FormatTime(phaseSince);
      break;
    case Phase::Loaded:
      text = "loaded";
      break;
  }
  if (showing) text += "; showing since " + FormatTime(showingSince);
  return text;
}

std::string AdapterStatus::NotLoadedReason() const {
  if (phase == Phase::Loading) return "pending since " + FormatTime(phaseSince);
  switch (lastEnd) {
    case End::NoFill:
      return "no fill at " + FormatTime(lastEndAt);
    case End::Abandoned:
      return "abandoned at " + FormatTime(lastEndAt);
    case End::Expired:
      return "expired at " + FormatTime(lastEndAt);
    case End::Filled:
      return "shown at " + FormatTime(phaseSince) + ", nothing loaded since";
    case End::None:
      break;
  }
  return requests == 0 ? "never requested" : "no answer yet";
}
