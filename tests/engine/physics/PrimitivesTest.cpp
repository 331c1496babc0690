// Ready-made primitives: the cube's parts, its shared unit mesh and its collider's box.
#include "engine/physics/Primitives.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Vector3;

class PrimitivesTest : public EngineTest {};

TEST_F(PrimitivesTest, ACubeHasAFilterARendererAndABoxColliderOverOneSharedUnitMesh) {
  engine::Ref<engine::Scenode> a = engine::Primitives::Create(engine::PrimitiveType::Cube, "DefaultObstacle");
  engine::Ref<engine::Scenode> b = engine::Primitives::Create(engine::PrimitiveType::Cube);
  EXPECT_EQ(a->GetName(), "DefaultObstacle");
  EXPECT_EQ(b->GetName(), "Cube");
  auto* filter = a->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  EXPECT_NE(a->GetComponent<engine::MeshRenderer>(), nullptr);
  auto* box = a->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), Vector3(1, 1, 1));
  // The pointers are compared, not the contents: both cubes refer to one mesh object, so a change
  // made through either filter would show in both.
  EXPECT_EQ(filter->sharedMesh(), b->GetComponent<engine::MeshFilter>()->sharedMesh());

  const engine::Mesh& mesh = *filter->sharedMesh();
  // Six faces with four corners of their own make 24 vertices, where shared corners would make 8.
  // Two triangles per face make 12 triangles, or 36 indices.
  EXPECT_EQ(mesh.vertexCount(), 24);
  EXPECT_EQ(mesh.GetTriangles(0).size(), 36u);
  // With each coordinate at plus or minus 0.5 the mesh is one unit wide and centred on its node,
  // which matches the collider's size.
  for (const Vector3& v : mesh.vertices()) {
    EXPECT_FLOAT_EQ(std::fabs(v.x), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(v.y), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(v.z), 0.5f);
  }
  a->SetPosition(Vector3(0, 0, 5));
  // The cube was moved after its collider was created, so the physics world needs the new place
  // before the cast. The face is then at 5 - 0.5 = 4.5.
  engine::Physics::SyncTransforms();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f) << "the collider matches the mesh";
}

}  // namespace
}  // namespace vg::test
