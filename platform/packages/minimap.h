// The minimap: a map on the HUD that shows the ground around the player from above, the
// player's arrow at its centre and the goal markers (MiniMapItem) at their place relative to the
// player while both are enabled. Each marker is a child image of the map, so it is laid out,
// drawn and checked like any widget.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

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

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("color", &MiniMapItem::color)
        .Field("fadeSeconds", &MiniMapItem::fadeSeconds)
        .Method("DestroyItem", &MiniMapItem::DestroyItem);
    c.Property("removed", &MiniMapItem::removed);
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
  static constexpr float kMarkerSize = 18;  // on the reference canvas

  Ref<GameObject> target;  // the player; empty: the object tagged "Player"
  float radius = 50;       // world metres from the centre to the map's edge
  bool rotateWithTarget = true;

  // The markers as the map shows them now; none while the map is disabled.
  std::vector<MiniMapMarker> Markers() const;
  // The player (or the set target) the map is centred on, or null.
  GameObject* Target() const;
  // The target's heading in degrees (0 while the map does not turn with it).
  float Heading() const;
  // The marker image of a goal's object is named "Marker " and the goal object's name.
  static std::string MarkerName(const GameObject& goal) { return "Marker " + goal.name; }

  // Places one child image per marker inside the map's rectangle and removes the children of
  // markers that went.
  void LateUpdate() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("target", &MiniMap::target)
        .Field("radius", &MiniMap::radius)
        .Field("rotateWithTarget", &MiniMap::rotateWithTarget);
  }

 private:
  std::vector<std::pair<Ref<MiniMapItem>, Ref<GameObject>>> markerImages_;
};
