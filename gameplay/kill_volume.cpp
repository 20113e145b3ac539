#include "gameplay/kill_volume.h"

#include "gameplay/play_gate.h"
#include "platform/log/log.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/physics/collider.h"
#include "platform/reflect/class_info.h"

REGISTER_CLASS(KillVolume);

void KillVolume::OnTriggerEnter(Collider& other) {
  FPSPlayer* victim = FPSPlayer::Owning(other.gameObject());
  if (!victim || victim->isDead() || !PlayGate::InPlay()) return;
  ++kills_;
  // Built from a named path: GCC 12 reports a false overlap when a literal is put before a
  // temporary string here.
  const std::string path = gameObject()->Path();
  Debug::Log("\"" + path + "\" killed the player");
  victim->Kill();
}
