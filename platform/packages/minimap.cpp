#include "platform/packages/minimap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/time/time.h"

REGISTER_CLASS(MiniMapItem);
REGISTER_CLASS(MiniMap);

namespace {
std::vector<MiniMapItem*>& ShownItems() {
  static std::vector<MiniMapItem*> items;
  return items;
}
}  // namespace

const std::vector<MiniMapItem*>& MiniMapItem::Shown() {
  return ShownItems();
}

void MiniMapItem::OnEnable() {
  if (!removed_) ShownItems().push_back(this);
}

void MiniMapItem::OnDisable() {
  std::erase(ShownItems(), this);
}

void MiniMapItem::DestroyItem(MarkerRemoval removal) {
  if (removed_) return;
  if (removal == MarkerRemoval::Fade && fadeSeconds > 0 && isActiveAndEnabled()) {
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
  return std::clamp(1.0f - static_cast<float>(Time::time - fadeStart_) / fadeSeconds, 0.0f, 1.0f);
}

void MiniMapItem::Update() {
  if (fadeStart_ >= 0 && alpha() <= 0) DestroyItem(MarkerRemoval::Immediate);
}

GameObject* MiniMap::Target() const {
  if (GameObject* set = target.get()) return set;
  return GameObject::FindWithTag("Player");
}

std::vector<MiniMapMarker> MiniMap::Markers() const {
  std::vector<MiniMapMarker> markers;
  GameObject* centre = Target();
  if (!isActiveAndEnabled() || !centre || radius <= 0) return markers;
  Vector3 origin = centre->transform.position();
  float yaw = rotateWithTarget ? centre->transform.eulerAngles().y : 0;
  float radians = yaw * std::numbers::pi_v<float> / 180;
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
    marker.position = marker.atBorder ? Vector2{local.x / length, local.y / length} : local;
    marker.color = item->color;
    marker.color.a *= item->alpha();
    markers.push_back(marker);
  }
  return markers;
}

void MiniMap::LateUpdate() {
  GameObject* centre = Target();
  if (!centre) return;
  transform().SetPosition(centre->transform.position() + Vector3::up() * height);
  float yaw = rotateWithTarget ? centre->transform.eulerAngles().y : 0;
  transform().SetEulerAngles({90, yaw, 0});
}
