/*
 * Start finds the renderer, and FixedUpdate computes the offset from total game time instead of
 * adding steps, so no rounding error builds up: 10 seconds at 0.25 gives 2.5.
 */
#include "atmosphere/scroll_uv_clouds.h"

#include "platform/reflect/class_info.h"
#include "platform/render/renderer.h"
#include "platform/time/time.h"

void ScrollUV_Clouds::Start() {
  _myRenderer = GetComponent<Renderer>();
  if (!_myRenderer) SetEnabled(false);
}

void ScrollUV_Clouds::FixedUpdate() {
  Renderer* renderer = _myRenderer.get();
  // While paused, the last offset stays in place.
  if (!scroll || !renderer) return;
  const float time = static_cast<float>(Time::time);
  renderer->material().mainTextureOffset = {time * horizontalScrollSpeed,
                                            time * verticalScrollSpeed};
}

void ScrollUV_Clouds::DoActivateTrigger() {
  scroll = !scroll;
}

REGISTER_CLASS(ScrollUV_Clouds);
