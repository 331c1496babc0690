/*
 * Converts between a path's own parameter, distance along the curve and a normalised 0 to 1, and
 * finds the place on the curve nearest to a world point, knowing the curve only through the
 * virtual evaluators. Conversions to and from distance go through PathLength, which has
 * ResamplePath rebuild two tables when DistanceCacheIsValid finds them stale: position to
 * distance, and its inverse in even distance steps. The tables are mutable, so const queries can
 * rewrite them, and a changed curve has to be announced through InvalidateDistanceCache.
 */
#include "engine/camerarig/LensrigPathBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {
namespace {

// The cubic through the table's entries around a fractional index (Catmull-Rom, with quadratic
// extrapolation past the ends), and its slope: between the samples it follows the curve's
// distance to the third order, where a straight line between them would be off by a fraction of
// the step squared.
struct TableCubic {
  double a, b, c, d;  // value = a + b t + c t^2 + d t^3 for t in [0, 1]
  double Value(double t) const { return a + t * (b + t * (c + t * d)); }
  double Slope(double t) const { return b + t * (2.0 * c + t * 3.0 * d); }
};

// Needs i + 1 inside the table. A missing neighbour is extrapolated so that the third difference
// is zero: for 0, 1, 4 at i = 0, p0 = 0 - 3 + 4 = 1, which continues the squares. A table of two
// entries gives a straight line.
TableCubic CubicAt(const std::vector<float>& table, std::size_t i) {
  const std::size_t n = table.size();
  const double p1 = table[i];
  const double p2 = table[i + 1];
  const double p0 = i > 0 ? table[i - 1] : (n > 2 ? 3.0 * p1 - 3.0 * p2 + table[i + 2] : 2.0 * p1 - p2);
  const double p3 = i + 2 < n ? table[i + 2] : (i > 0 ? 3.0 * p2 - 3.0 * p1 + table[i - 1] : 2.0 * p2 - p1);
  return {p1, 0.5 * (p2 - p0), 0.5 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3), 0.5 * (-p0 + 3.0 * p1 - 3.0 * p2 + p3)};
}

// The table's value at fractional index x (the last entry at and past the end).
double TableAt(const std::vector<float>& table, double x) {
  const double index = std::floor(std::max(0.0, x));
  const auto i = static_cast<std::size_t>(index);
  // The last entry has no successor to build a cubic with. The table must not be empty.
  if (i + 1 >= table.size()) return table.back();
  return CubicAt(table, i).Value(std::clamp(x - index, 0.0, 1.0));
}

}  // namespace

float LensrigPathBase::StandardizePos(float pos) const {
  const float maxPos = MaxPos();
  if (Looped() && maxPos > 0.0f) {
    // fmod keeps the sign of pos, hence the added lap: with maxPos 4, -0.5 becomes 3.5 and 4
    // becomes 0. A tiny negative can round up to maxPos itself.
    pos = std::fmod(pos, maxPos);
    if (pos < 0.0f) pos += maxPos;
    return pos;
  }
  return Mathf::Clamp(pos, 0.0f, maxPos);
}

float LensrigPathBase::StandardizePathDistance(float distance) const {
  const float length = PathLength();
  if (length < 1e-5f) return 0.0f;
  if (Looped()) {
    distance = std::fmod(distance, length);
    if (distance < 0.0f) distance += length;
  }
  return Mathf::Clamp(distance, 0.0f, length);
}

float LensrigPathBase::StandardizeUnit(float pos, PositionUnits units) const {
  switch (units) {
    case PositionUnits::PathUnits:
      return StandardizePos(pos);
    case PositionUnits::Distance:
      return StandardizePathDistance(pos);
    case PositionUnits::Normalized: {
      const float length = PathLength();
      if (length < 1e-4f) return 0.0f;
      // Wrapped or clamped as a distance, then scaled back: 1.25 becomes 0.25 on a loop and 1 on
      // an open path.
      return StandardizePathDistance(pos * length) / length;
    }
  }
  return pos;
}

float LensrigPathBase::MinUnit(PositionUnits units) const {
  return units == PositionUnits::PathUnits ? MinPos() : 0.0f;
}

float LensrigPathBase::MaxUnit(PositionUnits units) const {
  switch (units) {
    case PositionUnits::PathUnits:
      return MaxPos();
    case PositionUnits::Distance:
      return PathLength();
    case PositionUnits::Normalized:
      return 1.0f;
  }
  return 0.0f;
}

