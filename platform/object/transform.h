// Position, rotation and scale relative to the parent object.
#pragma once

#include "platform/object/math.h"

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  void Translate(Vector3 delta) { localPosition += delta; }
  void Rotate(Vector3 eulerDegrees) {
    localRotation = localRotation * Quaternion::Euler(eulerDegrees);
  }
  void LookAt(Vector3 worldTarget);

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  GameObject* owner_;
};
