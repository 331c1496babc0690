// The mesh's attribute rules (lengths, index ranges, clearing), and its normals and bounds maths.

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Feeds a mesh fitting and unfitting data and checks what it keeps. Positions set the vertex
// count, which the other per-vertex arrays must match and triangle indices must stay below, so
// positions go in first. Data that does not fit is refused whole: the mesh stays as it was, and
// several tests look for the message in the captured log. Once triangles exist the positions
// cannot shrink below what they use, until Clear removes both.
class MeshTest : public test::EngineTest {
 protected:
  // A unit square at z = 0, cut into two triangles along the diagonal from vertex 0 to vertex 2.
  // The positions come before the triangles because the indices are checked against them.
  Ref<Mesh> QuadMesh() {
    Ref<Mesh> mesh = Object::Create<Mesh>();
    const std::vector<Vector3> v{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    mesh->SetVertices(v);
    const std::vector<int> t{0, 1, 2, 2, 3, 0};
    mesh->SetTriangles(t, 0);
    return mesh;
  }
};

TEST_F(MeshTest, AttributesOfTheWrongLengthAreRefusedAndTheMeshStaysAsItWas) {
  Ref<Mesh> mesh = QuadMesh();
  // The quad has four vertices, so arrays of 3, 5 and 2 cover both too short and too long.
  const std::vector<Vector3> threeNormals(3, Vector3(0, 0, -1));
  const std::vector<Color32> fiveColours(5, Color32(1, 2, 3, 4));
  const std::vector<Vector2> twoUVs(2);
  mesh->SetNormals(threeNormals);
  mesh->SetColors(fiveColours);
  mesh->SetUVs(1, twoUVs);
  EXPECT_TRUE(mesh->normals().empty());
  EXPECT_TRUE(mesh->colors().empty());
  EXPECT_FALSE(mesh->HasVertexAttribute(1));
  // One message for each of the three refused calls.
  EXPECT_EQ(logs->Count("is out of bounds. The supplied array needs to be the same size"), 3);

  // Indices naming vertices the mesh lacks, and an index count that is no triangle list.
  const std::vector<int> outOfRange{0, 1, 4};
  const std::vector<int> notTriangles{0, 1};
  // Index 4 is one past the last vertex, 3; two indices form no whole triangle; and sub-mesh 1
  // does not exist while the count is 1. After all three the quad's own list must still be there.
  mesh->SetTriangles(outOfRange, 0);
  mesh->SetTriangles(notTriangles, 0);
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 1);  // only one sub-mesh
  EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2, 2, 3, 0}));

  // Fewer positions than the triangles use.
  mesh->SetVertices(std::vector<Vector3>(3));
  // The quad's triangles use index 3, which three positions would leave without a vertex, so the
  // old four stay.
  EXPECT_EQ(mesh->vertexCount(), 4);
  EXPECT_TRUE(logs->Contains("Mesh.vertices is too small"));
}

TEST_F(MeshTest, UVChannelsKeepTheirComponentsAndColoursConvertBothWays) {
  Ref<Mesh> mesh = QuadMesh();
  const std::vector<Vector4> uv2{{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}, {9, 9, 9, 9}};
  const std::vector<Vector2> uv0{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh->SetUVs(2, uv2);
  mesh->SetUVs(0, uv0);
  std::vector<Vector4> read4;
  mesh->GetUVs(2, read4);
  EXPECT_EQ(read4, uv2);
  // The dimension follows the vector type that was set, so channels of the same mesh can differ:
  // four components here, two in channel 0.
  EXPECT_EQ(mesh->GetUVDimension(2), 4);
  EXPECT_EQ(mesh->GetUVDimension(0), 2);
  EXPECT_EQ(mesh->uv(), uv0);
  EXPECT_FALSE(mesh->HasVertexAttribute(3));

  const std::vector<Color32> colours{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}};
  mesh->SetColors(colours);
  EXPECT_EQ(mesh->colors32(), colours);
  // Bytes are divided by 255, so an alpha of 128 reads as about 0.502.
  EXPECT_EQ(mesh->colors()[1], Color(0, 1, 0, 128.0f / 255.0f));
}

