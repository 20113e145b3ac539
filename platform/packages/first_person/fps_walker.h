// Walking, looking, jumping and gravity for the player's capsule. The root turns left and right;
// the head (the camera pivot) tilts up and down within the pitch limits.
#pragma once

#include "platform/object/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/property.h"

class FPSWalker : public Component {
  COMPONENT(FPSWalker)
 public:
  float walkSpeed = 4;   // metres per second at full input
  float runSpeed = 7;    // while button "Run" is held
  float jumpSpeed = 5;   // upward speed a jump starts with
  float gravity = 20;    // metres per second squared
  float lookSpeed = 2;   // degrees per unit of the mouse axes
  float minPitch = -80;  // degrees; negative looks up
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

  void Update() override;

  static void Describe(ClassBuilder<FPSWalker>& c) {
    c.Field("walkSpeed", &FPSWalker::walkSpeed)
        .Field("runSpeed", &FPSWalker::runSpeed)
        .Field("jumpSpeed", &FPSWalker::jumpSpeed)
        .Field("gravity", &FPSWalker::gravity)
        .Field("lookSpeed", &FPSWalker::lookSpeed)
        .Field("minPitch", &FPSWalker::minPitch)
        .Field("maxPitch", &FPSWalker::maxPitch)
        .Field("controller", &FPSWalker::controller)
        .Field("head", &FPSWalker::head)
        .Field("inputEnabled", &FPSWalker::inputEnabled);
    Property<FPSWalker, float>(c, "pitch", &FPSWalker::pitch);
    Property<FPSWalker, float>(c, "yaw", &FPSWalker::yaw);
    Property<FPSWalker, bool>(c, "grounded", &FPSWalker::grounded);
  }

 private:
  float pitch_ = 0;
  float yaw_ = 0;
  float verticalSpeed_ = 0;
};
