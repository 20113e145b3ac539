// A light for the window backend to draw with: directional, point or spot.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

enum class LightType { Directional, Point, Spot };
DECLARE_ENUM_NAMES(LightType, {{LightType::Directional, "Directional"},
                               {LightType::Point, "Point"},
                               {LightType::Spot, "Spot"}});

class Light : public Component {
  COMPONENT(Light)
 public:
  LightType type = LightType::Point;
  Color color;
  float intensity = 1;
  float range = 10;      // point and spot lights
  float spotAngle = 30;  // degrees, spot lights

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
  }
};
