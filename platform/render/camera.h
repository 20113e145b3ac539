// A camera the backend renders the world through; the enabled one with the highest depth draws
// last (on top).
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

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

  static void Describe(ClassBuilder<Camera>& c) {
    EnabledProperty(c);
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
  }
};
