#pragma once
// Ready-made scene objects: a node with a mesh filter, a mesh renderer and a matching collider.
// The cube is a unit cube centred on the node; its mesh is one per runtime, shared by every cube.

#include <string>

#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

class Mesh;

enum class PrimitiveType { Cube };

class Primitives {
 public:
  static Ref<Scenode> Create(PrimitiveType type, std::string name = "Cube", Scenode* parent = nullptr);
  // The runtime's shared unit-cube mesh (24 vertices with face normals, 12 triangles).
  static Ref<Mesh> CubeMesh();
};

}  // namespace vg::engine
