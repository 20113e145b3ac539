/*
 * Checks the vertex lists that BuildMesh returns, kind by kind, without opening a window. The
 * first test holds every listed kind to whole triangles, unit-length normals and a cube of side 1
 * about the origin. The others rely on that and test what only some kinds promise: their extent,
 * outward normals or a flat plane.
 */
#include "platform/backend/window/mesh_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Written out by hand, so a new kind goes untested until it is added here.
const MeshKind kAllKinds[] = {MeshKind::Box,      MeshKind::Ramp,    MeshKind::Sphere,
                              MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Plane,
                              MeshKind::Tree,     MeshKind::Rock,    MeshKind::Quad};

TEST(BuildMesh, GivesEveryKindWholeTrianglesInsideTheUnitCube) {
  for (MeshKind kind : kAllKinds) {
    std::vector<MeshVertex> mesh = BuildMesh(kind);
    ASSERT_FALSE(mesh.empty()) << EnumName(kind);
    EXPECT_EQ(mesh.size() % 3, 0u) << EnumName(kind);
    for (const MeshVertex& v : mesh) {
      for (float c : {v.position.x, v.position.y, v.position.z})
        EXPECT_LE(std::abs(c), 0.5f + 1e-4f) << EnumName(kind);
      EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-3f) << EnumName(kind);
    }
  }
}

TEST(BuildMesh, SolidKindsFillTheUnitCubeToItsFaces) {
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule}) {
    // Each starts beyond the opposite face, so the first vertex replaces it and an empty mesh
    // fails.
    float top = -1, bottom = 1, right = -1;
    for (const MeshVertex& v : BuildMesh(kind)) {
      top = std::max(top, v.position.y);
      bottom = std::min(bottom, v.position.y);
      right = std::max(right, v.position.x);
    }
    EXPECT_NEAR(top, 0.5f, 1e-4f) << EnumName(kind);
    EXPECT_NEAR(bottom, -0.5f, 1e-4f) << EnumName(kind);
    // Looser than the height: a round side whose nearest vertex lies 16 degrees off the x axis
    // reaches 0.5 * cos 16 = 0.481 and passes.
    EXPECT_NEAR(right, 0.5f, 0.02f) << EnumName(kind);
  }
}

TEST(BuildMesh, ConvexKindsFaceOutwards) {
  // Lighting reads the normals: one turned inward shows a lit face as dark.
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Ramp}) {
    std::vector<MeshVertex> mesh = BuildMesh(kind);
    for (size_t i = 0; i < mesh.size(); i += 3) {
      Vector3 centre = (mesh[i].position + mesh[i + 1].position + mesh[i + 2].position) / 3;
      // The ramp's centroid is off the origin; measure from a point inside it.
      Vector3 inside = kind == MeshKind::Ramp ? Vector3{0, -0.2f, -0.2f} : Vector3{};
      // In a convex solid an inner point lies behind every face, so the sign alone tells outward
      // from inward.
      EXPECT_GT(Vector3::Dot(mesh[i].normal, centre - inside), 0)
          << EnumName(kind) << " triangle " << i / 3;
    }
  }
}

TEST(BuildMesh, FlatKindsLieInTheirPlaneAndFaceTheViewer) {
  for (const MeshVertex& v : BuildMesh(MeshKind::Plane)) {
    EXPECT_FLOAT_EQ(v.position.y, 0);
    EXPECT_NEAR(v.normal.y, 1, 1e-5f);  // ground faces up
  }
  for (const MeshVertex& v : BuildMesh(MeshKind::Quad)) {
    EXPECT_FLOAT_EQ(v.position.z, 0);
    EXPECT_NEAR(v.normal.z, -1, 1e-5f);  // towards a camera looking along +z
  }
}

}  // namespace
