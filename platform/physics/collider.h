// Colliders: the shapes physics knows. A trigger collider reports OnTriggerEnter/Stay/Exit to the
// components of both objects; the tag is the object's. See physics.h for which pairs count.
#pragma once

#include "platform/object/game_object.h"
#include "platform/physics/shape.h"
#include "platform/reflect/describe.h"

class Collider : public Component {
  COMPONENT(Collider)
 public:
  // Both are kept behind setters: the physics step reads them from its own registry, beside
  // the other colliders', rather than from each collider, and the setters keep that in step.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  // A collider that moves with game code (a thrown object, an enemy): it touches triggers.
  // Static ones never meet each other; a character controller always moves.
  bool dynamic() const { return dynamic_; }
  void SetDynamic(bool on);

  virtual Shape WorldShape() const = 0;
  virtual bool Moves() const { return dynamic_; }

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

  template <class T>
  static void DescribeCollider(ClassBuilder<T>& c) {
    c.EnabledProperty();
    c.Field("isTrigger", &T::isTrigger, &T::SetIsTrigger)
        .Field("dynamic", &T::dynamic, &T::SetDynamic);
  }
  static void Describe(auto& c) { DescribeCollider(c); }

 private:
  friend class Physics;
  friend struct PhysicsAccess;
  // Kept by Physics: the place in its registry (-1 when not registered), the order of
  // registration (which orders reports) and how many touching pairs it is in.
  int registryIndex_ = -1;
  uint32_t sequence_ = 0;
  int touching_ = 0;
  bool isTrigger_ = false, dynamic_ = false;
};

class BoxCollider : public Collider {
  COMPONENT(BoxCollider)
 public:
  Vector3 center;
  Vector3 size = Vector3::one();

  Shape WorldShape() const override;

  static void Describe(auto& c) {
    DescribeCollider(c);
    c.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
  }
};

class SphereCollider : public Collider {
  COMPONENT(SphereCollider)
 public:
  Vector3 center;
  float radius = 0.5f;

  Shape WorldShape() const override;

  static void Describe(auto& c) {
    DescribeCollider(c);
    c.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
  }
};
