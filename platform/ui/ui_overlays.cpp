#include "platform/ui/ui_overlays.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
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

// What the log and the scenario runner call an advert on screen. Worked out when a tap needs it,
// so the overlays' click actions hold only the network and format and allocate nothing.
std::string AdvertName(AdNetwork network, AdFormat format) {
  return fmt::format("the {} {} advert", NetworkName(network),
                     format == AdFormat::Banner ? "banner" : "full-screen");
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
  // The banner's strip at the position its view was created with: along an edge, in a corner or
  // in the middle, on the screen however narrow it is.
  ScreenRect Banner(admob::AdPosition position) const {
    using enum admob::AdPosition;
    ScreenRect strip = Centred({0, 0}, {768, 64});
    if (position == TopLeft || position == BottomLeft) strip.x = 0;
    if (position == TopRight || position == BottomRight) strip.x = screen.x - strip.width;
    if (position == Top || position == TopLeft || position == TopRight) strip.y = 0;
    if (position == Bottom || position == BottomLeft || position == BottomRight)
      strip.y = screen.y - strip.height;
    return strip.Intersect(Whole());
  }
};

// Fills the caller's list in place: each entry keeps its strings' storage from one frame to the
// next, so laying out the same overlays again allocates nothing.
class Filler {
 public:
  explicit Filler(std::vector<OverlayItem>& items) : items_(items) {}
  ~Filler() { items_.resize(used_); }

  // The entry stays valid until the next Add.
  OverlayItem& Add(OverlayRole role, ScreenRect rect, float fontSize = 0,
                   bool blocksPointer = true) {
    if (used_ == items_.size()) items_.emplace_back();
    OverlayItem& item = items_[used_++];
    item.id.clear();
    item.role = role;
    item.rect = rect;
    item.text.clear();
    item.fontSize = fontSize;
    item.selected = false;
    item.blocksPointer = blocksPointer;
    item.onClick = nullptr;
    item.name.clear();
    return item;
  }

 private:
  std::vector<OverlayItem>& items_;
  size_t used_ = 0;
};

