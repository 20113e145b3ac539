// Scrolls a cloud texture: on every physics step the renderer's own material is offset by game
// time times the speeds. DoActivateTrigger pauses and resumes it.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class Renderer;

class ScrollUV_Clouds : public Component {
  COMPONENT(ScrollUV_Clouds)
 public:
  float horizontalScrollSpeed = 0.25f;  // texture widths per second
  float verticalScrollSpeed = 0.25f;    // texture heights per second
  Ref<Renderer> _myRenderer;

  // Without a renderer on its object the component disables itself for good.
  void Start() override;
  void FixedUpdate() override;
  // The offset is absolute, so scrolling switched back on jumps to where it would have been.
  void DoActivateTrigger();

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("horizontalScrollSpeed", &ScrollUV_Clouds::horizontalScrollSpeed)
        .Field("verticalScrollSpeed", &ScrollUV_Clouds::verticalScrollSpeed)
        .Field("_myRenderer", &ScrollUV_Clouds::_myRenderer)
        .Field("scroll", &ScrollUV_Clouds::scroll)
        .Method("DoActivateTrigger", &ScrollUV_Clouds::DoActivateTrigger);
  }

 private:
  bool scroll = true;
};