float LensrigPathBase::FindClosestPoint(Vector3 point, int startSegment, int searchRadius, int stepsPerSegment) const {
  float start = MinPos();
  float end = MaxPos();
  if (searchRadius >= 0) {
    // Whole segments, at most half the path to either side: on 5 segments a radius of 4 becomes 2,
    // and a looped window then spans exactly one lap.
    const float radius = std::floor(std::min(static_cast<float>(searchRadius), (end - start) * 0.5f));
    const auto segment = static_cast<float>(startSegment);
    // A looped window is not clipped, so the search can cross the seam; this relies on
    // EvaluatePosition accepting positions outside the range.
    start = Looped() ? segment - radius : std::max(segment - radius, MinPos());
    end = Looped() ? segment + radius + 1.0f : std::min(segment + radius + 1.0f, MaxPos());
  }
  // The passes overwrite start and end, so the first window is kept as the limit for the refined
  // ones.
  const float windowStart = start;
  const float windowEnd = end;
  const int steps = std::clamp(stepsPerSegment, 1, 100);
  // With one step per segment the step size would never shrink, so repeating gains nothing. Ten
  // steps give step sizes 0.1, 0.01 and 0.001.
  const int passes = steps == 1 ? 1 : 3;
  float stepSize = 1.0f;
  float best = static_cast<float>(startSegment);
  float bestDistance = std::numeric_limits<float>::max();
  for (int pass = 0; pass < passes; ++pass) {
    stepSize /= static_cast<float>(steps);
    Vector3 a = EvaluatePosition(start);
    // Counted steps rather than a summed position, so the window's end is always reached.
    const int count = static_cast<int>(std::ceil((end - start) / stepSize - 1e-4f));
    for (int i = 1; i <= count; ++i) {
      const float f = std::min(start + static_cast<float>(i) * stepSize, end);
      const Vector3 b = EvaluatePosition(f);
      const Vector3 chord = b - a;
      const float length = chord.sqrMagnitude();
      // Projects the point onto the chord between two samples, so the best place can fall between
      // them. A chord shorter than 0.01 counts as its start point, which avoids dividing by almost
      // zero.
      const float t = length < 1e-4f ? 0.0f : Mathf::Clamp01(Vector3::Dot(point - a, chord) / length);
      const float distance = (point - Vector3::LerpUnclamped(a, b, t)).sqrMagnitude();
      if (distance < bestDistance) {
        bestDistance = distance;
        best = f - (1.0f - t) * stepSize;
      }
      a = b;
    }
    // The next pass looks at the two steps around the best point, inside the search window.
    start = std::max(best - stepSize, windowStart);
    end = std::min(best + stepSize, windowEnd);
  }
  return best;
}

Vector3 LensrigPathBase::EvaluatePositionAtUnit(float pos, PositionUnits units) const {
  return EvaluatePosition(ToNativePathUnits(pos, units));
}

Vector3 LensrigPathBase::EvaluateTangentAtUnit(float pos, PositionUnits units) const {
  return EvaluateTangent(ToNativePathUnits(pos, units));
}

Quaternion LensrigPathBase::EvaluateOrientationAtUnit(float pos, PositionUnits units) const {
  return EvaluateOrientation(ToNativePathUnits(pos, units));
}

float LensrigPathBase::ToNativePathUnits(float pos, PositionUnits units) const {
  if (units == PositionUnits::PathUnits) return pos;
  // PathLength has to run before the lines below, because it may rebuild the table and the step
  // size they read.
  if (DistanceCacheSampleStepsPerSegment() < 1 || PathLength() < 1e-4f) return MinPos();
  if (units == PositionUnits::Normalized) pos *= PathLength();
  const double d = StandardizePathDistance(pos) / m_CachedDistanceStepSize;
  // At the last entry the exact end is returned instead of a rounded table value.
  if (d >= static_cast<double>(m_DistanceToPos.size() - 1)) return MaxPos();
  return MinPos() + static_cast<float>(TableAt(m_DistanceToPos, d));
}

float LensrigPathBase::FromPathNativeUnits(float pos, PositionUnits units) const {
  if (units == PositionUnits::PathUnits) return pos;
  const float length = PathLength();
  if (DistanceCacheSampleStepsPerSegment() < 1 || length < 1e-4f) return 0.0f;
  // Turns the position into a fractional table index: with MinPos 0 and 20 samples per segment,
  // position 1.5 lies at about index 30.
  const double d = (StandardizePos(pos) - MinPos()) / m_CachedPosStepSize;
  const auto distance = static_cast<float>(TableAt(m_PosToDistance, d));
  return units == PositionUnits::Normalized ? distance / length : distance;
}

float LensrigPathBase::PathLength() const {
  const int steps = DistanceCacheSampleStepsPerSegment();
  if (steps < 1 || MaxPos() == MinPos()) return 0.0f;
  if (!DistanceCacheIsValid()) ResamplePath(steps);
  return m_PathLength;
}

void LensrigPathBase::InvalidateDistanceCache() { ClearDistanceTable(); }

