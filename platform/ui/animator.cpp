/*
 * Turns changes of boolean parameters into blends of the object's properties. SetBool looks up the
 * state for the new value and either applies it at once with Snap or records a from and to pair
 * per track. Update moves those pairs along with game time, and Finish writes their end values.
 * Current and Apply are the reading and writing side of the same properties and must treat each
 * one alike.
 */
#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"

REGISTER_CLASS(AnimatorTrack);
REGISTER_CLASS(AnimatorState);
REGISTER_CLASS(Animator);

bool Animator::HasParameter(std::string_view parameter) const {
  return std::find(parameters.begin(), parameters.end(), parameter) != parameters.end();
}

bool Animator::GetBool(std::string_view parameter) const {
  // The map's std::less<> lets it be searched by string_view without building a string.
  auto it = bools_.find(parameter);
  return it != bools_.end() && it->second;
}

// Walks from the object up to its root: an alpha of 0.5 on the object and 0.5 on its parent gives
// 0.25.
float Animator::DrawnAlpha(const GameObject& object) {
  float alpha = 1;
  for (const GameObject* up = &object; up; up = up->parent())
    for (const auto& component : up->components())
      if (auto* animator = dynamic_cast<const Animator*>(component.get()))
        alpha *= animator->alpha();
  return alpha;
}

// When several states share the parameter and value, the first in the list wins.
const AnimatorState* Animator::StateFor(std::string_view parameter, bool value) const {
  for (const AnimatorState& state : states)
    if (state.parameter == parameter && state.value == value) return &state;
  return nullptr;
}

Vector3 Animator::Current(AnimatedProperty property) const {
  const GameObject& object = *gameObject();
  switch (property) {
    case AnimatedProperty::Position:
      if (auto* rect = object.GetComponent<RectTransform>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
      return object.transform.localPosition();
    case AnimatedProperty::Scale:
      return object.transform.localScale();
    case AnimatedProperty::Rotation:
      return object.transform.localEulerAngles();
    case AnimatedProperty::Alpha:
      // Alpha and active are single numbers carried in x; Apply reads only x for them.
      return {alpha_, 0, 0};
    case AnimatedProperty::Active:
      return {object.activeSelf() ? 1.0f : 0.0f, 0, 0};
  }
  return {};
}

void Animator::Apply(AnimatedProperty property, Vector3 value) {
  GameObject& object = *gameObject();
  switch (property) {
    case AnimatedProperty::Position:
      // A UI object is placed by anchoredPosition, so z is dropped here just as Current reports it
      // as 0.
      if (auto* rect = object.GetComponent<RectTransform>())
        rect->anchoredPosition = {value.x, value.y};
      else
        object.transform.SetLocalPosition(value);
      break;
    case AnimatedProperty::Scale:
      object.transform.SetLocalScale(value);
      break;
    case AnimatedProperty::Rotation:
      object.transform.SetLocalEulerAngles(value);
      break;
    case AnimatedProperty::Alpha:
      alpha_ = std::clamp(value.x, 0.0f, 1.0f);
      break;
    case AnimatedProperty::Active:
      object.SetActive(value.x != 0);
      break;
  }
}

// Without withActive only the look is applied, so the object's active switch is left alone.
void Animator::Snap(const AnimatorState& state, bool withActive) {
  for (const AnimatorTrack& track : state.tracks)
    if (withActive || track.property != AnimatedProperty::Active)
      Apply(track.property, track.value);
}

void Animator::SetBool(std::string_view parameter, bool value) {
  if (!HasParameter(parameter)) {
    Debug::LogWarning("Animator on \"" + gameObject()->Path() + "\": parameter \"" +
                      std::string(parameter) + "\" does not exist");
    return;
  }
  // A parameter never set reads as false, so a first SetBool to false is stored but applies no
  // state.
  bool old = GetBool(parameter);
  bools_.insert_or_assign(std::string(parameter), value);
  if (old == value) return;
  const AnimatorState* target = StateFor(parameter, value);
  if (!target) return;

  bool switchesOn = false, switchesOff = false;
  for (const AnimatorTrack& track : target->tracks)
    if (track.property == AnimatedProperty::Active)
      (track.value.x != 0 ? switchesOn : switchesOff) = true;
  GameObject& object = *gameObject();
  bool parentShown = !object.parent() || object.parent()->activeInHierarchy();
  // A hidden object still blends when the state switches it on and its parent is shown. In the
  // other hidden cases any blend under way is finished first, or Update would later write its old
  // targets over the new state.
  if (!object.activeInHierarchy() && !(switchesOn && parentShown)) {
    // Nothing draws the blend: the object simply is in its new state.
    Finish();
    Snap(*target, true);
    return;
  }
  if (!object.activeInHierarchy()) {
    // Coming on screen: start from the look of the state it leaves, so the move is seen.
    Finish();
    if (const AnimatorState* leaving = StateFor(parameter, old)) Snap(*leaving, false);
  }
  // A blend under way is dropped where it stands. The new one starts from the current values, so
  // reversing halfway does not jump.
  blends_.clear();
  for (const AnimatorTrack& track : target->tracks)
    if (track.property != AnimatedProperty::Active)
      blends_.push_back({track.property, Current(track.property), track.value});
  elapsed_ = 0;
  deactivateAtEnd_ = switchesOff;
  if (switchesOn) object.SetActive(true);
  // Without a duration there is nothing to blend over, so the end values are written now instead
  // of at the next Update.
  if (duration <= 0) Finish();
}

void Animator::Update() {
  if (blends_.empty()) return;
  elapsed_ += Time::deltaTime;
  if (elapsed_ >= duration) {
    Finish();
    return;
  }
  // With the default duration and ease, 0.175 s of 0.35 s gives t = 0.5, eased to 0.875.
  float t = Ease(easeType, elapsed_ / duration);
  for (const Blend& blend : blends_) {
    // Blending the angles one by one from 350 to 10 degrees would pass through 180, so rotations
    // are blended as quaternions.
    if (blend.property == AnimatedProperty::Rotation) {
      gameObject()->transform.SetLocalRotation(
          Quaternion::Slerp(Quaternion::Euler(blend.from), Quaternion::Euler(blend.to), t));
      continue;
    }
    Apply(blend.property, Vector3::Lerp(blend.from, blend.to, t));
  }
}

void Animator::Finish() {
  // The list is emptied and the flag cleared before SetActive runs, so code it sets off finds no
  // blend in progress. The end values are written before the object is switched off.
  std::vector<Blend> ending = std::move(blends_);
  blends_.clear();
  for (const Blend& blend : ending) Apply(blend.property, blend.to);
  if (deactivateAtEnd_) {
    deactivateAtEnd_ = false;
    gameObject()->SetActive(false);
  }
}
