// Position, rotation and scale relative to the parent object.
#pragma once

#include <cstdint>

#include "platform/object/math.h"

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner), version_(nextVersion_) {}

  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 local) {
    localPosition_ = local;
    Changed();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion local) {
    localRotation_ = local;
    Changed();
  }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(Vector3 local) {
    localScale_ = local;
    Changed();
  }

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }
  void Rotate(Vector3 eulerDegrees) {
    SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
  }
  void LookAt(Vector3 worldTarget);

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // A stamp of the world pose: it moves on whenever this transform or any of its ancestors has a
  // local value set or gets a new parent, and stays while none does. Setting the value a
  // transform already has counts as a change: telling it apart would cost every set more than
  // the rare needless refresh it spares. What was worked out from the world pose under one stamp
  // still holds while the stamp is the same, so a cache need not work it out again.
  uint64_t worldVersion() const;

 private:
  friend class GameObject;
  // A change takes the next stamp, newer than any stamp read so far: reading one moves the next
  // past it. So the newest along the parent chain moves on when any transform on it changes,
  // and when the chain itself does (a re-parented transform is stamped anew), while a change
  // costs a plain store: changes between two reads may share a stamp.
  void Changed() { version_ = nextVersion_; }

  GameObject* owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  uint64_t version_;
  // Transforms live on the main thread, as the whole scene does.
  static inline uint64_t nextVersion_ = 1;
};