template <class... Args>
void Format(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  out.clear();
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

void AddDropdownList(const Placer& at, Filler& items) {
  Dropdown* dropdown = PointerDispatch::ExpandedDropdown();
  if (!dropdown) return;
  auto element = UiLayout::Find(*dropdown->gameObject());
  if (!element) return;
  ScreenRect field = element->rect;
  const std::string& path = dropdown->gameObject()->Path();
  // A press anywhere else closes the list and does nothing more.
  OverlayItem& blocker = items.Add(OverlayRole::Blocker, at.Whole());
  blocker.id = "dropdown/blocker";
  blocker.onClick = [] { PointerDispatch::CollapseDropdown(); };
  Format(blocker.name, "the list of Dropdown \"{}\"", path);
  float rowHeight = field.height;
  float height = rowHeight * static_cast<float>(dropdown->options.size());
  float top = field.y + field.height;
  if (top + height > at.screen.y) top = std::max(0.0f, field.y - height);
  OverlayItem& list = items.Add(OverlayRole::DropdownList, {field.x, top, field.width, height});
  list.id = "dropdown/list";
  Format(list.name, "the list of Dropdown \"{}\"", path);
  for (size_t i = 0; i < dropdown->options.size(); ++i) {
    Ref<Dropdown> ref = dropdown;
    int index = static_cast<int>(i);
    OverlayItem& option =
        items.Add(OverlayRole::DropdownOption,
                  {field.x, top + rowHeight * index, field.width, rowHeight}, rowHeight * 0.5f);
    Format(option.id, "dropdown/{}", i);
    option.text = dropdown->options[i];
    option.selected = index == dropdown->value;
    option.onClick = [ref, index] {
      PointerDispatch::CollapseDropdown();
      if (!ref) return;
      if (Status chosen = ref->Choose(index); !chosen)
        Debug::LogWarning("the drop-down kept its value: " + chosen.Message());
    };
    Format(option.name, "the list of Dropdown \"{}\", option {}", path, i);
  }
}

void AddAdverts(const Placer& at, Filler& items) {
  static std::vector<OnScreenAd> onScreen;  // kept between frames
  SdkHub::OnScreen(onScreen);
  for (const OnScreenAd& ad : onScreen) {
    int key = KeyOf(ad);
    const char* network = NetworkName(ad.network);
    const char* kind = ad.format == AdFormat::Banner ? "banner" : "full-screen";
    AdNetwork sender = ad.network;
    AdFormat format = ad.format;
    if (ad.format == AdFormat::Banner) {
      ScreenRect strip = at.Banner(ad.position);
      OverlayItem& banner = items.Add(OverlayRole::Banner, strip, 26 * at.scale);
      Format(banner.id, "banner/{}", key);
      Format(banner.text, "{} banner advert", network);
      banner.onClick = [sender] {
        WarnIfRefused(SdkHub::Raise(sender, AdFormat::Banner, AdEvent::Click),
                      "a tap on " + AdvertName(sender, AdFormat::Banner));
      };
      Format(banner.name, "the {} {} advert", network, kind);
      continue;
    }
    OverlayItem& screen = items.Add(OverlayRole::AdvertScreen, at.Whole());
    Format(screen.id, "advert/{}", key);
    Format(screen.name, "the {} {} advert", network, kind);
    OverlayItem& title =
        items.Add(OverlayRole::Title, at.Centred({0, 100}, {1200, 80}), 56 * at.scale, false);
    Format(title.id, "advert/{}/network", key);
    title.text = network;
    Format(title.name, "the {} {} advert", network, kind);
    OverlayItem& message =
        items.Add(OverlayRole::Message, at.Centred({0, 20}, {1200, 60}), 36 * at.scale, false);
    Format(message.id, "advert/{}/format", key);
    message.text = FormatName(ad.format);
    Format(message.name, "the {} {} advert", network, kind);
    double left = SecondsLeft(ad);
    bool rewarded = ad.format == AdFormat::Rewarded;
    OverlayItem& countdown =
        items.Add(OverlayRole::Message, at.Centred({0, -90}, {1200, 50}), 30 * at.scale, false);
    Format(countdown.id, "advert/{}/countdown", key);
    if (left > 0)
      Format(countdown.text, "{} in {:.0f} s", rewarded ? "Reward" : "Closes", std::ceil(left));
    else if (rewarded)
      countdown.text = "Reward earned";
    Format(countdown.name, "the {} {} advert", network, kind);
    ScreenRect spot{at.screen.x - 84 * at.scale, 20 * at.scale, 64 * at.scale, 64 * at.scale};
    OverlayItem& close = items.Add(OverlayRole::Button, spot, 30 * at.scale);
    Format(close.id, "advert/{}/close", key);
    close.text = "X";
    close.onClick = [sender, format] {
      WarnIfRefused(SdkHub::Raise(sender, format, AdEvent::Close),
                    "the close button of " + AdvertName(sender, format));
    };
    Format(close.name, "the close button of the {} {} advert", network, kind);
  }
}

void AddPopup(const Placer& at, Filler& items) {
  const Popup* popup = NativePopup::Top();
  if (!popup) return;
  const std::string& heading = popup->title;
  OverlayItem& shade = items.Add(OverlayRole::Shade, at.Whole());
  shade.id = "popup/shade";
  Format(shade.name, "the native popup \"{}\"", heading);
  Vector2 canvas = CanvasScaler::CanvasSize(at.screen);
  float width = std::min(680.0f, canvas.x - 40);
  OverlayItem& panel = items.Add(OverlayRole::Panel, at.Centred({0, 0}, {width, 400}));
  panel.id = "popup/panel";
  Format(panel.name, "the native popup \"{}\"", heading);
  OverlayItem& title =
      items.Add(OverlayRole::Title, at.Centred({0, 150}, {width - 48, 60}), 34 * at.scale, false);
  title.id = "popup/title";
  title.text = heading;
  Format(title.name, "the native popup \"{}\"", heading);
  OverlayItem& message =
      items.Add(OverlayRole::Message, at.Centred({0, 30}, {width - 48, 170}), 24 * at.scale, false);
  message.id = "popup/message";
  message.text = popup->message;
  Format(message.name, "the native popup \"{}\"", heading);
  size_t count = popup->actions.size();
  if (count == 0) return;
  constexpr float kGap = 20;
  float buttonWidth = std::min(
      240.0f, (width - 48 - kGap * static_cast<float>(count - 1)) / static_cast<float>(count));
  float row = buttonWidth * static_cast<float>(count) + kGap * static_cast<float>(count - 1);
  for (size_t i = 0; i < count; ++i) {
    const std::string& label = popup->actions[i].label;
    float x = -row / 2 + buttonWidth / 2 + (buttonWidth + kGap) * static_cast<float>(i);
    OverlayItem& button =
        items.Add(OverlayRole::Button, at.Centred({x, -140}, {buttonWidth, 72}), 26 * at.scale);
    Format(button.id, "popup/action/{}", label);
    button.text = label;
    // By place, not by a copy of the label: the list is laid out anew before a click runs, so
    // the topmost popup is the one these buttons belong to.
    button.onClick = [i] {
      const Popup* top = NativePopup::Top();
      if (!top || i >= top->actions.size()) return;
      std::string chosen = top->actions[i].label;
      WarnIfRefused(NativePopup::Press(chosen), "the button \"" + chosen + "\"");
    };
    Format(button.name, "the button \"{}\" of the native popup \"{}\"", label, heading);
  }
}
}  // namespace

void UiOverlays::Items(std::vector<OverlayItem>& out) {
  Placer at;
  Filler items(out);
  AddDropdownList(at, items);
  AddAdverts(at, items);
  AddPopup(at, items);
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
