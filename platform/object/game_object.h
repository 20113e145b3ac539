// GameObject: a named node in the scene tree with a tag, an active flag, a transform and
// components. Active in hierarchy = active self and every ancestor active.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/object/transform.h"

enum class Inactive { Exclude, Include };

class GameObject final : public Object {
 public:
  static constexpr std::string_view kClassName = "GameObject";

  // Creates an object in the world (a root when parent is null). While a template or a scene
  // is being built its components are woken once the build is done.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{this};

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(std::string_view other) const { return tag == other; }

  GameObject* parent() const { return parent_; }
  const OwnedList<GameObject>& children() const { return children_; }
  // Moves this object under a new parent (null: to the root), keeping its local transform.
  void SetParent(GameObject* newParent);
  // Finds a descendant by name or by a relative path "Child/Grandchild" (inactive ones too).
  GameObject* FindChild(std::string_view nameOrPath) const;
  std::string Path() const;
  bool IsPersistent() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(Inactive inactive = Inactive::Exclude) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Exclude) const;
  Component* GetComponent(std::string_view className) const;
  const OwnedList<Component>& components() const { return components_; }

  // Calls the operation `message` (taking no arguments) on every component whose class declares
  // it. Returns how many received it.
  int SendMessage(std::string_view message);

  // Searches every loaded object, inactive ones too, by exact name or by path "Parent/Child".
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Called for every component as it is added, before it is woken: the editor values from the
  // configuration are applied here.
  static inline std::function<void(Component&)> onAttach;

 private:
  friend class World;
  friend void DontDestroyOnLoad(GameObject* object);
  explicit GameObject(std::string objectName);
  Component* Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasFixed,
                    bool hasLate);
  // Hands over the ownership of one of its children (null if it is not one).
  std::unique_ptr<GameObject> DetachChild(GameObject* child);

  OwnedList<GameObject> children_;
  // Whether it is active, its parent and its components lie side by side at its end, often in
  // one cache line: switching a component off reads the first two, a report sent to the object
  // all three, and over a large scene each line read comes from memory.
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  OwnedList<Component> components_;
};

void Destroy(Object* target, double delay = 0);
void DestroyImmediate(Object* target);
void DontDestroyOnLoad(GameObject* object);
// Sets the object behind a handle active or inactive; an empty handle is left alone, so scene
// fields that a level does not wire need no check at every use.
inline void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* target = object.get()) target->SetActive(active);
}

// Whether class T overrides a per-frame hook, so only those components join the frame lists.
#define ENGINE_OVERRIDES(T, Hook) (!std::is_same_v<decltype(&T::Hook), decltype(&Component::Hook)>)

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  Attach(std::move(component), ENGINE_OVERRIDES(T, Update), ENGINE_OVERRIDES(T, FixedUpdate),
         ENGINE_OVERRIDES(T, LateUpdate));
  return raw;
}

// dynamic_cast<T*> with each answer remembered per class of component: lookups ask the same
// questions on every frame, and a cast that fails walks the class tree comparing names. The
// answers sit in a small table hashed on the class: a level's objects hold a few dozen classes,
// more than a short list kept by turns would hold, which then missed on nearly every lookup.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T> && std::is_convertible_v<T*, Component*>) {
    struct Answer {
      const std::type_info* type = nullptr;
      bool is = false;
    };
    constexpr unsigned kSlots = 32, kProbes = 4;
    static thread_local Answer answers[kSlots];
    const std::type_info* type = &typeid(*c);
    const auto home = static_cast<unsigned>(
        (reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 59);  // 5 bits: 0 to 31
    Answer* slot = &answers[home];
    for (unsigned i = 0; i < kProbes; ++i) {
      Answer& a = answers[(home + i) % kSlots];
      if (a.type == type) return a.is ? static_cast<T*>(c) : nullptr;
      if (!a.type) {
        slot = &a;
        break;
      }
    }
    T* typed = dynamic_cast<T*>(c);
    *slot = {type, typed != nullptr};
    return typed;
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* typed = ComponentCast<T>(c.get())) return typed;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(Inactive inactive) const {
  if (inactive == Inactive::Exclude && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const auto& child : children_) {
    if (T* found = child->GetComponentInChildren<T>(inactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(Inactive inactive) const {
  std::vector<T*> found;
  auto visit = [&](const GameObject* object, auto& self) -> void {
    if (inactive == Inactive::Exclude && !object->activeInHierarchy()) return;
    for (const auto& c : object->components_) {
      if (c->destroying_) continue;
      if (auto* typed = ComponentCast<T>(c.get())) found.push_back(typed);
    }
    for (const auto& child : object->children_) self(child.get(), self);
  };
  visit(this, visit);
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren() const {
  return gameObject_->GetComponentInChildren<T>();
}
