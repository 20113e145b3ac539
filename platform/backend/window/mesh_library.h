// The built-in meshes as triangles: each kind fits the unit cube centred on the origin (a plane
// and a quad are flat), so a renderer's scale is its size in metres.
#pragma once

#include <vector>

#include "platform/object/math.h"
#include "platform/render/renderer.h"

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

// Triangles, three vertices each, wound counter-clockwise seen from outside.
std::vector<MeshVertex> BuildMesh(MeshKind kind);
