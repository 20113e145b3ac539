/*
 * Works out the world pose from local values by walking up the parent chain on every call; no
 * world value is stored. World setters convert into the parent's space and then go through the
 * local setters, so each change is stamped there.
 */
#include "platform/object/transform.h"

#include <algorithm>

#include "platform/object/game_object.h"

uint64_t Transform::worldVersion() const {
  uint64_t newest = version_;
  for (const GameObject* o = owner_->parent(); o; o = o->parent())
    newest = std::max(newest, o->transform.version_);
  // The next change must get a stamp above the one returned: reading 5 while the next is 5 moves
  // the next to 6.
  if (nextVersion_ <= newest) nextVersion_ = newest + 1;
  return newest;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform : nullptr;
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse has to multiply from the left.
  SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 inParent = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
  Transform* p = parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* p = parent();
  Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: position, rotation, then scale. A zero scale divides
  // by 1, which keeps the result finite.
  Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return {unrotated.x / safe(localScale_.x), unrotated.y / safe(localScale_.y),
          unrotated.z / safe(localScale_.z)};
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::LookAt(Vector3 worldTarget) {
  SetRotation(Quaternion::LookRotation(worldTarget - position()));
}
