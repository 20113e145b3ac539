// The minimap: a top-down camera that follows the player, and the goal markers (MiniMapItem)
// it shows at their place relative to the player while both are enabled.
#pragma once

#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

enum class MarkerRemoval { Immediate, Fade };
DECLARE_ENUM_NAMES(MarkerRemoval,
                   {{MarkerRemoval::Immediate, "Immediate"}, {MarkerRemoval::Fade, "Fade"}});

class MiniMapItem : public Component {
  COMPONENT(MiniMapItem)
 public:
  Color color{1, 0.85f, 0.2f, 1};
  float fadeSeconds = 0.5f;

  // Removes the marker: at once (it is gone from the map before this returns) or fading out
  // over fadeSeconds of game time. Only the marker component goes; its object stays.
  void DestroyItem(MarkerRemoval removal);
  // 1 while shown, falling to 0 while it fades.
  float alpha() const;
  bool removed() const { return removed_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static const std::vector<MiniMapItem*>& Shown();

  static void Describe(ClassBuilder<MiniMapItem>& c) {
    EnabledProperty(c);
    c.Field("color", &MiniMapItem::color)
        .Field("fadeSeconds", &MiniMapItem::fadeSeconds)
        .Method("DestroyItem", &MiniMapItem::DestroyItem);
    Property<MiniMapItem, bool>(c, "removed", &MiniMapItem::removed);
  }

 private:
  bool removed_ = false;
  double fadeStart_ = -1;  // game time the fade began; negative while not fading
};

struct MiniMapMarker {
  const MiniMapItem* item = nullptr;
  Vector2 position;       // -1 to 1 across the map, x to the right and y ahead of the player
  bool atBorder = false;  // farther than the map reaches: pinned to its edge
  Color color;
};

class MiniMap : public Component {
  COMPONENT(MiniMap)
 public:
  Ref<GameObject> target;  // the player; empty: the object tagged "Player"
  float height = 60;       // of the camera above the target
  float radius = 50;       // world metres from the centre to the map's edge
  bool rotateWithTarget = true;

  // The markers as the map shows them now; none while the map is disabled.
  std::vector<MiniMapMarker> Markers() const;

  void LateUpdate() override;

  static void Describe(ClassBuilder<MiniMap>& c) {
    EnabledProperty(c);
    c.Field("target", &MiniMap::target)
        .Field("height", &MiniMap::height)
        .Field("radius", &MiniMap::radius)
        .Field("rotateWithTarget", &MiniMap::rotateWithTarget);
  }

 private:
  GameObject* Target() const;
};
