/*
 * Holds mesh geometry on the CPU and keeps its arrays consistent with each other. Setters validate
 * first and return with an error before changing anything; on success they store the data and call
 * Touch, which raises the version. Index lists are checked against the vertex count in SetIndices,
 * and SetVertices refuses to go below the highest index in use, so the Recalculate methods can
 * index the positions without checks. Bounds changes pass through AssignBounds, which tells
 * RenderWorld when the box really differs.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/RenderWorld.h"

namespace vg::engine {

// Length 0 is accepted whatever the vertex count, which is how a caller removes an attribute.
bool Mesh::CheckAttributeLength(std::size_t length, const char* name) const {
  if (length == 0 || length == m_Vertices.size()) return true;
  Debug::LogError(fmt::format(
      "Mesh.{} is out of bounds. The supplied array needs to be the same size as the "
      "Mesh.vertices array.",
      name));
  return false;
}

bool Mesh::CheckChannel(int channel) const {
  if (channel >= 0 && channel < kMaxUVChannels) return true;
  Debug::LogError(fmt::format("Mesh UV channel {} is out of range (0..{}).", channel,
                              kMaxUVChannels - 1));
  return false;
}

// Returns -1 when no sub-mesh has indices, which lets SetVertices accept even an empty array. It
// scans every index, so its cost grows with the index lists.
int Mesh::HighestIndex() const {
  int highest = -1;
  for (const SubMesh& sub : m_SubMeshes) {
    for (int index : sub.indices) highest = std::max(highest, index);
  }
  return highest;
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
  if (m_IndexFormat == IndexFormat::UInt16 && vertices.size() > kMaxVerticesUInt16) {
    Debug::LogError(fmt::format(
        "Mesh.vertices is too large. A mesh with a 16-bit index format may not have more than "
        "{} vertices.",
        kMaxVerticesUInt16));
    return;
  }
  // Indices count from zero: if the highest is 5, at least 6 vertices are needed, so 5 are refused
  // and 6 pass.
  if (static_cast<int>(vertices.size()) <= HighestIndex()) {
    Debug::LogError(
        "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
        "referenced by the triangles array.");
    return;
  }
  // Must be worked out before the assignment, which overwrites the old size. With an equal count
  // the other attributes are kept, so moving vertices does not cost the mesh its colours or UVs.
  // Bounds are not updated here; that takes RecalculateBounds or a SetIndices call that asks for
  // it.
  const bool sizeChanged = vertices.size() != m_Vertices.size();
  m_Vertices.assign(vertices.begin(), vertices.end());
  if (sizeChanged) {
    // Other attributes of the old length no longer fit; the engine drops them the same way.
    m_Colors.clear();
    for (UVChannel& channel : m_UVs) {
      channel.values.clear();
      channel.dimension = 0;
    }
    m_Normals.clear();
    m_Tangents.clear();
    m_BoneWeights.clear();
  }
  Touch();
}

std::vector<Color32> Mesh::colors32() const {
  std::vector<Color32> out;
  GetColors(out);
  return out;
}

void Mesh::GetColors(std::vector<Color32>& out) const {
  out.resize(m_Colors.size());
  for (std::size_t i = 0; i < m_Colors.size(); ++i) out[i] = Color32::FromColor(m_Colors[i]);
}

void Mesh::SetColors(std::span<const Color> colors) {
  if (!CheckAttributeLength(colors.size(), "colors")) return;
  m_Colors.assign(colors.begin(), colors.end());
  Touch();
}

void Mesh::SetColors(std::span<const Color32> colors) {
  if (!CheckAttributeLength(colors.size(), "colors")) return;
  // Each channel through a table of the 256 values Color32::ToColor gives (the same floats).
  static const std::array<float, 256> kChannel = [] {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<float>(i) / 255.0f;
    return table;
  }();
  m_Colors.resize(colors.size());
  Color* out = m_Colors.data();
  // The 8-bit channels can only index 0 to 255, so the table lookup needs no range check.
  for (const Color32 colour : colors) *out++ = Color(kChannel[colour.r], kChannel[colour.g], kChannel[colour.b], kChannel[colour.a]);
  Touch();
}

void Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
  // The channel is tested first, so a bad channel logs one error and m_UVs is not indexed with it.
  if (!CheckChannel(channel) || !CheckAttributeLength(uvs.size(), "uv")) return;
  UVChannel& target = m_UVs[channel];
  target.values.resize(uvs.size());
  for (std::size_t i = 0; i < uvs.size(); ++i) target.values[i] = Vector4(uvs[i].x, uvs[i].y, 0, 0);
  // An empty span clears the channel, and the dimension goes to 0 with it so that the two agree.
  target.dimension = uvs.empty() ? 0 : 2;
  Touch();
}

void Mesh::SetUVs(int channel, std::span<const Vector4> uvs) {
  if (!CheckChannel(channel) || !CheckAttributeLength(uvs.size(), "uv")) return;
  UVChannel& target = m_UVs[channel];
  target.values.assign(uvs.begin(), uvs.end());
  target.dimension = uvs.empty() ? 0 : 4;
  Touch();
}

void Mesh::GetUVs(int channel, std::vector<Vector2>& out) const {
  // Cleared before the check, so a bad channel leaves the caller with an empty list rather than
  // old data.
  out.clear();
  if (!CheckChannel(channel)) return;
  const auto& values = m_UVs[channel].values;
  out.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = Vector2(values[i].x, values[i].y);
}

void Mesh::GetUVs(int channel, std::vector<Vector4>& out) const {
  out.clear();
  if (!CheckChannel(channel)) return;
  out.assign(m_UVs[channel].values.begin(), m_UVs[channel].values.end());
}

// Unlike GetUVs, an out-of-range channel gives 0 here without logging.
int Mesh::GetUVDimension(int channel) const {
  return channel >= 0 && channel < kMaxUVChannels ? m_UVs[channel].dimension : 0;
}

std::vector<Vector2> Mesh::uv() const {
  std::vector<Vector2> out;
  GetUVs(0, out);
  return out;
}

bool Mesh::HasVertexAttribute(int uvChannel) const {
  return uvChannel >= 0 && uvChannel < kMaxUVChannels && !m_UVs[uvChannel].values.empty();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
  if (!CheckAttributeLength(normals.size(), "normals")) return;
  m_Normals.assign(normals.begin(), normals.end());
  Touch();
}

void Mesh::SetTangents(std::span<const Vector4> tangents) {
  if (!CheckAttributeLength(tangents.size(), "tangents")) return;
  m_Tangents.assign(tangents.begin(), tangents.end());
  Touch();
}

// Bind poses belong to bones, not vertices, so their number is not compared with the vertex count
// or with the bone weights.
void Mesh::SetBindposes(std::span<const Matrix4x4> bindposes) {
  m_BindPoses.assign(bindposes.begin(), bindposes.end());
  Touch();
}

void Mesh::SetBoneWeights(std::span<const BoneWeight> weights) {
  if (!CheckAttributeLength(weights.size(), "boneWeights")) return;
  m_BoneWeights.assign(weights.begin(), weights.end());
  Touch();
}

void Mesh::SetIndexFormat(IndexFormat format) {
  // Only narrowing can fail. The check keeps the same limit that SetVertices applies, whichever of
  // the two is called first.
  if (format == IndexFormat::UInt16 && m_Vertices.size() > kMaxVerticesUInt16) {
    Debug::LogError("Mesh.indexFormat: the mesh has too many vertices for 16-bit indices.");
    return;
  }
  m_IndexFormat = format;
  Touch();
}

void Mesh::SetSubMeshCount(int count) {
  // Zero or a negative count becomes 1, so sub-mesh 0 exists at all times.
  m_SubMeshes.resize(static_cast<std::size_t>(std::max(1, count)));
  Touch();
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
  if (triangles.size() % 3 != 0) {
    Debug::LogError("Failed setting triangles. The number of supplied triangle indices must be a "
                    "multiple of 3.");
    return;
  }
  SetIndices(triangles, MeshTopology::Triangles, subMesh, calculateBounds);
}

// An empty list is valid and empties the sub-mesh, which is what allows the positions to shrink
// afterwards. Only the index range is checked here; whether the count suits the topology is not,
// apart from the multiple of 3 that SetTriangles requires.
void Mesh::SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh,
                      bool calculateBounds) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Debug::LogError(fmt::format("Failed setting triangles. Submesh index {} is out of bounds.",
                                subMesh));
    return;
  }
  // One pass without an early exit, so that it vectorises: a negative index is a huge unsigned one.
  const auto count = static_cast<unsigned>(vertexCount());
  bool outside = false;
  // With 4 vertices, index 4 fails as 4 >= 4, and -1 converts to 4294967295 and fails the same
  // comparison.
  for (int index : indices) outside |= static_cast<unsigned>(index) >= count;
  if (outside) {
    Debug::LogError("Failed setting triangles. Some indices are referencing out of bounds vertices.");
    return;
  }
  SubMesh& target = m_SubMeshes[static_cast<std::size_t>(subMesh)];
  target.indices.assign(indices.begin(), indices.end());
  target.topology = topology;
  // The box covers all positions, not just those this sub-mesh uses. RecalculateBounds also calls
  // Touch, so the version rises by two here; compare versions for equality, not by how far they
  // moved.
  if (calculateBounds) RecalculateBounds();
  Touch();
}

const std::vector<int>& Mesh::GetIndicesView(int subMesh) const {
  // Static, so the returned reference stays valid after the call. An out-of-range sub-mesh yields
  // this list without an error, unlike GetTriangles.
  static const std::vector<int> kNone;
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
  return m_SubMeshes[static_cast<std::size_t>(subMesh)].indices;
}

void Mesh::GetTriangles(std::vector<int>& out, int subMesh) const {
  out.clear();
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Debug::LogError(fmt::format("Failed getting triangles. Submesh index {} is out of bounds.",
                                subMesh));
    return;
  }
  const auto& indices = m_SubMeshes[static_cast<std::size_t>(subMesh)].indices;
  out.assign(indices.begin(), indices.end());
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
  std::vector<int> out;
  GetTriangles(out, subMesh);
  return out;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return MeshTopology::Triangles;
  return m_SubMeshes[static_cast<std::size_t>(subMesh)].topology;
}

// Sub-meshes of another topology are skipped, so the result can be shorter than all index lists
// together.
std::vector<int> Mesh::triangles() const {
  std::vector<int> out;
  for (const SubMesh& sub : m_SubMeshes) {
    if (sub.topology == MeshTopology::Triangles) {
      out.insert(out.end(), sub.indices.begin(), sub.indices.end());
    }
  }
  return out;
}

void Mesh::SetBounds(const Bounds& bounds) {
  AssignBounds(bounds);
  Touch();
}

void Mesh::AssignBounds(const Bounds& bounds) {
  // These are references into m_Bounds, so the comparison has to finish before the assignment
  // below; afterwards the box would be compared with itself.
  const Vector3 &c = m_Bounds.center, &e = m_Bounds.extents;
  const bool same = c.x == bounds.center.x && c.y == bounds.center.y && c.z == bounds.center.z &&
                    e.x == bounds.extents.x && e.y == bounds.extents.y && e.z == bounds.extents.z;
  m_Bounds = bounds;
  // An identical box sends no notice, which spares RenderWorld when a mesh is rebuilt with the
  // same extent.
  if (!same) RenderWorld::BoundsSourcesChanged();
}

void Mesh::DestroyNow() {
  // Sent before the base class does its own destruction work, and whether or not the bounds
  // changed.
  RenderWorld::BoundsSourcesChanged();
  DataObject::DestroyNow();
}

void Mesh::RecalculateBounds() {
  Bounds bounds;
  if (!m_Vertices.empty()) {
    // Starting from a real vertex rather than the origin keeps the box tight: x values 3 and 5
    // give 3 to 5, not 0 to 5.
    Vector3 lo = m_Vertices.front();
    Vector3 hi = lo;
    for (const Vector3& v : m_Vertices) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
  }
  AssignBounds(bounds);
  Touch();
}

// Sums the face normals at each corner and normalizes at the end, replacing any normals set
// before. Vertices shared by faces are smoothed across them; a hard edge needs separate vertices.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(m_Vertices.size(), Vector3(0, 0, 0));
  for (const SubMesh& sub : m_SubMeshes) {
    if (sub.topology != MeshTopology::Triangles) continue;
    // The bound skips one or two leftover indices, which SetIndices can store because it does not
    // check the count.
    for (std::size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
      const int a = sub.indices[i], b = sub.indices[i + 1], c = sub.indices[i + 2];
      // The cross product's length is twice the area: larger faces weigh more.
      const Vector3 face = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
      sums[a] += face;
      sums[b] += face;
      sums[c] += face;
    }
  }
  for (Vector3& n : sums) n = n.normalized();
  m_Normals = std::move(sums);
  Touch();
}

// Solves each triangle for the directions in which u and v grow, sums them per vertex, then makes
// the tangent perpendicular to the normal. Normals must be current, so call RecalculateNormals
// first if the positions changed.
void Mesh::RecalculateTangents() {
  const auto& uv0 = m_UVs[0].values;
  if (m_Normals.size() != m_Vertices.size() || uv0.size() != m_Vertices.size()) {
    Debug::LogError("Mesh.RecalculateTangents needs normals and UV channel 0.");
    return;
  }
  std::vector<Vector3> tan1(m_Vertices.size(), Vector3(0, 0, 0));
  std::vector<Vector3> tan2(m_Vertices.size(), Vector3(0, 0, 0));
  for (const SubMesh& sub : m_SubMeshes) {
    if (sub.topology != MeshTopology::Triangles) continue;
    for (std::size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
      const int a = sub.indices[i], b = sub.indices[i + 1], c = sub.indices[i + 2];
      const Vector3 e1 = m_Vertices[b] - m_Vertices[a];
      const Vector3 e2 = m_Vertices[c] - m_Vertices[a];
      const float s1 = uv0[b].x - uv0[a].x, s2 = uv0[c].x - uv0[a].x;
      const float t1 = uv0[b].y - uv0[a].y, t2 = uv0[c].y - uv0[a].y;
      const float det = s1 * t2 - s2 * t1;
      // A near-zero determinant means the triangle has almost no area in UV space, so no direction
      // can be derived and 1 / det would blow up.
      if (std::fabs(det) < 1e-12f) continue;
      const float r = 1.0f / det;
      // For edges (1,0,0) and (0,1,0) with UV steps (1,0) and (0,1), det is 1, sdir is (1,0,0) and
      // tdir is (0,1,0).
      const Vector3 sdir = (e1 * t2 - e2 * t1) * r;
      const Vector3 tdir = (e2 * s1 - e1 * s2) * r;
      for (int v : {a, b, c}) {
        tan1[v] += sdir;
        tan2[v] += tdir;
      }
    }
  }
  m_Tangents.resize(m_Vertices.size());
  for (std::size_t i = 0; i < m_Vertices.size(); ++i) {
    const Vector3 n = m_Normals[i];
    // Subtracts the part of the sum that lies along the normal, which leaves the tangent in the
    // surface plane.
    const Vector3 t = (tan1[i] - n * Vector3::Dot(n, tan1[i])).normalized();
    // w records whether the UVs are mirrored. With normal (0,0,1), tangent (1,0,0) and tdir
    // (0,1,0) the dot product is 1 and w is 1; flipping u turns the tangent to (-1,0,0), the dot
    // product to -1 and w to -1.
    const float w = Vector3::Dot(Vector3::Cross(n, t), tan2[i]) < 0.0f ? -1.0f : 1.0f;
    m_Tangents[i] = Vector4(t.x, t.y, t.z, w);
  }
  Touch();
}

void Mesh::CopyFrom(const Mesh& other) {
  if (&other == this) return;
  m_Vertices = other.m_Vertices;
  m_Colors = other.m_Colors;
  for (int i = 0; i < kMaxUVChannels; ++i) m_UVs[i] = other.m_UVs[i];
  m_Normals = other.m_Normals;
  m_Tangents = other.m_Tangents;
  m_BindPoses = other.m_BindPoses;
  m_BoneWeights = other.m_BoneWeights;
  m_SubMeshes = other.m_SubMeshes;
  m_IndexFormat = other.m_IndexFormat;
  AssignBounds(other.m_Bounds);
  m_Dynamic = other.m_Dynamic;
  // The version is not taken from the source but raised on this mesh's own count, so a holder of
  // an earlier version still notices the change.
  Touch();
}

// Bind poses, the index format and the dynamic hint survive.
void Mesh::Clear(bool) {
  m_Vertices.clear();
  m_Colors.clear();
  for (UVChannel& channel : m_UVs) {
    channel.values.clear();
    channel.dimension = 0;
  }
  m_Normals.clear();
  m_Tangents.clear();
  m_BoneWeights.clear();
  // Leaves one empty triangle sub-mesh instead of none, keeping the minimum that SetSubMeshCount
  // enforces.
  m_SubMeshes.assign(1, SubMesh{});
  AssignBounds(Bounds());
  Touch();
}

}  // namespace vg::engine
