/*
 * The step ignores deltaTime: 60 frames turn it 3 degrees, however long they take.
 */
#include "atmosphere/wind_rot.h"

#include "platform/reflect/class_info.h"

namespace {
constexpr float kDegreesPerFrame = 0.05f;
}  // namespace

void wind_rot::Update() {
  transform().Rotate({0, kDegreesPerFrame, 0});
}

REGISTER_CLASS(wind_rot);
