/*
 * Drives a character controller from player input, once per frame in Update. Looking is applied
 * before moving, because the walk direction is taken from the root's right and forward axes after
 * LookTo has turned it. Vertical speed is kept between frames in verticalSpeed_. Gravity and the
 * move still run while input is off, so a player who loses control in the air keeps falling.
 */
#include "platform/packages/first_person/fps_walker.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

REGISTER_CLASS(FPSWalker);

namespace {
Vector2 MoveInput() {
  Vector2 move{Input::GetAxis("Horizontal") + Input::GetAxis("Stick X"),
               Input::GetAxis("Vertical") + Input::GetAxis("Stick Y")};
  float length = std::sqrt(move.x * move.x + move.y * move.y);
  // Only lengths above 1 are scaled down: a diagonal (1, 1) becomes about (0.71, 0.71), while a
  // half-pushed stick keeps its slower pace.
  if (length > 1) move = {move.x / length, move.y / length};
  return move;
}
}  // namespace

bool FPSWalker::grounded() const {
  return controller && controller->isGrounded;
}

void FPSWalker::LookTo(float yawDegrees, float pitchDegrees) {
  // fmod keeps the sign, so 370 becomes 10 and -370 becomes -10.
  yaw_ = std::fmod(yawDegrees, 360.0f);
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  transform().SetEulerAngles({0, yaw_, 0});
  if (GameObject* pivot = head.get()) pivot->transform.SetLocalEulerAngles({pitch_, 0, 0});
}

float FPSWalker::Sensitivity() {
  float stored = PlayerPrefs::GetFloat(kSensitivityKey, 1);
  // A NaN would pass through clamp unchanged, so non-finite values fall back to 1 first.
  return std::isfinite(stored) ? std::clamp(stored, kMinSensitivity, kMaxSensitivity) : 1.0f;
}

Vector2 FPSWalker::LookInput(float dt) const {
  float mouse = lookSpeed * Sensitivity();
  // Stick and arrow input is a rate and needs dt; the mouse axes are used without it.
  float turn = turnSpeed * dt;
  return {Input::GetAxis("Mouse X") * mouse + Input::GetAxis("Look X") * turn,
          Input::GetAxis("Mouse Y") * mouse + Input::GetAxis("Look Y") * turn};
}

void FPSWalker::Update() {
  CharacterController* body = controller.get();
  if (!body || !FirstPersonHooks::Simulated()) return;
  float dt = Time::deltaTime;
  if (dt <= 0) return;

  Vector3 horizontal;
  if (inputEnabled && FirstPersonHooks::TakesInput()) {
    // Whoever placed the player may have turned it: look on from where it faces now.
    yaw_ = transform().eulerAngles().y;
    // Up looks up, and a negative pitch is up.
    Vector2 look = LookInput(dt);
    LookTo(yaw_ + look.x, pitch_ - look.y);
    Vector2 move = MoveInput();
    float speed = Input::GetButton("Run") ? runSpeed : walkSpeed;
    horizontal = (transform().right() * move.x + transform().forward() * move.y) * speed;
    horizontal.y = 0;
    // Gravity below already acts on the jump's first frame: 5 becomes 4.6 at dt 0.02.
    if (body->isGrounded && Input::GetButtonDown("Jump")) verticalSpeed_ = jumpSpeed;
  }

  verticalSpeed_ = std::max(verticalSpeed_ - gravity * dt, -maxFallSpeed);
  CollisionFlags hit = body->Move((horizontal + Vector3::up() * verticalSpeed_) * dt);
  // Standing ends a fall; each frame's gravity then presses the capsule back onto the ground.
  if (HasFlag(hit, CollisionFlags::Below) && verticalSpeed_ < 0) verticalSpeed_ = 0;
  // Hitting a ceiling ends the rise at once, instead of holding the capsule there until gravity
  // uses up the speed.
  if (HasFlag(hit, CollisionFlags::Above) && verticalSpeed_ > 0) verticalSpeed_ = 0;
}
