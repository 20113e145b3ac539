/*
 * Forwards a component's identity questions to its game object and its routines to the scheduler,
 * and tells the world when the enabled flag flips. The accessors dereference gameObject_, which is
 * null until GameObject::Attach sets it, so a component's constructor must not call them. Invoke
 * goes through StartCoroutine and is refused under the same conditions.
 */
#include "platform/object/component.h"

#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

REGISTER_CLASS(Component);

Transform& Component::transform() const {
  return gameObject_->transform;
}
const std::string& Component::name() const {
  return gameObject_->name;
}
const std::string& Component::tag() const {
  return gameObject_->tag;
}
bool Component::CompareTag(std::string_view other) const {
  return gameObject_->tag == other;
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  World::OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Looks at the object, not at enabled_: a disabled component on an active object can still start
  // routines.
  if (!gameObject_->activeInHierarchy() || destroying_) {
    Debug::LogWarning("routine not started: " + gameObject_->name + "/" + GetClassInfo().name +
                      " is inactive");
    return {};
  }
  return Scheduler::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  Scheduler::Stop(handle);
}

void Component::StopAllCoroutines() {
  Scheduler::StopAll(this);
}

namespace {
// Takes the action by value: a coroutine keeps its parameters in its own frame, so the callable
// outlives the wait.
Routine DelayedCall(std::function<void()> action, double delay) {
  co_await Seconds{delay};
  action();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> action, double delay) {
  return StartCoroutine(DelayedCall(std::move(action), delay));
}
