/*
 * Goal markers enter a shared list when enabled and leave it when disabled or removed.
 * MiniMap::Markers reads that list and turns world positions into map coordinates around the
 * target. LateUpdate then matches the results with the child images of the previous frame,
 * reusing, creating or destroying images as needed.
 */
#include "platform/packages/minimap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/reflect/class_info.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

REGISTER_CLASS(MiniMapItem);
REGISTER_CLASS(MiniMap);

namespace {
// The list holds raw pointers and owns nothing, so an item has to be erased before it goes away.
std::vector<MiniMapItem*>& ShownItems() {
  static std::vector<MiniMapItem*> items;
  return items;
}
}  // namespace

const std::vector<MiniMapItem*>& MiniMapItem::Shown() {
  return ShownItems();
}

void MiniMapItem::OnEnable() {
  // A removed marker stays off the list even if it is enabled again.
  if (!removed_) ShownItems().push_back(this);
}

void MiniMapItem::OnDisable() {
  std::erase(ShownItems(), this);
}

void MiniMapItem::DestroyItem(MarkerRemoval removal) {
  if (removed_) return;
  // Fading needs Update to finish it, so a disabled marker is removed at once. The fadeSeconds
  // check also keeps alpha from dividing by zero.
  if (removal == MarkerRemoval::Fade && fadeSeconds > 0 && isActiveAndEnabled()) {
    // A repeated fade request keeps the first start time rather than restarting the fade.
    if (fadeStart_ < 0) fadeStart_ = Time::time;
    return;
  }
  removed_ = true;
  std::erase(ShownItems(), this);
  Destroy(this);
}

float MiniMapItem::alpha() const {
  if (removed_) return 0;
  if (fadeStart_ < 0) return 1;
  // With fadeSeconds 0.5, alpha is 0.6 after 0.2 seconds.
  return std::clamp(1.0f - static_cast<float>(Time::time - fadeStart_) / fadeSeconds, 0.0f, 1.0f);
}

void MiniMapItem::Update() {
  if (fadeStart_ >= 0 && alpha() <= 0) DestroyItem(MarkerRemoval::Immediate);
}

GameObject* MiniMap::Target() const {
  if (GameObject* set = target.get()) return set;
  return GameObject::FindWithTag("Player");
}

float MiniMap::Heading() const {
  GameObject* centre = Target();
  return rotateWithTarget && centre ? centre->transform.eulerAngles().y : 0;
}

std::vector<MiniMapMarker> MiniMap::Markers() const {
  std::vector<MiniMapMarker> markers;
  GameObject* centre = Target();
  // The radius check guards the division below.
  if (!isActiveAndEnabled() || !centre || radius <= 0) return markers;
  Vector3 origin = centre->transform.position();
  float radians = Heading() * std::numbers::pi_v<float> / 180;
  // At heading 90 c is 0 and s is 1, so a goal 25 metres along +x lands at local (0, 25), straight
  // ahead, and at (0, 0.5) with radius 50.
  float c = std::cos(radians), s = std::sin(radians);
  for (const MiniMapItem* item : MiniMapItem::Shown()) {
    Vector3 offset = item->transform().position() - origin;
    // Into the target's frame: turning right by yaw turns the world left on the map.
    Vector2 local{offset.x * c - offset.z * s, offset.x * s + offset.z * c};
    local = {local.x / radius, local.y / radius};
    float length = std::sqrt(local.x * local.x + local.y * local.y);
    MiniMapMarker marker;
    marker.item = item;
    marker.atBorder = length > 1;
    // Dividing by the length keeps the direction and pins the marker to the unit circle: (3, 4)
    // becomes (0.6, 0.8).
    marker.position = marker.atBorder ? Vector2{local.x / length, local.y / length} : local;
    marker.color = item->color;
    marker.color.a *= item->alpha();
    markers.push_back(marker);
  }
  return markers;
}

void MiniMap::LateUpdate() {
  auto* layout = gameObject()->GetComponent<RectTransform>();
  if (!layout) return;
  Rect rect = layout->CanvasRect();
  // A marker's width is held back on each side, so a map 200 wide gives a reach of 82. The max
  // keeps a tiny map from mirroring positions through a negative reach.
  Vector2 reach{std::max(0.0f, rect.width / 2 - kMarkerSize),
                std::max(0.0f, rect.height / 2 - kMarkerSize)};
  std::vector<std::pair<Ref<MiniMapItem>, Ref<GameObject>>> kept;
  for (const MiniMapMarker& marker : Markers()) {
    auto* item = const_cast<MiniMapItem*>(marker.item);
    Ref<GameObject> image;
    for (auto& [shown, object] : markerImages_)
      if (shown.get() == item) image = object;
    if (!image) {
      GameObject* created = GameObject::Create(MarkerName(*item->gameObject()), gameObject());
      auto* place = created->AddComponent<RectTransform>();
      place->sizeDelta = {kMarkerSize, kMarkerSize};
      created->AddComponent<Image>();
      image = created;
    }
    image->GetComponent<RectTransform>()->anchoredPosition = {marker.position.x * reach.x,
                                                              marker.position.y * reach.y};
    // A goal beyond the map's reach sits on its edge, smaller.
    float size = marker.atBorder ? kMarkerSize * 0.7f : kMarkerSize;
    image->GetComponent<RectTransform>()->sizeDelta = {size, size};
    image->GetComponent<Image>()->color = marker.color;
    kept.emplace_back(item, image);
  }
  for (auto& entry : markerImages_) {
    auto& object = entry.second;
    // Images not carried into the new list belong to markers that went; with no markers at all,
    // every image goes.
    bool stays = std::any_of(kept.begin(), kept.end(),
                             [&](const auto& other) { return other.second.get() == object.get(); });
    if (!stays && object) Destroy(object.get());
  }
  markerImages_ = std::move(kept);
}
