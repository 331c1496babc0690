#pragma once
// The base of the camera rig's paths: a curve through space that cameras and followers travel.
//
// A path is parameterised in its own units (path units: for a path through waypoints the integer
// part is the segment, the fraction the place inside it), from MinPos to MaxPos; a looped path
// comes back to its start after MaxPos. Positions can also be given as a distance along the curve
// (world units) or normalised (0 at the start, 1 at the end); a distance table sampled
// DistanceCacheSampleStepsPerSegment times per segment converts between them. The table is built
// lazily on the first query that needs it and dropped by InvalidateDistanceCache (call it after
// changing the curve) or when the sample steps or the path node's scale change.

#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class LensrigPathBase : public Behaviour {
 public:
  enum class PositionUnits {
    PathUnits,   // the path's own parameter
    Distance,    // world distance along the curve from the start
    Normalized,  // 0 at the start, 1 at the end
  };

  // Distance-table samples per segment.
  int m_Resolution = 20;

  virtual float MinPos() const = 0;
  virtual float MaxPos() const = 0;
  virtual bool Looped() const = 0;
  virtual int DistanceCacheSampleStepsPerSegment() const { return m_Resolution; }

  // World point, tangent (not normalised) and orientation at a position in path units.
  virtual Vector3 EvaluatePosition(float pos) const = 0;
  virtual Vector3 EvaluateTangent(float pos) const = 0;
  virtual Quaternion EvaluateOrientation(float pos) const = 0;

  // A path-unit position into the path: round the loop when looped, else clamped to the ends.
  virtual float StandardizePos(float pos) const;
  // A distance into 0..PathLength, round the loop when looped.
  float StandardizePathDistance(float distance) const;
  float StandardizeUnit(float pos, PositionUnits units) const;
  float MinUnit(PositionUnits units) const;
  float MaxUnit(PositionUnits units) const;

  // The path-unit position of the curve's point nearest to a world point, searched within
  // searchRadius segments of startSegment (the whole path when negative) by stepsPerSegment
  // samples a segment (1..100), refined twice around the best sample when that is above 1. Not
  // standardized: on a looped path the answer may lie outside MinPos..MaxPos.
  virtual float FindClosestPoint(Vector3 point, int startSegment, int searchRadius, int stepsPerSegment) const;

  Vector3 EvaluatePositionAtUnit(float pos, PositionUnits units) const;
  Vector3 EvaluateTangentAtUnit(float pos, PositionUnits units) const;
  Quaternion EvaluateOrientationAtUnit(float pos, PositionUnits units) const;

  float ToNativePathUnits(float pos, PositionUnits units) const;
  float FromPathNativeUnits(float pos, PositionUnits units) const;

  // Length of the curve in world units (0 when the sample steps are below 1).
  float PathLength() const;
  // Drops the distance table (a derived path also what it derived from its curve); call it after
  // changing the curve.
  virtual void InvalidateDistanceCache();
  bool DistanceCacheIsValid() const;

 protected:
  LensrigPathBase() = default;

 private:
  void ClearDistanceTable() const;
  void ResamplePath(int stepsPerSegment) const;
  // The part of the node's matrix that changes lengths (its rotation and scale).
  Matrix4x4 LinearPart() const;

  mutable std::vector<float> m_PosToDistance;
  mutable std::vector<float> m_DistanceToPos;
  mutable int m_CachedSampleSteps = 0;
  mutable float m_PathLength = 0.0f;
  mutable float m_CachedPosStepSize = 0.0f;
  mutable float m_CachedDistanceStepSize = 0.0f;
  mutable Matrix4x4 m_CachedLinearPart;
};

}  // namespace vg::engine
