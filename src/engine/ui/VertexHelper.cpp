/*
 * Keeps vertices as parallel vectors beside one index list and hands them to a Mesh in one go.
 * m_KeepExtra decides the layout: while it is false the five extra streams are empty, and once it
 * is true all eight vectors have the same length. AddVert and SetUIVertex turn it on through
 * KeepExtraStreams when a non-default value arrives, and Clear sets it back to the constructor's
 * choice. The batch methods append their vertices before their triangles, because AddTriangle
 * drops a triangle whose vertices do not exist yet.
 */
#include "engine/ui/VertexHelper.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/Mesh.h"

namespace vg::engine {

// The one source of the defaults for comparing, back-filling and reading, so that a stream that
// was not kept reads the same as one that was.
const UIVertex UIVertex::simpleVert{};

namespace {

// Bit for bit, so that a stream given -0 where the default is 0 is still kept.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Position, colour and uv0 are not asked for, since those streams are kept in either mode.
bool ExtrasAreDefault(const Vector4& uv1, const Vector4& uv2, const Vector4& uv3, const Vector3& normal,
                      const Vector4& tangent) {
  const UIVertex& d = UIVertex::simpleVert;
  return Same(uv1, d.uv1) && Same(uv2, d.uv2) && Same(uv3, d.uv3) && Same(normal, d.normal) && Same(tangent, d.tangent);
}

}  // namespace

VertexHelper::VertexHelper(VertexStreams streams) : m_Streams(streams), m_KeepExtra(streams == VertexStreams::All) {}

// Valid only while the extra streams are not kept, as assign would overwrite kept values. With 10
// plain vertices stored and an 11th bringing its own normal, each stream gets 10 defaults here and
// AddVert then pushes the 11th entry.
void VertexHelper::KeepExtraStreams() {
  const UIVertex& d = UIVertex::simpleVert;
  const std::size_t count = m_Positions.size();
  m_Uv1.assign(count, d.uv1);
  m_Uv2.assign(count, d.uv2);
  m_Uv3.assign(count, d.uv3);
  m_Normals.assign(count, d.normal);
  m_Tangents.assign(count, d.tangent);
  m_KeepExtra = true;
}

void VertexHelper::Clear() {
  // Without this, a Used helper that once met a custom normal would go on storing and uploading
  // all the streams.
  m_KeepExtra = m_Streams == VertexStreams::All;
  m_Positions.clear();
  m_Colors.clear();
  m_Uv0.clear();
  m_Uv1.clear();
  m_Uv2.clear();
  m_Uv3.clear();
  m_Normals.clear();
  m_Tangents.clear();
  m_Indices.clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
  if (i < 0 || i >= currentVertCount()) return;
  const auto k = static_cast<std::size_t>(i);
  vertex.position = m_Positions[k];
  vertex.color = m_Colors[k];
  vertex.uv0 = m_Uv0[k];
  const UIVertex& d = UIVertex::simpleVert;
  // The extra vectors are empty while m_KeepExtra is false, so indexing them then would read out
  // of bounds.
  vertex.uv1 = m_KeepExtra ? m_Uv1[k] : d.uv1;
  vertex.uv2 = m_KeepExtra ? m_Uv2[k] : d.uv2;
  vertex.uv3 = m_KeepExtra ? m_Uv3[k] : d.uv3;
  vertex.normal = m_KeepExtra ? m_Normals[k] : d.normal;
  vertex.tangent = m_KeepExtra ? m_Tangents[k] : d.tangent;
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  if (i < 0 || i >= currentVertCount()) return;
  const auto k = static_cast<std::size_t>(i);
  m_Positions[k] = vertex.position;
  m_Colors[k] = vertex.color;
  m_Uv0[k] = vertex.uv0;
  // The three basic streams are already written. Default extras need nothing more; otherwise every
  // vertex gets defaults first and only entry k is replaced below.
  if (!m_KeepExtra) {
    if (ExtrasAreDefault(vertex.uv1, vertex.uv2, vertex.uv3, vertex.normal, vertex.tangent)) return;
    KeepExtraStreams();
  }
  m_Uv1[k] = vertex.uv1;
  m_Uv2[k] = vertex.uv2;
  m_Uv3[k] = vertex.uv3;
  m_Normals[k] = vertex.normal;
  m_Tangents[k] = vertex.tangent;
}

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector4& uv0,
                           const Vector4& uv1, const Vector4& uv2, const Vector4& uv3,
                           const Vector3& normal, const Vector4& tangent) {
  if (!m_KeepExtra) {
    if (ExtrasAreDefault(uv1, uv2, uv3, normal, tangent)) {
      AddVert(position, color, uv0);
      return;
    }
    // Must come before the pushes below: it sizes the extra streams by m_Positions, so running it
    // after the new position went in would leave them one entry too long.
    KeepExtraStreams();
  }
  m_Positions.push_back(position);
  m_Colors.push_back(color);
  m_Uv0.push_back(uv0);
  m_Uv1.push_back(uv1);
  m_Uv2.push_back(uv2);
  m_Uv3.push_back(uv3);
  m_Normals.push_back(normal);
  m_Tangents.push_back(tangent);
}

