#include "platform/ui/ui_overlays.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/log/log.h"
#include "platform/packages/native_popup.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/time/time.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/pointer_dispatch.h"

namespace {
// An advert that does not close by itself is shown this long before its reward is earned.
constexpr double kAdvertSeconds = 5;

struct AdvertClock {
  double shownAt = 0;
  bool finished = false;
};
std::map<int, AdvertClock>& Clocks() {
  static std::map<int, AdvertClock> clocks;
  return clocks;
}

// The overlays stand in for the SDKs' own screens; a tap the simulated SDK refuses (it stopped,
// the popup went) changes nothing, and the log says so, since the player saw the tap land.
void WarnIfRefused(const Status& status, const std::string& what) {
  if (!status) Debug::LogWarning(fmt::format("{} did nothing: {}", what, status.Message()));
}

int KeyOf(const OnScreenAd& ad) {
  return static_cast<int>(ad.network) * 8 + static_cast<int>(ad.format);
}

const char* NetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::Admob:
      return "AdMob";
    case AdNetwork::Lumen:
      return "Lumen";
    case AdNetwork::Facebook:
      return "Audience Network";
    case AdNetwork::AdColony:
      return "AdColony";
  }
  return "";
}

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded video";
    case AdFormat::Banner:
      return "Banner";
  }
  return "";
}

// Seconds left of an advert on screen: the SDK's own count, else the window's clock.
double SecondsLeft(const OnScreenAd& ad) {
  if (std::isfinite(ad.secondsLeft)) return ad.secondsLeft;
  auto it = Clocks().find(KeyOf(ad));
  double since = it == Clocks().end() ? 0 : Time::unscaledTime - it->second.shownAt;
  return kAdvertSeconds - since;
}

// Placed in canvas units on the reference layout and scaled with the canvases, so a popup looks
// the same on every screen.
struct Placer {
  Vector2 screen = UiLayout::ScreenSize();
  float scale = CanvasScaler::ScaleFactor(screen);

  // A box of `size` canvas units whose centre is `offset` from the screen's centre (y up).
  ScreenRect Centred(Vector2 offset, Vector2 size) const {
    return {screen.x / 2 + (offset.x - size.x / 2) * scale,
            screen.y / 2 - (offset.y + size.y / 2) * scale, size.x * scale, size.y * scale};
  }
  ScreenRect Whole() const { return {0, 0, screen.x, screen.y}; }
};

void AddDropdownList(const Placer& at, std::vector<OverlayItem>& items) {
  Dropdown* dropdown = PointerDispatch::ExpandedDropdown();
  if (!dropdown) return;
  auto element = UiLayout::Find(*dropdown->gameObject());
  if (!element) return;
  ScreenRect field = element->rect;
  std::string owner = "the list of Dropdown \"" + dropdown->gameObject()->Path() + "\"";
  // A press anywhere else closes the list and does nothing more.
  items.push_back({"dropdown/blocker", OverlayRole::Blocker, at.Whole(), "", 0, false, true,
                   [] { PointerDispatch::CollapseDropdown(); }, owner});
  float rowHeight = field.height;
  float height = rowHeight * static_cast<float>(dropdown->options.size());
  float top = field.y + field.height;
  if (top + height > at.screen.y) top = std::max(0.0f, field.y - height);
  items.push_back({"dropdown/list",
                   OverlayRole::DropdownList,
                   {field.x, top, field.width, height},
                   "",
                   0,
                   false,
                   true,
                   nullptr,
                   owner});
  for (size_t i = 0; i < dropdown->options.size(); ++i) {
    Ref<Dropdown> ref = dropdown;
    int index = static_cast<int>(i);
    items.push_back({"dropdown/" + std::to_string(i),
                     OverlayRole::DropdownOption,
                     {field.x, top + rowHeight * index, field.width, rowHeight},
                     dropdown->options[i],
                     rowHeight * 0.5f,
                     index == dropdown->value,
                     true,
                     [ref, index] {
                       PointerDispatch::CollapseDropdown();
                       if (!ref) return;
                       if (Status chosen = ref->Choose(index); !chosen)
                         Debug::LogWarning("the drop-down kept its value: " + chosen.Message());
                     },
                     owner + ", option " + std::to_string(i)});
  }
}