// Kept apart from the virtual InvalidateDistanceCache so that a rebuild drops only the tables and
// not what a derived path has cached about its curve.
void LensrigPathBase::ClearDistanceTable() const {
  m_PosToDistance.clear();
  m_DistanceToPos.clear();
  m_CachedSampleSteps = 0;
  m_PathLength = 0.0f;
}

// A path without extent needs no table and counts as valid. Otherwise the sample steps and the
// node's linear part must match those of the last build. Edited curve points are not noticed here.
bool LensrigPathBase::DistanceCacheIsValid() const {
  if (MaxPos() == MinPos()) return true;
  return !m_PosToDistance.empty() && !m_DistanceToPos.empty() && m_CachedSampleSteps > 0 &&
         m_CachedSampleSteps == DistanceCacheSampleStepsPerSegment() && m_CachedLinearPart == LinearPart();
}

Matrix4x4 LensrigPathBase::LinearPart() const {
  Matrix4x4 linear = node() != nullptr ? node()->localToWorldMatrix() : Matrix4x4::identity;
  // Moving the node leaves arc lengths unchanged, so the translation is cleared and a move alone
  // does not force a rebuild.
  linear.m03 = linear.m13 = linear.m23 = 0.0f;
  return linear;
}

void LensrigPathBase::ResamplePath(int stepsPerSegment) const {
  ClearDistanceTable();
  const float minPos = MinPos();
  const float maxPos = MaxPos();
  const double step = 1.0 / std::max(1, stepsPerSegment);
  // Rounded because 1 / steps is rarely exact in binary. The extra entry is the start: 4 segments
  // at 20 steps give 81 entries.
  const auto count = static_cast<std::size_t>(std::max(0.0, std::nearbyint((maxPos - minPos) / step))) + 1;
  m_CachedSampleSteps = stepsPerSegment;
  m_CachedPosStepSize = static_cast<float>(step);
  m_CachedLinearPart = LinearPart();

  // Each step's arc length is its chord refined by the two half chords (Richardson: the error
  // falls with the fourth power of the step instead of the second), summed in double so that a
  // long table keeps its precision.
  m_PosToDistance.assign(count, 0.0f);
  double length = 0.0;
  Vector3 previous = EvaluatePosition(minPos);
  for (std::size_t i = 1; i < count; ++i) {
    const double pos = minPos + static_cast<double>(i) * step;
    const Vector3 middle = EvaluatePosition(static_cast<float>(pos - step * 0.5));
    const Vector3 point = EvaluatePosition(static_cast<float>(pos));
    const double chord = Vector3::Distance(previous, point);
    const double halves = static_cast<double>(Vector3::Distance(previous, middle)) + Vector3::Distance(middle, point);
    // For example, a chord of 1.00 with half chords adding up to 1.03 counts as (4.12 - 1.00) / 3
    // = 1.04.
    length += (4.0 * halves - chord) / 3.0;
    m_PosToDistance[i] = static_cast<float>(length);
    previous = point;
  }
  m_PathLength = static_cast<float>(length);

  m_DistanceToPos.assign(count, 0.0f);
  if (count < 2) return;
  m_CachedDistanceStepSize = m_PathLength / static_cast<float>(count - 1);
  // The wanted distance only grows, so k never has to move back and the inversion is a single walk
  // over the table. k ends at the upper end of the step that holds the distance.
  std::size_t k = 1;
  for (std::size_t i = 1; i < count; ++i) {
    const double wanted = static_cast<double>(i) * m_CachedDistanceStepSize;
    while (k < count - 1 && m_PosToDistance[k] < wanted) ++k;
    // Where the cubic through the distances reaches the wanted one: a linear guess refined by a
    // few Newton steps.
    const TableCubic cubic = CubicAt(m_PosToDistance, k - 1);
    // The curve stands still over a step with no span, so its start is taken rather than dividing
    // by zero.
    const double span = cubic.Value(1.0) - cubic.a;
    double fraction = span > 0.0 ? std::clamp((wanted - cubic.a) / span, 0.0, 1.0) : 0.0;
    for (int iteration = 0; iteration < 4; ++iteration) {
      const double slope = cubic.Slope(fraction);
      // Written as a negation so that a NaN slope also stops the iteration.
      if (!(slope > 0.0)) break;
      fraction = std::clamp(fraction - (cubic.Value(fraction) - wanted) / slope, 0.0, 1.0);
    }
    // Stored relative to MinPos, which ToNativePathUnits adds back: with k = 31, fraction 0.5 and
    // step 0.05 the entry is 30.5 * 0.05 = 1.525.
    m_DistanceToPos[i] = static_cast<float>((fraction + static_cast<double>(k - 1)) * step);
  }
}

}  // namespace vg::engine
