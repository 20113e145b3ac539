/*
 * Runs the player's life from waking to death and its use action. Waking publishes this player and
 * points the runner's hooks at it. Damage and the kill hook both end in Kill, which cuts input at
 * once and leaves the failed level to a delayed routine. Update sends the use button to a ray cast
 * from the weapon camera.
 */
#include "platform/packages/first_person/fps_player.h"

#include <algorithm>

#include "platform/app/player_hooks.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/class_info.h"

REGISTER_CLASS(FPSPlayer);

namespace {
// A ray passes through at most this many trigger volumes before it gives up.
constexpr int kMaxTriggersPassed = 8;
constexpr float kPastSurface = 0.001f;

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}
void SetPauseButton(bool active) {
  if (FirstPersonHooks::setPauseButtonActive) FirstPersonHooks::setPauseButtonActive(active);
}
}  // namespace

FPSPlayer* FPSPlayer::Owning(const GameObject* object) {
  for (; object; object = object->parent())
    if (auto* found = object->GetComponent<FPSPlayer>()) return found;
  return nullptr;
}

void FPSPlayer::Awake() {
  player = this;
  // The hooks can outlive this object, so they hold a Ref and do nothing once it is empty.
  Ref<FPSPlayer> self = this;
  PlayerHooks::kill = [self] {
    if (self) self->Kill();
  };
  PlayerHooks::selectWeapon = [self](int weapon) {
    if (self && self->weapons) self->weapons->SelectWeapon(weapon);
  };
}

void FPSPlayer::OnDestroy() {
  // If a later player has woken, the slot and hooks are its own and must stay.
  if (player != this) return;
  player = nullptr;
  PlayerHooks::kill = nullptr;
  PlayerHooks::selectWeapon = nullptr;
}

void FPSPlayer::ApplyDamage(float amount) {
  // Written as a negation so that NaN is turned away too, as NaN > 0 is false.
  if (dead_ || !(amount > 0)) return;
  health = std::max(0.0f, health - amount);
  if (health <= 0) Kill();
}

void FPSPlayer::Kill() {
  if (dead_) return;
  // Set before any hook runs, so a hook that calls Kill again returns at once and death is
  // announced once.
  dead_ = true;
  health = 0;
  if (FPSWalker* legs = walker.get()) legs->inputEnabled = false;
  Debug::Log("player died");
  Call(FirstPersonHooks::hideButtons);
  SetPauseButton(false);
  StartCoroutine(Die());
}

Routine FPSPlayer::Die() {
  co_await Seconds{deathDelay};
  Call(FirstPersonHooks::raiseLevelFailed);
  Call(FirstPersonHooks::showButtons);
  SetPauseButton(true);
}

int FPSPlayer::UseAction() {
  GameObject* eye = weaponCamera ? weaponCamera.get() : gameObject();
  Vector3 direction = eye->transform.forward();
  Vector3 origin = eye->transform.position();
  float reach = useDistance;
  // Counts every collider passed, the player's own included, so at most nine rays are cast.
  for (int passed = 0; passed <= kMaxTriggersPassed; ++passed) {
    RaycastHit hit;
    if (!Physics::Raycast(origin, direction, reach, hit)) return 0;
    GameObject* target = hit.collider->gameObject();
    // The player's own colliders are stepped through even when solid; otherwise a solid one ends
    // the search whether or not anything received the message.
    if (FPSPlayer::Owning(target) != this) {
      int received = target->SendMessage("PickUpItem");
      if (received > 0 || !hit.collider->isTrigger()) return received;
    }
    // Starts just beyond the surface so the next ray does not meet it again. With 2.5 to reach and
    // a hit at 1, 1.499 is left.
    origin = hit.point + direction * kPastSurface;
    reach -= hit.distance + kPastSurface;
    if (reach <= 0) return 0;
  }
  return 0;
}

bool FPSPlayer::TakesInput() const {
  // A missing walker does not block input; only one that has its input switched off does.
  return !dead_ && (!walker || walker->inputEnabled) && FirstPersonHooks::TakesInput();
}

void FPSPlayer::Update() {
  if (TakesInput() && Input::GetButtonDown("Use")) UseAction();
}

WeaponBehavior* FPSPlayer::CurrentWeapon() const {
  return weapons ? weapons->CurrentWeaponBehavior() : nullptr;
}

NightVisionEffect* FPSPlayer::NightVision() const {
  return weaponCamera ? weaponCamera->GetComponent<NightVisionEffect>() : nullptr;
}
