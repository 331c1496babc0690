/*
 * Rebuilds a line from stored points on each update, reading both ends live, so the rope follows
 * its hook and its node while the middle points stay where SetTarget put them.
 */
#include "island/navmesh/RopeLineArt.h"

namespace vg::island {

namespace {

// Bound on the middle points a script may hand a rope.
constexpr std::size_t kMaxRopePoints = 4096;

}  // namespace

void RopeLineArt::Awake() { ropeRenderer = GetComponent<engine::LineRenderer>(); }

void RopeLineArt::SetTarget(engine::Scenode* target, std::optional<std::vector<engine::Vector3>> points) {
  ropeLinkPoint = target;
  // A longer list keeps its first 4096 points, so the line has at most 4098 with both ends.
  if (points && points->size() > kMaxRopePoints) points->resize(kMaxRopePoints);
  middlePoints = std::move(points);
  isHooked = true;
}

void RopeLineArt::Clear() {
  isHooked = false;
  ropeLinkPoint = nullptr;
  middlePoints.reset();
}

void RopeLineArt::Update() {
  engine::LineRenderer* line = ropeRenderer.Get();
  engine::Scenode* hook = ropeLinkPoint.Get();
  // A hook that is gone stops the redrawing, though isHooked stays true until Clear.
  if (!isHooked || line == nullptr || hook == nullptr) return;
  _positions.clear();
  _positions.push_back(hook->position());
  if (middlePoints) _positions.insert(_positions.end(), middlePoints->begin(), middlePoints->end());
  _positions.push_back(node()->position());
  line->SetPositionCount(static_cast<int>(_positions.size()));
  line->SetPositions(_positions);
}

}  // namespace vg::island
