// Walking, looking, jumping and gravity for the player's capsule. The root turns left and right;
// the head (the camera pivot) tilts up and down within the pitch limits. Looking takes the
// mouse (scaled by the stored sensitivity), the right stick and the left and right arrows.
#pragma once

#include "platform/object/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/reflect/describe.h"

class FPSWalker : public Component {
  COMPONENT(FPSWalker)
 public:
  float walkSpeed = 4;      // metres per second at full input
  float runSpeed = 7;       // while button "Run" is held
  float jumpSpeed = 5;      // upward speed a jump starts with
  float gravity = 20;       // metres per second squared
  float maxFallSpeed = 50;  // metres per second: falling never gets faster
  float lookSpeed = 2;      // degrees per unit of the mouse axes, at sensitivity 1
  float turnSpeed = 120;    // degrees per second at full right stick or a held arrow key
  float minPitch = -80;     // degrees; negative looks up
  float maxPitch = 80;

  Ref<CharacterController> controller;
  Ref<GameObject> head;
  // Off while dead: gravity still pulls, input is ignored.
  bool inputEnabled = true;

  float pitch() const { return pitch_; }
  float yaw() const { return yaw_; }
  float verticalSpeed() const { return verticalSpeed_; }
  bool grounded() const;
  // Turns to the given angles (pitch clamped), as looking would.
  void LookTo(float yawDegrees, float pitchDegrees);
  // The turn the player asks for this frame, in degrees: x to the right, y upwards.
  Vector2 LookInput(float dt) const;

  // The stored multiplier of mouse look (the Settings slider), 1 when absent.
  static constexpr const char* kSensitivityKey = "LookSensitivity";
  static constexpr float kMinSensitivity = 0.2f;
  static constexpr float kMaxSensitivity = 3.0f;
  static float Sensitivity();

  void Update() override;

  static void Describe(auto& c) {
    c.Field("walkSpeed", &FPSWalker::walkSpeed)
        .Field("runSpeed", &FPSWalker::runSpeed)
        .Field("jumpSpeed", &FPSWalker::jumpSpeed)
        .Field("gravity", &FPSWalker::gravity)
        .Field("maxFallSpeed", &FPSWalker::maxFallSpeed)
        .Field("lookSpeed", &FPSWalker::lookSpeed)
        .Field("turnSpeed", &FPSWalker::turnSpeed)
        .Field("minPitch", &FPSWalker::minPitch)
        .Field("maxPitch", &FPSWalker::maxPitch)
        .Field("controller", &FPSWalker::controller)
        .Field("head", &FPSWalker::head)
        .Field("inputEnabled", &FPSWalker::inputEnabled);
    c.Property("pitch", &FPSWalker::pitch);
    c.Property("yaw", &FPSWalker::yaw);
    c.Property("grounded", &FPSWalker::grounded);
    c.Property("verticalSpeed", &FPSWalker::verticalSpeed);
  }

 private:
  float pitch_ = 0;
  float yaw_ = 0;
  float verticalSpeed_ = 0;
};
