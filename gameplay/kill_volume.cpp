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
  Debug::Log("\"" + gameObject()->Path() + "\" killed the player");
  victim->Kill();
}
