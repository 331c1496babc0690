/*
 * Builds a mitred band along a list of points and puts it in place of the graphic's mesh. The
 * setters store a value and mark the vertices dirty; the next ModifyMesh recomputes the joint
 * offsets if they are stale, then emits two vertices a point and two triangles a segment. The
 * offsets are kept for a half width of 1, so the real width is applied only while vertices are
 * written.
 */
#include "widgets/images/LineMeshModifier.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/log/Logger.h"
#include "engine/math/Mathf.h"
#include "engine/ui/VertexHelper.h"

namespace vg::widgets {

namespace {

using engine::Vector3;

// Unit vector, or zero for one too short to have a direction.
Vector3 Normalized(Vector3 v) {
  const float length = v.magnitude();
  return length > 1e-5f ? v / length : Vector3::zero;
}

// The left normal of a direction in the XY plane: direction × (0, 0, -1).
Vector3 LeftNormal(Vector3 direction) { return Vector3(-direction.y, direction.x, 0.0f); }

// The mitred offset of a joint entered along `in` and left along `out` (unit directions).
Vector3 JointOffset(Vector3 in, Vector3 out) {
  const Vector3 back = -in;
  float angle = 0.0f;
  // A repeated point gives a zero direction. The angle then stays 0 and the joint gets no offset.
  if (back.sqrMagnitude() > 0.0f && out.sqrMagnitude() > 0.0f) angle = Vector3::Angle(back, out);
  const float halfSine = std::sin(angle * 0.5f * engine::Mathf::Deg2Rad);
  // A line that turns straight back has no finite mitre: the band narrows to a point there.
  if (std::fabs(halfSine) < 1e-6f) return Vector3::zero;
  // Dividing by the sine of the half angle keeps both edges at full distance through the turn. For
  // in (1, 0, 0) and out (0, 1, 0) the angle is 90 degrees and the sine about 0.707, so the result
  // is (-1, 1, 0), about 1.414 long.
  return Normalized(out - in) / halfSine;
}

}  // namespace

LineMeshModifier::LineMeshModifier() : m_Positions{Vector3(0, 0, 0), Vector3(1, 1, 0)} {}

void LineMeshModifier::SetPositions(std::vector<Vector3> positions) {
  // At the limit a closed line has 2 * 16000 + 2 = 32002 vertices.
  if (positions.size() > kMaxPoints) {
    engine::Debug::LogError("[LineMeshModifier] " + std::to_string(positions.size()) + " points is more than one mesh holds (" +
                                std::to_string(kMaxPoints) + "); the line is left as it was",
                            this);
    return;
  }
  m_Positions = std::move(positions);
  SetDirty(true);
}

void LineMeshModifier::SetWidth(float width) {
  if (engine::Mathf::Approximately(width, m_Width)) return;
  m_Width = width;
  MarkVerticesDirty();
}

void LineMeshModifier::SetClosePath(bool closePath) {
  if (closePath == m_ClosePath) return;
  m_ClosePath = closePath;
  SetDirty(true);
}

engine::Graphic* LineMeshModifier::Graphic() {
  if (!m_GraphicLookedUp) {
    m_GraphicLookedUp = true;
    m_Graphic = GetComponent<engine::Graphic>();
  }
  return m_Graphic.Get();
}

void LineMeshModifier::SetDirty(bool recalculate) {
  m_Dirty = recalculate;
  MarkVerticesDirty();
}

void LineMeshModifier::MarkVerticesDirty() {
  if (engine::Graphic* graphic = Graphic()) graphic->SetVerticesDirty();
}

void LineMeshModifier::RecalculateNormals() {
  m_Dirty = false;
  const std::size_t count = m_Positions.size();
  m_CachedNormals.assign(count, Vector3::zero);
  if (count < 2) return;
  std::vector<Vector3> directions(count - 1);
  for (std::size_t i = 0; i + 1 < count; ++i) directions[i] = Normalized(m_Positions[i + 1] - m_Positions[i]);
  for (std::size_t i = 1; i + 1 < count; ++i) m_CachedNormals[i] = JointOffset(directions[i - 1], directions[i]);
  // With two points the closing segment would run straight back over the first, so they get the
  // normals of an open line.
  if (m_ClosePath && count >= 3) {
    const Vector3 closing = Normalized(m_Positions.front() - m_Positions.back());
    m_CachedNormals.back() = JointOffset(directions.back(), closing);
    m_CachedNormals.front() = JointOffset(closing, directions.front());
  } else {
    m_CachedNormals.front() = LeftNormal(directions.front());
    m_CachedNormals.back() = LeftNormal(directions.back());
  }
}

void LineMeshModifier::ModifyMesh(engine::VertexHelper& vh) {
  // Cleared before the count check, so fewer than two points leave an empty mesh.
  vh.Clear();
  const int count = static_cast<int>(m_Positions.size());
  if (count < 2) return;
  // The size test catches points written straight to the public m_Positions. A direct write that
  // keeps the count needs SetDirty(true).
  if (m_Dirty || m_CachedNormals.size() != m_Positions.size()) RecalculateNormals();
  engine::Graphic* graphic = Graphic();
  const engine::Color32 color = engine::Color32::FromColor(graphic != nullptr ? graphic->color() : engine::Color::white);
  const float halfWidth = m_Width * 0.5f;
  // Spreads u from 0 to 1: four open points get 0, 1/3, 2/3 and 1; closed, they get 0, 0.25, 0.5
  // and 0.75, and the closing pair takes 1.
  const float uSpan = static_cast<float>(count + (m_ClosePath ? 1 : 0) - 1);
  for (int i = 0; i < count; ++i) {
    const Vector3 point = m_Positions[static_cast<std::size_t>(i)];
    const Vector3 offset = m_CachedNormals[static_cast<std::size_t>(i)] * halfWidth;
    const float u = static_cast<float>(i) / uSpan;
    vh.AddVert(point - offset, color, engine::Vector4(u, 0, 0, 0));
    vh.AddVert(point + offset, color, engine::Vector4(u, 1, 0, 0));
    if (i >= 1) {
      vh.AddTriangle(2 * i - 2, 2 * i - 1, 2 * i);
      vh.AddTriangle(2 * i, 2 * i - 1, 2 * i + 1);
    }
  }
  // The first point is emitted again because it needs u = 1 here but has u = 0 at the start. With
  // four points last is 8, giving triangles (6, 7, 8) and (8, 7, 9).
  if (m_ClosePath && count > 2) {
    const Vector3 offset = m_CachedNormals.front() * halfWidth;
    vh.AddVert(m_Positions.front() - offset, color, engine::Vector4(1, 0, 0, 0));
    vh.AddVert(m_Positions.front() + offset, color, engine::Vector4(1, 1, 0, 0));
    const int last = 2 * count;
    vh.AddTriangle(last - 2, last - 1, last);
    vh.AddTriangle(last, last - 1, last + 1);
  }
}

}  // namespace vg::widgets
