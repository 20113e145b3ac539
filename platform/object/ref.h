// Ref<T>: a weak handle to an object or component; empty once its target is destroyed.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "platform/object/object.h"

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      slot_ = static_cast<const Object*>(target)->slot();
      generation_ = static_cast<const Object*>(target)->generation();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(object()); }
  // The target as an Object. It needs no complete T, so a class can describe a reference field
  // to a class it only declares (the layer above it defines that one).
  Object* object() const { return Object::Resolve(slot_, generation_); }
  T* operator->() const {
    T* target = get();
    assert(target && "dereferencing an empty Ref: its target was destroyed or never set");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  uint32_t slot_ = UINT32_MAX;
  uint32_t generation_ = 0;
};
