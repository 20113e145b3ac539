/*
 * Keeps a list of the enabled warmth sources and, while the player is outside all of them, adds up
 * time and turns what exceeds the grace period into damage.
 */
#include "gameplay/cold_hazard.h"

#include <algorithm>

#include "gameplay/play_gate.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

REGISTER_CLASS(WarmthSource);
REGISTER_CLASS(ColdHazard);

namespace {
std::vector<WarmthSource*>& Sources() {
  static std::vector<WarmthSource*> sources;
  return sources;
}
}  // namespace

void WarmthSource::OnEnable() {
  Sources().push_back(this);
}
// The list holds plain pointers, so a source has to leave it before it is gone.
void WarmthSource::OnDisable() {
  std::erase(Sources(), this);
}
const std::vector<WarmthSource*>& WarmthSource::All() {
  return Sources();
}

// Distance includes height, and the radius itself still counts as warm; with no sources everywhere
// is cold.
bool ColdHazard::IsWarm(Vector3 position) const {
  for (const WarmthSource* source : WarmthSource::All())
    if (Vector3::Distance(source->transform().position(), position) <= source->radius) return true;
  return false;
}

void ColdHazard::Update() {
  // Returning here keeps exposure_ as it was, so time out of play neither warms nor chills the
  // player.
  if (!PlayGate::InPlay()) return;
  FPSPlayer* victim = FPSPlayer::player.get();
  if (!victim || victim->isDead()) return;
  if (IsWarm(victim->transform().position())) {
    exposure_ = 0;
    return;
  }
  float before = exposure_;
  exposure_ += Time::deltaTime;
  // Only the part of this frame past the grace period hurts.
  float cold = exposure_ - std::max(before, graceSeconds);
  // Going from 19.95 s to 20.05 s with a grace of 20 leaves cold at 0.05, so at 4 a second this
  // frame costs 0.2 health.
  if (cold > 0) victim->ApplyDamage(cold * drainPerSecond);
}
