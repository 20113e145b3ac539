// An animator as the game drives it: named boolean parameters, each value of which may carry a
// state, a set of tracks (position, scale, rotation, alpha, active) that the animator blends its
// object to over `duration` seconds of game time. Only declared parameters can be set.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"
#include "platform/tween/ease.h"

enum class AnimatedProperty { Position, Scale, Rotation, Alpha, Active };
DECLARE_ENUM_NAMES(AnimatedProperty, {{AnimatedProperty::Position, "Position"},
                                      {AnimatedProperty::Scale, "Scale"},
                                      {AnimatedProperty::Rotation, "Rotation"},
                                      {AnimatedProperty::Alpha, "Alpha"},
                                      {AnimatedProperty::Active, "Active"}});

// One property and the value it reaches. Position is the rect transform's anchoredPosition
// (x, y) on a UI object and the local position elsewhere; scale the local scale; rotation the
// local Euler angles in degrees; alpha (x) multiplies how the object and its children are
// drawn; active (x != 0) switches the object on at the start of the blend, off at its end.
struct AnimatorTrack {
  RECORD(AnimatorTrack);
  AnimatedProperty property = AnimatedProperty::Position;
  Vector3 value;

  static void Describe(auto& c) {
    c.Field("property", &AnimatorTrack::property).Field("value", &AnimatorTrack::value);
  }
};

// What the object looks like while `parameter` holds `value`.
struct AnimatorState {
  RECORD(AnimatorState);
  std::string parameter;
  bool value = true;
  std::vector<AnimatorTrack> tracks;

  static void Describe(auto& c) {
    c.Field("parameter", &AnimatorState::parameter)
        .Field("value", &AnimatorState::value)
        .Field("tracks", &AnimatorState::tracks);
  }
};

class Animator : public Component {
  COMPONENT(Animator)
 public:
  std::vector<std::string> parameters;
  std::vector<AnimatorState> states;
  float duration = 0.35f;
  EaseType easeType = EaseType::easeOutCubic;

  // An undeclared parameter is a scene fault: logged and ignored. A change of value starts the
  // blend to that value's state; on an object that is not shown (and that the state does not
  // switch on) the state is applied at once, as nothing would draw the blend.
  void SetBool(std::string_view parameter, bool value);
  // False for a parameter never set (or not declared).
  bool GetBool(std::string_view parameter) const;
  bool HasParameter(std::string_view parameter) const;
  bool IsBlending() const { return !blends_.empty(); }
  // The alpha track's current value (1 without one).
  float alpha() const { return alpha_; }
  // The product of the alphas of every animator on the object and above it: how opaque the
  // object is drawn.
  static float DrawnAlpha(const GameObject& object);

  void Update() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("parameters", &Animator::parameters)
        .Field("states", &Animator::states)
        .Field("duration", &Animator::duration)
        .Field("easeType", &Animator::easeType);
    c.Property("alpha", &Animator::alpha);
    c.Property("blending", &Animator::IsBlending);
  }

 private:
  struct Blend {
    AnimatedProperty property;
    Vector3 from;
    Vector3 to;
  };
  const AnimatorState* StateFor(std::string_view parameter, bool value) const;
  Vector3 Current(AnimatedProperty property) const;
  void Apply(AnimatedProperty property, Vector3 value);
  void Snap(const AnimatorState& state, bool withActive);
  void Finish();

  std::map<std::string, bool, std::less<>> bools_;
  std::vector<Blend> blends_;
  float elapsed_ = 0;
  float alpha_ = 1;
  bool deactivateAtEnd_ = false;
};
