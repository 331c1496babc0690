/*
 * Evaluates position, tangent and orientation on a cubic spline through waypoints. Each evaluator
 * first has UpdateControlPoints solve the inner Bezier points if they are out of date, then asks
 * SegmentAt for the two waypoints and the fraction between them, and finally blends in local space
 * before going through the node. Roll travels as a fourth coordinate beside x, y and z, so one
 * solver serves both. The control points are a mutable cache that lives until
 * InvalidateDistanceCache or a change in segment count or loop flag.
 */
#include "engine/camerarig/LensrigSmoothPath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/math/MathJson.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {
namespace {

using Knot = std::array<double, 4>;  // x, y, z, roll

// Roll is solved as a plain number with no wrapping at 360: from 350 to 10 it turns back through
// 180 instead of taking the short way.
Knot ToKnot(const LensrigSmoothPath::Waypoint& waypoint) {
  return {waypoint.position.x, waypoint.position.y, waypoint.position.z, waypoint.roll};
}

Vector4 ToVector(const Knot& knot) {
  return {static_cast<float>(knot[0]), static_cast<float>(knot[1]), static_cast<float>(knot[2]),
          static_cast<float>(knot[3])};
}

// The inner control points of an open C2 spline through `knots` (at least two), one pair per
// segment, with free (natural) ends: the tridiagonal system of the first control points solved by
// elimination, the second ones from continuity.
void SolveOpen(const std::vector<Knot>& knots, std::vector<Knot>& first, std::vector<Knot>& second) {
  const std::size_t n = knots.size() - 1;  // segments
  first.assign(n, Knot{});
  second.assign(n, Knot{});
  for (std::size_t c = 0; c < 4; ++c) {
    // A single segment would have to be both the first and the last row of the system, so it is
    // made a straight line instead: knots 0 and 3 give 1 and 2.
    if (n == 1) {
      first[0][c] = knots[0][c] + (knots[1][c] - knots[0][c]) / 3.0;
      second[0][c] = knots[0][c] + (knots[1][c] - knots[0][c]) * 2.0 / 3.0;
      continue;
    }
    std::vector<double> lower(n), diagonal(n), upper(n), rhs(n);
    lower[0] = 0.0;
    diagonal[0] = 2.0;
    upper[0] = 1.0;
    rhs[0] = knots[0][c] + 2.0 * knots[1][c];
    for (std::size_t i = 1; i + 1 < n; ++i) {
      lower[i] = 1.0;
      diagonal[i] = 4.0;
      upper[i] = 1.0;
      rhs[i] = 4.0 * knots[i][c] + 2.0 * knots[i + 1][c];
    }
    // The last row already has the end's second control point eliminated through the free-end
    // condition, hence 7 and 8 in place of 4. Knots 0, 1, 2 give 2a + b = 2 and 2a + 7b = 10, so a
    // = 1/3 and b = 4/3, evenly spaced as expected.
    lower[n - 1] = 2.0;
    diagonal[n - 1] = 7.0;
    upper[n - 1] = 0.0;
    rhs[n - 1] = 8.0 * knots[n - 1][c] + knots[n][c];
    // Forward elimination without pivoting, which works because each diagonal entry outweighs the
    // rest of its row.
    for (std::size_t i = 1; i < n; ++i) {
      const double factor = lower[i] / diagonal[i - 1];
      diagonal[i] -= factor * upper[i - 1];
      rhs[i] -= factor * rhs[i - 1];
    }
    first[n - 1][c] = rhs[n - 1] / diagonal[n - 1];
    // The decrement sits in the condition because i is unsigned; the loop visits n - 2 down to 0.
    for (std::size_t i = n - 1; i-- > 0;) first[i][c] = (rhs[i] - upper[i] * first[i + 1][c]) / diagonal[i];
    // Equal slopes on both sides of a knot put the two control points around it at mirrored
    // places. The last one has no successor and comes from zero curvature at the end.
    for (std::size_t i = 0; i + 1 < n; ++i) second[i][c] = 2.0 * knots[i + 1][c] - first[i + 1][c];
    second[n - 1][c] = 0.5 * (knots[n][c] + first[n - 1][c]);
  }
}

template <class V>
V Bezier(const V& p0, const V& p1, const V& p2, const V& p3, float t) {
  const float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// The derivative by t, so its length is the speed per path unit and not 1.
template <class V>
V BezierTangent(const V& p0, const V& p1, const V& p2, const V& p3, float t) {
  const float u = 1.0f - t;
  return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

}  // namespace

// A missing key leaves that field of the waypoint as it was.
void from_json(const nlohmann::json& data, LensrigSmoothPath::Waypoint& waypoint) {
  if (auto it = data.find("position"); it != data.end()) it->get_to(waypoint.position);
  if (auto it = data.find("roll"); it != data.end()) it->get_to(waypoint.roll);
}

// The invalidation is needed even when the count stays the same, since UpdateControlPoints
// compares only the segment count and the loop flag and would keep the old curve.
void LensrigSmoothPath::SetWaypoints(std::vector<Waypoint> waypoints) {
  m_Waypoints = std::move(waypoints);
  InvalidateDistanceCache();
}

float LensrigSmoothPath::MaxPos() const {
  const auto count = static_cast<float>(m_Waypoints.size());
  if (m_Waypoints.size() < 2) return 0.0f;
  return m_Looped ? count : count - 1.0f;
}

void LensrigSmoothPath::InvalidateDistanceCache() {
  LensrigPathBase::InvalidateDistanceCache();
  m_ControlPoints1.clear();
  m_ControlPoints2.clear();
}

LensrigSmoothPath::Segment LensrigSmoothPath::SegmentAt(float pos) const {
  const int count = static_cast<int>(m_Waypoints.size());
  if (count < 2) return {};
  pos = StandardizePos(pos);
  int from = static_cast<int>(std::floor(pos));
  // StandardizePos can round a tiny negative position up to the waypoint count, which would index
  // past the last waypoint.
  if (from >= count) {  // the very end of a loop is its start
    pos -= MaxPos();
    from = 0;
  }
  int to = from + 1;
  if (to == count) {
    if (m_Looped) {
      to = 0;
    } else {  // the end of an open path is the end of its last segment
      // With 4 waypoints on an open path, position 3 becomes segment 2 to 3 with t = 1.
      --from;
      --to;
    }
  }
  return {from, to, Mathf::Clamp01(pos - static_cast<float>(from))};
}

void LensrigSmoothPath::UpdateControlPoints() const {
  const std::size_t count = m_Waypoints.size();
  // With no waypoints count - 1 wraps around, but the count test below returns before the value is
  // used.
  const std::size_t segments = m_Looped ? count : count - 1;
  if (count < 2 || (m_ControlPoints1.size() == segments && m_ControlPointsLooped == m_Looped)) return;
  std::vector<Knot> knots;
  std::size_t offset = 0;
  if (m_Looped) {
    // The loop solved as an open spline over the waypoints with a few of the other end's on
    // either side: the ends' free conditions then fade out before they reach the real points.
    offset = std::min<std::size_t>(4, count - 1);
    // Five waypoints give an offset of 4 and the knots 1 2 3 4, 0 1 2 3 4, 0 1 2 3. Loop segment i
    // is then solved segment 4 + i, and the closing one runs from waypoint 4 to waypoint 0.
    for (std::size_t i = count - offset; i < count; ++i) knots.push_back(ToKnot(m_Waypoints[i]));
    for (const Waypoint& waypoint : m_Waypoints) knots.push_back(ToKnot(waypoint));
    for (std::size_t i = 0; i < offset; ++i) knots.push_back(ToKnot(m_Waypoints[i]));
  } else {
    for (const Waypoint& waypoint : m_Waypoints) knots.push_back(ToKnot(waypoint));
  }
  std::vector<Knot> first;
  std::vector<Knot> second;
  SolveOpen(knots, first, second);
  m_ControlPoints1.resize(segments);
  m_ControlPoints2.resize(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    m_ControlPoints1[i] = ToVector(first[offset + i]);
    m_ControlPoints2[i] = ToVector(second[offset + i]);
  }
  // The size alone cannot tell 3 looped waypoints from 4 open ones, as both have 3 segments.
  m_ControlPointsLooped = m_Looped;
}

// The node must exist. With fewer than two waypoints there are no control points to index, so the
// node's origin or the lone waypoint is the whole path.
Vector3 LensrigSmoothPath::EvaluatePosition(float pos) const {
  if (m_Waypoints.empty()) return node()->TransformPoint(Vector3::zero);
  if (m_Waypoints.size() < 2) return node()->TransformPoint(m_Waypoints[0].position);
  UpdateControlPoints();
  const Segment s = SegmentAt(pos);
  const Vector3 local = Bezier(m_Waypoints[s.from].position, static_cast<Vector3>(m_ControlPoints1[s.from]),
                               static_cast<Vector3>(m_ControlPoints2[s.from]), m_Waypoints[s.to].position, s.t);
  return node()->TransformPoint(local);
}

Vector3 LensrigSmoothPath::EvaluateTangent(float pos) const {
  if (m_Waypoints.size() < 2) return node()->forward();
  UpdateControlPoints();
  const Segment s = SegmentAt(pos);
  const Vector3 local =
      BezierTangent(m_Waypoints[s.from].position, static_cast<Vector3>(m_ControlPoints1[s.from]),
                    static_cast<Vector3>(m_ControlPoints2[s.from]), m_Waypoints[s.to].position, s.t);
  return node()->TransformVector(local);
}

Quaternion LensrigSmoothPath::EvaluateOrientation(float pos) const {
  const Quaternion nodeRotation = node()->rotation();
  if (m_Waypoints.empty()) return nodeRotation;
  float roll = m_Waypoints[0].roll;
  if (m_Waypoints.size() >= 2) {
    UpdateControlPoints();
    const Segment s = SegmentAt(pos);
    roll = Bezier(m_Waypoints[s.from].roll, m_ControlPoints1[s.from].w, m_ControlPoints2[s.from].w,
                  m_Waypoints[s.to].roll, s.t);
  }
  const Vector3 forward = EvaluateTangent(pos);
  // Without a direction of travel, as between waypoints that coincide, there is nothing to look
  // along, so the node's rotation is used and the roll is dropped.
  if (forward.sqrMagnitude() < 1e-8f) return nodeRotation;
  // Up is the path node's up, so the roll is about the direction of travel as seen from the path.
  return Quaternion::LookRotation(forward, nodeRotation * Vector3::up) * Quaternion::AngleAxis(roll, Vector3::forward);
}

}  // namespace vg::engine
