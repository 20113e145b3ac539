// A camera the backend renders the world through. Cameras draw in ascending depth, so the one
// with the highest depth is the picture on top; of cameras with the same depth, the one switched
// on last is on top (a screen's camera opened over the player's view covers it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class Camera : public Component {
  COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;

  // The first active, enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Every active, enabled camera, in the order they draw: the last is on top.
  static std::vector<Camera*> DrawOrder();
  // The camera on top, or null when none is on.
  static Camera* Top();

  void OnEnable() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
  }

 private:
  uint64_t switchedOn_ = 0;  // when it was last switched on, counting switch-ons
};
