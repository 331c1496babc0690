#pragma once
// Builds a UI element's geometry: parallel vertex streams (position, colour, four uv sets,
// normal, tangent) and a triangle index list. Clear keeps the capacity, so a helper reused
// every rebuild stops allocating once warm.
//
//   vh.Clear();
//   vh.AddVert(pos, colour, uv); ... vh.AddTriangle(0, 1, 2);
//   vh.PopulateUIVertex(v, i); v.color = ...; vh.SetUIVertex(v, i);   // mesh modifiers
//   vh.FillMesh(mesh);                                                   // what the canvas draws
//
// A helper made with VertexStreams::Used keeps the second to fourth uv sets, the normals and
// the tangents only once a vertex gives one of them a value other than UIVertex's default (until
// the next Clear): reading them before that gives the defaults, and FillMesh then leaves those
// streams out of the mesh. Geometry that only has positions, colours and one uv set is built and
// copied without the five unused streams.

#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace vg::engine {

class Mesh;

struct UIVertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0{0, 0, 0, 0};
  Vector4 uv1{0, 0, 0, 0};
  Vector4 uv2{0, 0, 0, 0};
  Vector4 uv3{0, 0, 0, 0};

  static const UIVertex simpleVert;
};

// Which vertex streams a helper keeps for every vertex; see above.
enum class VertexStreams { All, Used };

class VertexHelper {
 public:
  explicit VertexHelper(VertexStreams streams = VertexStreams::All);

  void Clear();
  int currentVertCount() const { return static_cast<int>(m_Positions.size()); }
  int currentIndexCount() const { return static_cast<int>(m_Indices.size()); }

  // Reads or replaces vertex i; out of range is ignored (the vertex stays as it is).
  void PopulateUIVertex(UIVertex& vertex, int i) const;
  void SetUIVertex(const UIVertex& vertex, int i);

  void AddVert(const Vector3& position, Color32 color, const Vector4& uv0, const Vector4& uv1,
               const Vector4& uv2, const Vector4& uv3, const Vector3& normal, const Vector4& tangent);
  // By value: the caller's fresh values travel in registers, not through memory.
  void AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    m_Positions.push_back(position);
    m_Colors.push_back(color);
    m_Uv0.push_back(uv0);
    if (m_KeepExtra) AddDefaultExtras();
  }
  void AddVert(const UIVertex& vertex);
  // Indices must name vertices that exist; others are ignored with the triangle.
  void AddTriangle(int idx0, int idx1, int idx2) {
    const auto count = static_cast<unsigned>(currentVertCount());
    if (static_cast<unsigned>(idx0) >= count || static_cast<unsigned>(idx1) >= count ||
        static_cast<unsigned>(idx2) >= count) {
      return;
    }
    m_Indices.push_back(idx0);
    m_Indices.push_back(idx1);
    m_Indices.push_back(idx2);
  }
  // Four vertices, two triangles (0 1 2, 2 3 0).
  void AddUIVertexQuad(const UIVertex (&verts)[4]);
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
  // Three vertices per triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts);
  // The triangles as a flat vertex list (three per triangle), into `stream`.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  // A UI mesh holds at most this many vertices.
  static constexpr int kMaxMeshVertices = 65000;
  // Replaces `mesh` with this geometry: positions, colours, the four uv sets with four
  // components each, normals, tangents (the streams kept, see VertexStreams), the triangles as
  // its one sub-mesh, and bounds around the positions. More than kMaxMeshVertices vertices: an
  // error is logged and the mesh is left cleared. Returns whether the mesh was filled.
  bool FillMesh(Mesh& mesh) const;

  const std::vector<Vector3>& positions() const { return m_Positions; }
  const std::vector<Color32>& colors() const { return m_Colors; }
  const std::vector<Vector4>& uv0() const { return m_Uv0; }
  const std::vector<int>& indices() const { return m_Indices; }
  // Whether the second to fourth uv sets, the normals and the tangents are kept per vertex.
  bool keepsExtraStreams() const { return m_KeepExtra; }

 private:
  // Starts keeping the five extra streams, the defaults for the vertices so far.
  void KeepExtraStreams();
  // The five extra streams' defaults for the vertex just added.
  void AddDefaultExtras();

  std::vector<Vector3> m_Positions;
  std::vector<Color32> m_Colors;
  std::vector<Vector4> m_Uv0, m_Uv1, m_Uv2, m_Uv3;
  std::vector<Vector3> m_Normals;
  std::vector<Vector4> m_Tangents;
  std::vector<int> m_Indices;
  VertexStreams m_Streams;
  bool m_KeepExtra;
};

}  // namespace vg::engine
