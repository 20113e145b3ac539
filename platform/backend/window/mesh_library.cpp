/*
 * Generates the triangle lists of the built-in shapes in code. BuildMesh picks a shape function,
 * which appends to one growing list through Triangle and QuadFace, so a shape can be put together
 * from others: a tree is three cylinders and cones, a capsule a cylinder and a reshaped sphere.
 * Vertices are not shared between triangles, because each triangle carries its own flat normal.
 */
#include "platform/backend/window/mesh_library.h"

#include <cmath>
#include <numbers>

namespace {
using Mesh = std::vector<MeshVertex>;

// One flat-shaded triangle; its normal follows the winding.
void Triangle(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c) {
  // The order a, b, c decides which way the face looks: swapping two corners turns the normal
  // inwards and the face is lit from the wrong side.
  Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
  mesh.push_back({a, normal});
  mesh.push_back({b, normal});
  mesh.push_back({c, normal});
}

void QuadFace(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  // Split along the diagonal a-c, so the corners must go round the edge in order.
  Triangle(mesh, a, b, c);
  Triangle(mesh, a, c, d);
}

void Box(Mesh& mesh) {
  const float h = 0.5f;
  Vector3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                  {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  QuadFace(mesh, p[0], p[3], p[2], p[1]);  // back (-z)
  QuadFace(mesh, p[4], p[5], p[6], p[7]);  // front (+z)
  QuadFace(mesh, p[0], p[4], p[7], p[3]);  // left
  QuadFace(mesh, p[1], p[2], p[6], p[5]);  // right
  QuadFace(mesh, p[3], p[7], p[6], p[2]);  // top
  QuadFace(mesh, p[0], p[1], p[5], p[4]);  // bottom
}

// A wedge: full height at the back (-z), down to the floor at the front (+z).
void Ramp(Mesh& mesh) {
  const float h = 0.5f;
  Vector3 bl{-h, -h, -h}, br{h, -h, -h}, tl{-h, h, -h}, tr{h, h, -h};
  Vector3 fl{-h, -h, h}, fr{h, -h, h};
  QuadFace(mesh, bl, tl, tr, br);
  QuadFace(mesh, tl, fl, fr, tr);
  QuadFace(mesh, bl, br, fr, fl);
  Triangle(mesh, bl, fl, tl);
  Triangle(mesh, br, tr, fr);
}

Vector3 OnSphere(float radius, float theta, float phi) {
  return {radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
          radius * std::sin(theta) * std::sin(phi)};
}

// `radiusAt(theta, phi)` lets rocks bulge unevenly; spheres pass a constant.
template <class RadiusAt>
void Sphere(Mesh& mesh, int rings, int segments, RadiusAt radiusAt) {
  const float pi = std::numbers::pi_v<float>;
  for (int ring = 0; ring < rings; ++ring) {
    float t0 = pi * ring / rings, t1 = pi * (ring + 1) / rings;
    for (int segment = 0; segment < segments; ++segment) {
      float p0 = 2 * pi * segment / segments, p1 = 2 * pi * (segment + 1) / segments;
      // The callback gets ring and segment numbers, not angles. `segment + 1` reaches `segments`,
      // so the callback must give the same value there as for 0, or the seam stays open.
      Vector3 a = OnSphere(radiusAt(ring, segment), t0, p0);
      Vector3 b = OnSphere(radiusAt(ring, segment + 1), t0, p1);
      Vector3 c = OnSphere(radiusAt(ring + 1, segment + 1), t1, p1);
      Vector3 d = OnSphere(radiusAt(ring + 1, segment), t1, p0);
      // With a constant radius, a and b are one point at the top pole, and c and d one at the
      // bottom pole; those triangles would have no area and no normal.
      if (ring > 0) Triangle(mesh, a, b, c);
      if (ring < rings - 1) Triangle(mesh, a, c, d);
    }
  }
}

// An upright cylinder or cone between `bottom` and `top` heights.
void Cylinder(Mesh& mesh, float bottom, float top, float bottomRadius, float topRadius,
              int segments) {
  const float pi = std::numbers::pi_v<float>;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * pi * i / segments, a1 = 2 * pi * (i + 1) / segments;
    Vector3 b0{bottomRadius * std::cos(a0), bottom, bottomRadius * std::sin(a0)};
    Vector3 b1{bottomRadius * std::cos(a1), bottom, bottomRadius * std::sin(a1)};
    Vector3 t0{topRadius * std::cos(a0), top, topRadius * std::sin(a0)};
    Vector3 t1{topRadius * std::cos(a1), top, topRadius * std::sin(a1)};
    // With a top radius of 0 the points t0 and t1 coincide, so the side becomes a single triangle
    // to the tip and there is no top cap.
    if (topRadius > 0) {
      QuadFace(mesh, b0, t0, t1, b1);
      Triangle(mesh, {0, top, 0}, t1, t0);
    } else {
      Triangle(mesh, b0, {0, top, 0}, b1);
    }
    Triangle(mesh, {0, bottom, 0}, b0, b1);
  }
}

// A cylinder of radius 0.5 with a flattened half sphere, `cap` high, on each end; height 1.
void Capsule(Mesh& mesh) {
  const float cap = 0.25f;
  Cylinder(mesh, -0.5f + cap, 0.5f - cap, 0.5f, 0.5f, 16);
  Mesh sphere;
  Sphere(sphere, 8, 16, [](int, int) { return 0.5f; });
  for (MeshVertex v : sphere) {
    float y = v.position.y;
    // Each half is squashed to `cap` and moved out to its end of the cylinder: the pole at 0.5
    // becomes 0.5 * 0.5 + 0.25 = 0.5, so the height stays 1.
    v.position.y = y * (cap / 0.5f) + (y > 0 ? 0.5f - cap : -0.5f + cap);
    mesh.push_back(v);
  }
}

void Tree(Mesh& mesh) {
  Cylinder(mesh, -0.5f, -0.1f, 0.08f, 0.08f, 8);
  // The cones overlap what is below them: this one starts at -0.25, under the trunk's top at -0.1,
  // and the next at 0.05, under this one's tip at 0.2.
  Cylinder(mesh, -0.25f, 0.2f, 0.5f, 0, 10);
  Cylinder(mesh, 0.05f, 0.5f, 0.38f, 0, 10);
}

void Rock(Mesh& mesh) {
  // A fixed bumpy pattern, so every rock is the same shape and the picture is reproducible.
  Sphere(mesh, 5, 7, [](int ring, int segment) {
    // The radius stays within 0.34 to 0.5, inside the unit cube. `% 7` matches the seven segments,
    // so segment 7 equals segment 0 and the seam closes.
    return 0.42f + 0.08f * std::sin(ring * 2.3f + (segment % 7) * 1.7f);
  });
}
}  // namespace

std::vector<MeshVertex> BuildMesh(MeshKind kind) {
  Mesh mesh;
  switch (kind) {
    case MeshKind::Box:
      Box(mesh);
      break;
    case MeshKind::Ramp:
      Ramp(mesh);
      break;
    case MeshKind::Sphere:
      Sphere(mesh, 12, 18, [](int, int) { return 0.5f; });
      break;
    case MeshKind::Cylinder:
      Cylinder(mesh, -0.5f, 0.5f, 0.5f, 0.5f, 18);
      break;
    case MeshKind::Capsule:
      Capsule(mesh);
      break;
    case MeshKind::Plane:
      // Looks up (+y).
      QuadFace(mesh, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
      break;
    case MeshKind::Quad:
      // Looks towards -z, at a viewer who faces +z.
      QuadFace(mesh, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
      break;
    case MeshKind::Tree:
      Tree(mesh);
      break;
    case MeshKind::Rock:
      Rock(mesh);
      break;
  }
  return mesh;
}
