#pragma once
// A mesh: vertex attributes (positions, colours, up to four UV channels, normals, tangents, bone
// weights), index lists per sub-mesh, bind poses and local bounds. The CPU copy is the mesh; no
// GPU upload happens headless.
//
// Attribute arrays other than the positions are either empty or exactly as long as the
// positions. A setter given a wrong length logs an error and leaves the mesh unchanged, as the
// real engine does; so do index lists that name a vertex the mesh does not have. Positions may
// only shrink below what the indices use after the indices have been cleared.
//
// Each change bumps version(), so renderers and colliders that derived data from the mesh can
// tell it is stale.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

// Up to four bones influence one vertex; the weights sum to 1.
struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
};

enum class IndexFormat { UInt16, UInt32 };
enum class MeshTopology { Triangles, Quads, Lines, LineStrip, Points };

class Mesh final : public DataObject {
 public:
  static constexpr int kMaxUVChannels = 4;
  static constexpr int kMaxVerticesUInt16 = 65535;

  // Positions.
  int vertexCount() const { return static_cast<int>(m_Vertices.size()); }
  const std::vector<Vector3>& vertices() const { return m_Vertices; }
  void GetVertices(std::vector<Vector3>& out) const { out.assign(m_Vertices.begin(), m_Vertices.end()); }
  void SetVertices(std::span<const Vector3> vertices);

  // Colours; the 8-bit and the float forms are the same attribute.
  const std::vector<Color>& colors() const { return m_Colors; }
  std::vector<Color32> colors32() const;
  void GetColors(std::vector<Color>& out) const { out.assign(m_Colors.begin(), m_Colors.end()); }
  void GetColors(std::vector<Color32>& out) const;
  void SetColors(std::span<const Color> colors);
  void SetColors(std::span<const Color32> colors);

  // UV channels 0..3, stored with four components; the two-component forms read and write x, y.
  void SetUVs(int channel, std::span<const Vector2> uvs);
  void SetUVs(int channel, std::span<const Vector4> uvs);
  void GetUVs(int channel, std::vector<Vector2>& out) const;
  void GetUVs(int channel, std::vector<Vector4>& out) const;
  // Components the channel was last set with (2 or 4); 0 for an empty channel.
  int GetUVDimension(int channel) const;
  std::vector<Vector2> uv() const;  // channel 0
  bool HasVertexAttribute(int uvChannel) const;

  const std::vector<Vector3>& normals() const { return m_Normals; }
  void GetNormals(std::vector<Vector3>& out) const { out.assign(m_Normals.begin(), m_Normals.end()); }
  void SetNormals(std::span<const Vector3> normals);
  const std::vector<Vector4>& tangents() const { return m_Tangents; }
  void GetTangents(std::vector<Vector4>& out) const { out.assign(m_Tangents.begin(), m_Tangents.end()); }
  void SetTangents(std::span<const Vector4> tangents);

  // Skinning.
  const std::vector<Matrix4x4>& bindposes() const { return m_BindPoses; }
  void SetBindposes(std::span<const Matrix4x4> bindposes);
  const std::vector<BoneWeight>& boneWeights() const { return m_BoneWeights; }
  void SetBoneWeights(std::span<const BoneWeight> weights);

  // Index lists.
  IndexFormat indexFormat() const { return m_IndexFormat; }
  // Back to UInt16 fails (error) while the mesh has more vertices than 16 bits can index.
  void SetIndexFormat(IndexFormat format);
  int subMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
  // Growing adds empty sub-meshes; shrinking drops the last ones. At least 1.
  void SetSubMeshCount(int count);
  void SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds = true);
  void SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh,
                  bool calculateBounds = true);
  // Indices of one sub-mesh (empty for a sub-mesh out of range, with an error).
  std::vector<int> GetTriangles(int subMesh) const;
  void GetTriangles(std::vector<int>& out, int subMesh) const;
  const std::vector<int>& GetIndicesView(int subMesh) const;
  MeshTopology GetTopology(int subMesh) const;
  // Every sub-mesh's triangles in sub-mesh order.
  std::vector<int> triangles() const;
  // Sets one sub-mesh holding these triangles.
  void SetTriangles(std::span<const int> triangles) {
    SetSubMeshCount(1);
    SetTriangles(triangles, 0);
  }

  const Bounds& bounds() const { return m_Bounds; }
  void SetBounds(const Bounds& bounds);
  // The box around every position (a zero box for an empty mesh).
  void RecalculateBounds();
  // Area-weighted vertex normals from the triangles; vertices that no triangle uses get (0,0,0).
  void RecalculateNormals();
  // Tangents from positions, normals and UV channel 0 (needs all three).
  void RecalculateTangents();

  // Clears every vertex attribute and index list (one empty sub-mesh is left). keepVertexLayout
  // is accepted for the engine's signature; the layout carries no state headless.
  void Clear(bool keepVertexLayout = true);
  // Every attribute, index list, bind pose and the bounds of `other` (a mesh instance).
  void CopyFrom(const Mesh& other);

  // A hint that the mesh changes often.
  void MarkDynamic() { m_Dynamic = true; }
  bool isDynamic() const { return m_Dynamic; }
  bool isReadable() const { return true; }

  std::uint64_t version() const { return m_Version; }

 protected:
  void DestroyNow() override;

 private:
  struct SubMesh {
    std::vector<int> indices;
    MeshTopology topology = MeshTopology::Triangles;
  };
  struct UVChannel {
    std::vector<Vector4> values;
    int dimension = 0;
  };

  bool CheckAttributeLength(std::size_t length, const char* name) const;
  bool CheckChannel(int channel) const;
  int HighestIndex() const;
  void Touch() { ++m_Version; }
  // Every change of m_Bounds goes through here: renderers drawing the mesh keep world boxes.
  void AssignBounds(const Bounds& bounds);

  std::vector<Vector3> m_Vertices;
  std::vector<Color> m_Colors;
  UVChannel m_UVs[kMaxUVChannels];
  std::vector<Vector3> m_Normals;
  std::vector<Vector4> m_Tangents;
  std::vector<Matrix4x4> m_BindPoses;
  std::vector<BoneWeight> m_BoneWeights;
  std::vector<SubMesh> m_SubMeshes{1};
  IndexFormat m_IndexFormat = IndexFormat::UInt16;
  Bounds m_Bounds;
  bool m_Dynamic = false;
  std::uint64_t m_Version = 0;
};

}  // namespace vg::engine