TEST_F(MeshTest, SubMeshesHoldTheirOwnIndices) {
  Ref<Mesh> mesh = QuadMesh();
  // The count has to grow first, because triangles for a sub-mesh beyond it are refused.
  mesh->SetSubMeshCount(2);
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  mesh->SetTriangles(std::vector<int>{2, 3, 0}, 1);
  EXPECT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{2, 3, 0}));
  // Without an index the getter joins the lists of the sub-meshes in order.
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // Lowering the count drops the last sub-mesh together with its indices.
  mesh->SetSubMeshCount(1);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MeshTest, NormalsFollowTheClockwiseFrontFaceAndBoundsHoldEveryPosition) {
  Ref<Mesh> mesh = QuadMesh();
  mesh->RecalculateNormals();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_EQ(mesh->normals().size(), 4u);
  // Clockwise as seen from -Z: the face looks at -Z.
  for (const Vector3& n : mesh->normals()) EXPECT_EQ(n, Vector3(0, 0, -1));

  // A bent strip: the shared edge's vertices average the two faces' normals.
  Ref<Mesh> bent = Object::Create<Mesh>();
  // Triangle 0, 1, 2 has edges (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1).
  // Triangle 0, 3, 1 gives (1, 0, 0) the same way. Vertices 0 and 1 lie on both: the sum (1, 0,
  // -1) normalised is (s, 0, -s), with s about 0.707. Vertices 2 and 3 keep the normal of their
  // single face.
  bent->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}});
  bent->SetTriangles(std::vector<int>{0, 1, 2, 0, 3, 1}, 0);
  bent->RecalculateNormals();
  const float s = 1.0f / std::sqrt(2.0f);
  EXPECT_EQ(bent->normals()[0], Vector3(s, 0, -s));
  EXPECT_EQ(bent->normals()[2], Vector3(0, 0, -1));
  EXPECT_EQ(bent->normals()[3], Vector3(1, 0, 0));

  // Still four positions, so the triangles stay valid. The extremes come from different vertices:
  // x = -2 from the first, y = 3 from the second, z = -4 from the third.
  mesh->SetVertices(std::vector<Vector3>{{-2, 0, 1}, {0, 3, 1}, {1, 1, -4}, {0, 0, 0}});
  mesh->RecalculateBounds();
  EXPECT_EQ(mesh->bounds().min(), Vector3(-2, 0, -4));
  EXPECT_EQ(mesh->bounds().max(), Vector3(1, 3, 1));
}

TEST_F(MeshTest, ClearEmptiesEverythingAndTheMeshFillsAgain) {
  Ref<Mesh> mesh = QuadMesh();
  // Raised to 3 so that the return to a single sub-mesh after Clear can be seen.
  mesh->SetSubMeshCount(3);
  mesh->RecalculateNormals();
  mesh->SetBoneWeights(std::vector<BoneWeight>(4));
  const auto before = mesh->version();
  mesh->Clear();
  // Clearing counts as a change, so code comparing versions notices it; only the growth is
  // checked, not its size.
  EXPECT_GT(mesh->version(), before);
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_EQ(mesh->subMeshCount(), 1);
  EXPECT_TRUE(mesh->triangles().empty());
  EXPECT_TRUE(mesh->normals().empty());
  EXPECT_TRUE(mesh->boneWeights().empty());
  EXPECT_EQ(mesh->bounds(), Bounds());
  // Fewer vertices than before are fine once the indices are gone.
  mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh->SetTriangles(std::vector<int>{0, 2, 1}, 0);
  EXPECT_EQ(mesh->vertexCount(), 3);
  EXPECT_TRUE(logs->Messages(LogType::Error).empty());
}

TEST_F(MeshTest, SixteenBitIndicesLimitTheVertexCount) {
  Ref<Mesh> mesh = Object::Create<Mesh>();
  // One vertex above the 16-bit limit. The array is refused whole, not cut to fit, so the count
  // stays 0 until the format is widened.
  std::vector<Vector3> many(Mesh::kMaxVerticesUInt16 + 1);
  mesh->SetVertices(many);
  EXPECT_EQ(mesh->vertexCount(), 0);
  mesh->SetIndexFormat(IndexFormat::UInt32);
  mesh->SetVertices(many);
  EXPECT_EQ(mesh->vertexCount(), Mesh::kMaxVerticesUInt16 + 1);
  // Narrowing is refused while the mesh holds more vertices than 16-bit indices allow, so the
  // format stays at 32 bits.
  mesh->SetIndexFormat(IndexFormat::UInt16);
  EXPECT_EQ(mesh->indexFormat(), IndexFormat::UInt32);
}

}  // namespace
}  // namespace vg::engine