// The inline AddVert calls this after its own three pushes, which brings all eight streams back to
// equal length.
void VertexHelper::AddDefaultExtras() {
  const UIVertex& d = UIVertex::simpleVert;
  m_Uv1.push_back(d.uv1);
  m_Uv2.push_back(d.uv2);
  m_Uv3.push_back(d.uv3);
  m_Normals.push_back(d.normal);
  m_Tangents.push_back(d.tangent);
}

void VertexHelper::AddVert(const UIVertex& v) {
  AddVert(v.position, v.color, v.uv0, v.uv1, v.uv2, v.uv3, v.normal, v.tangent);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&verts)[4]) {
  // The index the first new vertex will get: with 4 vertices present, the quad's triangles are 4 5
  // 6 and 6 7 4.
  const int start = currentVertCount();
  for (const UIVertex& v : verts) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts,
                                     const std::vector<int>& indices) {
  const int start = currentVertCount();
  for (const UIVertex& v : verts) AddVert(v);
  // The given indices count from the first vertex of verts, hence the shift by start. One or two
  // left over at the end are dropped, so 7 indices give two triangles.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
  }
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
  const int start = currentVertCount();
  for (const UIVertex& v : verts) AddVert(v);
  for (int i = 0; i + 2 < static_cast<int>(verts.size()); i += 3) {
    AddTriangle(start + i, start + i + 1, start + i + 2);
  }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(m_Indices.size());
  // A shared vertex is written once per use, so a quad's 4 vertices and 6 indices give 6 entries.
  // AddUIVertexTriangleStream takes this same layout back.
  for (int index : m_Indices) {
    UIVertex v;
    PopulateUIVertex(v, index);
    stream.push_back(v);
  }
}

bool VertexHelper::FillMesh(Mesh& mesh) const {
  mesh.Clear();
  if (currentVertCount() > kMaxMeshVertices) {
    Debug::LogError(fmt::format("VertexHelper.FillMesh: a UI mesh can not have more than {} vertices ({} given).",
                                kMaxMeshVertices, currentVertCount()));
    return false;
  }
  mesh.SetVertices(m_Positions);
  mesh.SetColors(std::span<const Color32>(m_Colors));
  mesh.SetUVs(0, std::span<const Vector4>(m_Uv0));
  if (m_KeepExtra) {
    mesh.SetUVs(1, std::span<const Vector4>(m_Uv1));
    mesh.SetUVs(2, std::span<const Vector4>(m_Uv2));
    mesh.SetUVs(3, std::span<const Vector4>(m_Uv3));
    mesh.SetNormals(m_Normals);
    mesh.SetTangents(m_Tangents);
  }
  // The bounds once, after the triangles.
  mesh.SetTriangles(m_Indices, 0, false);
  mesh.RecalculateBounds();
  return true;
}

}  // namespace vg::engine
