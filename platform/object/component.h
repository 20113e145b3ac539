// Component: behaviour attached to a GameObject. The lifecycle hooks and their order are
// defined here and nowhere else:
//   Awake      once, when the object is first active in the hierarchy (after a template or
//              scene finished building, so references set by the builder are in place)
//   OnEnable   right after Awake, and every time the component becomes active and enabled
//   Start      once, at the start of the first frame phase in which the component is active
//              and enabled, before its first Update
//   FixedUpdate on every fixed step (0.02 s of scaled time), before Update
//   Update     once a frame; then routines resume; then LateUpdate
//   OnDisable  every time it stops being active and enabled, and before OnDestroy
//   OnDestroy  once, when the object or component is destroyed (end of frame)
//   OnTriggerEnter/Stay/Exit on fixed steps, for trigger volumes touching another collider
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/object.h"
#include "platform/object/ref.h"
#include "platform/reflect/describe.h"
#include "platform/routine/routine.h"

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  static constexpr std::string_view kClassName = "Component";
  virtual const ClassInfo& GetClassInfo() const { return ClassOf<Component>(); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren() const;

  // Refused with a message (empty handle) when the object is inactive.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Calls `action` after `delay` seconds of scaled time, unless the object is deactivated first.
  RoutineHandle Invoke(std::function<void()> action, double delay);

 private:
  friend class GameObject;
  friend class World;
  friend struct ComponentAccess;
  friend struct RoutineOwners;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNow_ = false;  // OnEnable ran and OnDisable has not
  bool destroying_ = false;
  // Which per-frame hooks the class overrides, so the frame loop only visits those.
  bool hasUpdate_ = false;
  bool hasFixedUpdate_ = false;
  bool hasLateUpdate_ = false;
  int updateIndex_ = -1;
  int fixedIndex_ = -1;
  int lateIndex_ = -1;
  int startIndex_ = -1;
  // Its routines' list, newest first and last, kept by the scheduler.
  uint32_t firstRoutine_ = UINT32_MAX;
  uint32_t lastRoutine_ = UINT32_MAX;
};

// Gives a component class its name and its field table, built where REGISTER_CLASS names it; a
// class never registered (a test's own) needs class_info.h where used. Put it in the class body.
#define COMPONENT(T)                                 \
 public:                                             \
  static constexpr std::string_view kClassName = #T; \
  const ClassInfo& GetClassInfo() const override {   \
    return ClassOf<T>();                             \
  }
