/*
 * Builds primitive nodes around a cube mesh that is made on first request and then kept in a
 * runtime extension. Create makes the node and hangs the components on it, taking the mesh from
 * CubeMesh, which calls MakeCube when no living mesh is kept.
 */
#include "engine/physics/Primitives.h"

#include <array>

#include "engine/loop/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace vg::engine {

namespace {

struct PrimitiveMeshes final : RuntimeExtension {
  explicit PrimitiveMeshes(Runtime&) {}
  Ref<Mesh> cube;
};

Ref<Mesh> MakeCube() {
  Ref<Mesh> mesh = Object::Create<Mesh>();
  mesh->SetName("Cube");
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<int> triangles;
  // Per face: its normal and two in-plane axes, so the four corners wind outward.
  const std::array<std::array<Vector3, 3>, 6> faces = {{
      {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)},
      {Vector3(-1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)},
      {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
      {Vector3(0, -1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)},
      {Vector3(0, 0, 1), Vector3(-1, 0, 0), Vector3(0, 1, 0)},
      {Vector3(0, 0, -1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
  }};
  for (const auto& [n, u, v] : faces) {
    const int base = static_cast<int>(vertices.size());
    // The corner order makes the cross product of a triangle's first two edges point along the
    // face normal; changing it turns the faces inside out.
    for (const auto& [su, sv] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
      // Each term is -1 or 1 before halving, so the first corner of the +X face is (0.5, -0.5,
      // -0.5).
      vertices.push_back((n + u * static_cast<float>(su) + v * static_cast<float>(sv)) * 0.5f);
      // Faces do not share corners, because a corner needs a different normal on each of its three
      // faces.
      normals.push_back(n);
    }
    // Two triangles share the diagonal from the first to the third corner; the second face, with
    // base 4, adds 4, 5, 6 and 4, 6, 7.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetTriangles(triangles);
  return mesh;
}

}  // namespace

Ref<Mesh> Primitives::CubeMesh() {
  PrimitiveMeshes& meshes = Runtime::Current().Extension<PrimitiveMeshes>();
  // Also covers a kept mesh that has since been destroyed: the next request makes a new one.
  if (!meshes.cube.IsAlive()) meshes.cube = MakeCube();
  return meshes.cube;
}

Ref<Scenode> Primitives::Create(PrimitiveType type, std::string name, Scenode* parent) {
  Ref<Scenode> node = Scenode::Create(std::move(name), parent);
  switch (type) {
    case PrimitiveType::Cube:
      node->AddComponent<MeshFilter>()->SetSharedMesh(CubeMesh());
      node->AddComponent<MeshRenderer>();
      node->AddComponent<BoxCollider>();
      break;
  }
  return node;
}

}  // namespace vg::engine
