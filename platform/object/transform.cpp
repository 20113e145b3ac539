#include "platform/object/transform.h"

#include "platform/object/game_object.h"

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform : nullptr;
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  Transform* p = parent();
  localRotation = p ? p->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 inParent = localRotation * Vector3::Scale(local, localScale) + localPosition;
  Transform* p = parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* p = parent();
  Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  Vector3 unrotated = localRotation.Inverse() * (inParent - localPosition);
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return {unrotated.x / safe(localScale.x), unrotated.y / safe(localScale.y),
          unrotated.z / safe(localScale.z)};
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::LookAt(Vector3 worldTarget) {
  SetRotation(Quaternion::LookRotation(worldTarget - position()));
}