void AddAdverts(const Placer& at, std::vector<OverlayItem>& items) {
  static std::vector<OnScreenAd> onScreen;  // kept between frames
  SdkHub::OnScreen(onScreen);
  for (const OnScreenAd& ad : onScreen) {
    std::string key = std::to_string(KeyOf(ad));
    std::string name = fmt::format("the {} {} advert", NetworkName(ad.network),
                                   ad.format == AdFormat::Banner ? "banner" : "full-screen");
    AdNetwork network = ad.network;
    AdFormat format = ad.format;
    if (ad.format == AdFormat::Banner) {
      ScreenRect strip = at.Centred({0, 0}, {768, 64});
      strip.y = at.screen.y - strip.height;
      strip = strip.Intersect(at.Whole());
      items.push_back({"banner/" + key, OverlayRole::Banner, strip,
                       fmt::format("{} banner advert", NetworkName(ad.network)), 26 * at.scale,
                       false, true,
                       [network, name] {
                         WarnIfRefused(SdkHub::Raise(network, AdFormat::Banner, AdEvent::Click),
                                       "a tap on " + name);
                       },
                       name});
      continue;
    }
    items.push_back({"advert/" + key, OverlayRole::AdvertScreen, at.Whole(), "", 0, false, true,
                     nullptr, name});
    items.push_back({"advert/" + key + "/network", OverlayRole::Title,
                     at.Centred({0, 100}, {1200, 80}), NetworkName(ad.network), 56 * at.scale,
                     false, false, nullptr, name});
    items.push_back({"advert/" + key + "/format", OverlayRole::Message,
                     at.Centred({0, 20}, {1200, 60}), FormatName(ad.format), 36 * at.scale, false,
                     false, nullptr, name});
    double left = SecondsLeft(ad);
    bool rewarded = ad.format == AdFormat::Rewarded;
    std::string countdown =
        left > 0   ? fmt::format("{} in {:.0f} s", rewarded ? "Reward" : "Closes", std::ceil(left))
        : rewarded ? "Reward earned"
                   : "";
    items.push_back({"advert/" + key + "/countdown", OverlayRole::Message,
                     at.Centred({0, -90}, {1200, 50}), countdown, 30 * at.scale, false, false,
                     nullptr, name});
    ScreenRect close{at.screen.x - 84 * at.scale, 20 * at.scale, 64 * at.scale, 64 * at.scale};
    items.push_back({"advert/" + key + "/close", OverlayRole::Button, close, "X", 30 * at.scale,
                     false, true,
                     [network, format, name] {
                       WarnIfRefused(SdkHub::Raise(network, format, AdEvent::Close),
                                     "the close button of " + name);
                     },
                     "the close button of " + name});
  }
}

void AddPopup(const Placer& at, std::vector<OverlayItem>& items) {
  const Popup* popup = NativePopup::Top();
  if (!popup) return;
  std::string name = "the native popup \"" + popup->title + "\"";
  items.push_back(
      {"popup/shade", OverlayRole::Shade, at.Whole(), "", 0, false, true, nullptr, name});
  Vector2 canvas = CanvasScaler::CanvasSize(at.screen);
  float width = std::min(680.0f, canvas.x - 40);
  items.push_back({"popup/panel", OverlayRole::Panel, at.Centred({0, 0}, {width, 400}), "", 0,
                   false, true, nullptr, name});
  items.push_back({"popup/title", OverlayRole::Title, at.Centred({0, 150}, {width - 48, 60}),
                   popup->title, 34 * at.scale, false, false, nullptr, name});
  items.push_back({"popup/message", OverlayRole::Message, at.Centred({0, 30}, {width - 48, 170}),
                   popup->message, 24 * at.scale, false, false, nullptr, name});
  size_t count = popup->actions.size();
  if (count == 0) return;
  constexpr float kGap = 20;
  float buttonWidth = std::min(
      240.0f, (width - 48 - kGap * static_cast<float>(count - 1)) / static_cast<float>(count));
  float row = buttonWidth * static_cast<float>(count) + kGap * static_cast<float>(count - 1);
  for (size_t i = 0; i < count; ++i) {
    const std::string& label = popup->actions[i].label;
    float x = -row / 2 + buttonWidth / 2 + (buttonWidth + kGap) * static_cast<float>(i);
    items.push_back(
        {"popup/action/" + label, OverlayRole::Button, at.Centred({x, -140}, {buttonWidth, 72}),
         label, 26 * at.scale, false, true,
         [label] { WarnIfRefused(NativePopup::Press(label), "the button \"" + label + "\""); },
         "the button \"" + label + "\" of " + name});
  }
}
}  // namespace

std::vector<OverlayItem> UiOverlays::Items() {
  Placer at;
  std::vector<OverlayItem> items;
  AddDropdownList(at, items);
  AddAdverts(at, items);
  AddPopup(at, items);
  return items;
}

void UiOverlays::Step() {
  std::map<int, AdvertClock> still;
  for (const OnScreenAd& ad : SdkHub::OnScreen()) {
    if (ad.format == AdFormat::Banner) continue;
    int key = KeyOf(ad);
    auto it = Clocks().find(key);
    AdvertClock& clock = still[key];
    clock = it != Clocks().end() ? it->second : AdvertClock{Time::unscaledTime, false};
    if (ad.format == AdFormat::Rewarded && !std::isfinite(ad.secondsLeft) && !clock.finished &&
        SecondsLeft(ad) <= 0) {
      clock.finished = true;
      WarnIfRefused(SdkHub::Raise(ad.network, AdFormat::Rewarded, AdEvent::Finish),
                    "the end of the rewarded advert's countdown");
    }
  }
  Clocks() = std::move(still);
}

void UiOverlays::Reset() {
  Clocks().clear();
}
