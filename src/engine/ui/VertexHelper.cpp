#include "engine/ui/VertexHelper.h"

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/Mesh.h"

namespace vg::engine {

const UIVertex UIVertex::simpleVert{};

void VertexHelper::Clear() {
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
  vertex.uv1 = m_Uv1[k];
  vertex.uv2 = m_Uv2[k];
  vertex.uv3 = m_Uv3[k];
  vertex.normal = m_Normals[k];
  vertex.tangent = m_Tangents[k];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  if (i < 0 || i >= currentVertCount()) return;
  const auto k = static_cast<std::size_t>(i);
  m_Positions[k] = vertex.position;
  m_Colors[k] = vertex.color;
  m_Uv0[k] = vertex.uv0;
  m_Uv1[k] = vertex.uv1;
  m_Uv2[k] = vertex.uv2;
  m_Uv3[k] = vertex.uv3;
  m_Normals[k] = vertex.normal;
  m_Tangents[k] = vertex.tangent;
}

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector4& uv0,
                           const Vector4& uv1, const Vector4& uv2, const Vector4& uv3,
                           const Vector3& normal, const Vector4& tangent) {
  m_Positions.push_back(position);
  m_Colors.push_back(color);
  m_Uv0.push_back(uv0);
  m_Uv1.push_back(uv1);
  m_Uv2.push_back(uv2);
  m_Uv3.push_back(uv3);
  m_Normals.push_back(normal);
  m_Tangents.push_back(tangent);
}

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
  const UIVertex& d = UIVertex::simpleVert;
  AddVert(position, color, uv0, d.uv1, d.uv2, d.uv3, d.normal, d.tangent);
}

void VertexHelper::AddVert(const UIVertex& v) {
  AddVert(v.position, v.color, v.uv0, v.uv1, v.uv2, v.uv3, v.normal, v.tangent);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  const int count = currentVertCount();
  auto valid = [count](int i) { return i >= 0 && i < count; };
  if (!valid(idx0) || !valid(idx1) || !valid(idx2)) return;
  m_Indices.push_back(idx0);
  m_Indices.push_back(idx1);
  m_Indices.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&verts)[4]) {
  const int start = currentVertCount();
  for (const UIVertex& v : verts) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts,
                                     const std::vector<int>& indices) {
  const int start = currentVertCount();
  for (const UIVertex& v : verts) AddVert(v);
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
  mesh.SetUVs(1, std::span<const Vector4>(m_Uv1));
  mesh.SetUVs(2, std::span<const Vector4>(m_Uv2));
  mesh.SetUVs(3, std::span<const Vector4>(m_Uv3));
  mesh.SetNormals(m_Normals);
  mesh.SetTangents(m_Tangents);
  mesh.SetTriangles(m_Indices, 0);
  mesh.RecalculateBounds();
  return true;
}

}  // namespace vg::engine
