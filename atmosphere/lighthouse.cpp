/*
 * Awake caches the transform that LateUpdate turns; scaling by deltaTime makes a 0.05 second frame
 * turn it 2 degrees.
 */
#include "atmosphere/lighthouse.h"

#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

namespace {
constexpr float kDegreesPerSecond = 40;
}  // namespace

void Lighthouse::Awake() {
  tr = &transform();
}

void Lighthouse::LateUpdate() {
  tr->Rotate({0, kDegreesPerSecond * Time::deltaTime, 0});
}

REGISTER_CLASS(Lighthouse);
