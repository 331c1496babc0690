#pragma once
// A path through waypoints that is smooth to the second derivative (a C2 cubic spline, each
// segment a Bezier whose inner control points solve the spline's continuity conditions), open or
// looped. Waypoints are in the path node's local space; the curve follows the node. Each waypoint
// carries a roll in degrees about the direction of travel, interpolated the same way.
//
// Path units: segment index plus the place inside it; MaxPos is the waypoint count (looped) or one
// less (open), 0 with fewer than two waypoints. After editing m_Waypoints or m_Looped directly,
// call InvalidateDistanceCache (SetWaypoints does).

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/camerarig/LensrigPathBase.h"
#include "engine/math/Vector4.h"

namespace vg::engine {

class LensrigSmoothPath final : public LensrigPathBase {
 public:
  struct Waypoint {
    Vector3 position;
    float roll = 0.0f;
  };

  bool m_Looped = false;
  std::vector<Waypoint> m_Waypoints;

  void SetWaypoints(std::vector<Waypoint> waypoints);

  float MinPos() const override { return 0.0f; }
  float MaxPos() const override;
  bool Looped() const override { return m_Looped; }
  Vector3 EvaluatePosition(float pos) const override;
  Vector3 EvaluateTangent(float pos) const override;
  Quaternion EvaluateOrientation(float pos) const override;
  void InvalidateDistanceCache() override;

 private:
  struct Segment {
    int from = 0;
    int to = 0;
    float t = 0.0f;
  };
  Segment SegmentAt(float pos) const;
  // Makes sure the control points are there for the current waypoints and loop flag.
  void UpdateControlPoints() const;

  mutable std::vector<Vector4> m_ControlPoints1;
  mutable std::vector<Vector4> m_ControlPoints2;
  mutable bool m_ControlPointsLooped = false;
};

// {"position": [x, y, z], "roll": degrees}
void from_json(const nlohmann::json& data, LensrigSmoothPath::Waypoint& waypoint);

}  // namespace vg::engine
