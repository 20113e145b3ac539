// What an object looks like: a mesh of a built-in kind and a material. Renderers share a
// material until one asks for its own copy (material()), as scrolling textures do.
#pragma once

#include <memory>
#include <string>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

struct Material {
  RECORD(Material);
  Color color;
  std::string texture;  // a texture name the backend knows; empty: plain colour
  Vector2 mainTextureOffset;
  Vector2 mainTextureScale{1, 1};

  static void Describe(auto& c) {
    c.Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("mainTextureOffset", &Material::mainTextureOffset)
        .Field("mainTextureScale", &Material::mainTextureScale);
  }
};

enum class MeshKind { Box, Ramp, Sphere, Cylinder, Capsule, Plane, Tree, Rock, Quad };
DECLARE_ENUM_NAMES(MeshKind, {{MeshKind::Box, "Box"},
                              {MeshKind::Ramp, "Ramp"},
                              {MeshKind::Sphere, "Sphere"},
                              {MeshKind::Cylinder, "Cylinder"},
                              {MeshKind::Capsule, "Capsule"},
                              {MeshKind::Plane, "Plane"},
                              {MeshKind::Tree, "Tree"},
                              {MeshKind::Rock, "Rock"},
                              {MeshKind::Quad, "Quad"}});

class Renderer : public Component {
  COMPONENT(Renderer)
 public:
  // The material shared with other renderers (a fresh default one when none was given).
  std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();

  // This renderer's own material: copied from the shared one on first use, then kept.
  Material& material();
  // What the backend draws with.
  const Material& drawnMaterial() const { return own_ ? *own_ : *sharedMaterial; }

  template <class T>
  static void DescribeRenderer(ClassBuilder<T>& c) {
    c.EnabledProperty();
  }
  static void Describe(auto& c) { DescribeRenderer(c); }

 private:
  std::unique_ptr<Material> own_;
};

class MeshRenderer : public Renderer {
  COMPONENT(MeshRenderer)
 public:
  MeshKind mesh = MeshKind::Box;

  static void Describe(auto& c) {
    DescribeRenderer(c);
    c.Field("mesh", &MeshRenderer::mesh);
  }
};
