/*
 * Stores a line's points and derives its length, texture coordinates and bounds from them on
 * demand. Nothing derived is cached, so points, loop flag and curves can change in any order
 * between calls.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void LineRenderer::SetPositionCount(int count) {
  m_Positions.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0, 0, 0));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(fmt::format("LineRenderer.SetPosition index out of bounds ({} of {}).", index,
                                positionCount()));
    return;
  }
  m_Positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  // Unlike the setter, a bad index here gives the origin without a log line.
  if (index < 0 || index >= positionCount()) return Vector3(0, 0, 0);
  return m_Positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  m_Positions.assign(positions.begin(), positions.end());
}

void LineRenderer::SetWidths(float start, float end) {
  // Widths are read as curve times multiplier, so an old multiplier would scale the new widths.
  widthMultiplier = 1.0f;
  widthCurve = AnimationCurve::Linear(0, start, 1, end);
}

void LineRenderer::SetColors(const Color& start, const Color& end) {
  // The gradient keeps colour and alpha in separate keys, so each end's alpha is passed again.
  colorGradient.SetKeys({{start, 0.0f}, {end, 1.0f}}, {{start.a, 0.0f}, {end.a, 1.0f}});
}

float LineRenderer::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < m_Positions.size(); ++i) total += Vector3::Distance(m_Positions[i - 1], m_Positions[i]);
  // Two points have no separate closing segment; it would count the same stretch twice. A 3-4-5
  // triangle measures 7 open and 12 closed.
  if (loop && m_Positions.size() > 2) total += Vector3::Distance(m_Positions.back(), m_Positions.front());
  return total;
}

std::vector<float> LineRenderer::TextureU() const {
  std::vector<float> u(m_Positions.size(), 0.0f);
  if (m_Positions.empty()) return u;
  const std::size_t n = m_Positions.size();
  // The total includes a loop's closing segment, so when stretched the last point stays below 1:
  // the 3-4-5 triangle gets 0, 0.25 and about 0.58.
  const float total = length();
  float along = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) along += Vector3::Distance(m_Positions[i - 1], m_Positions[i]);
    switch (textureMode) {
      case LineTextureMode::Stretch: u[i] = total > 0 ? along / total : 0.0f; break;
      case LineTextureMode::Tile: {
        // The floor prevents division by zero for a line that starts with no width.
        const float width = std::max(1e-6f, WidthAt(0));
        u[i] = along / width;
        break;
      }
      case LineTextureMode::DistributePerSegment: {
        // A loop of 4 points has 4 segments, giving 0, 0.25, 0.5, 0.75; open, it has 3 and ends at
        // 1.
        const std::size_t segments = loop && n > 2 ? n : n - 1;
        u[i] = segments > 0 ? static_cast<float>(i) / static_cast<float>(segments) : 0.0f;
        break;
      }
      case LineTextureMode::RepeatPerSegment: u[i] = static_cast<float>(i); break;
    }
  }
  return u;
}

Bounds LineRenderer::localBounds() const {
  if (m_Positions.empty()) return Bounds();
  float widest = 0.0f;
  for (const Keyframe& k : widthCurve.keys()) widest = std::max(widest, k.value);
  widest *= widthMultiplier;
  const Scenode* n = node();
  // World points are converted one by one before taking the minimum and maximum, so the box fits
  // them in the node's axes.
  auto local = [&](Vector3 p) { return useWorldSpace && n ? n->InverseTransformPoint(p) : p; };
  Vector3 lo = local(m_Positions.front()), hi = lo;
  for (const Vector3& p : m_Positions) {
    const Vector3 l = local(p);
    lo = Vector3::Min(lo, l);
    hi = Vector3::Max(hi, l);
  }
  // The line extends half its width to either side of its points.
  const Vector3 pad(widest * 0.5f, widest * 0.5f, widest * 0.5f);
  Bounds b;
  b.SetMinMax(lo - pad, hi + pad);
  return b;
}

}  // namespace vg::engine
