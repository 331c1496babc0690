#pragma once
// Drives the HUD followers and their sorters from the canvases' will-render notification: each
// notification places every tracked follower that still exists and is active, then sorts with
// every tracked sorter. The tracker hears the notification exactly while at least one follower is
// tracked. Its sets are the running runtime's (a runtime extension), so two runtimes share
// nothing. Main thread only.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"

namespace vg::ui {

class UIFollow;
class UIFollowSorter;

// The cameras of one placement pass, each camera's matrices taken once: nothing moves a camera
// while the followers are placed.
class UIFollowPass {
 public:
  // The camera's projection for this pass.
  const engine::CameraProjection& Projection(const engine::Camera& camera);
  void Clear() { m_Cameras.clear(); }

 private:
  std::vector<std::pair<const engine::Camera*, engine::CameraProjection>> m_Cameras;
};

class UIFollowTracker {
 public:
  static void Track(UIFollow* follow);
  static void Untrack(UIFollow* follow);
  static void AddSorter(UIFollowSorter* sorter);
  static void RemoveSorter(UIFollowSorter* sorter);

  // The current runtime's numbers (0 where it never tracked anything).
  static std::size_t TrackedCount();
  static std::size_t SorterCount();
  // Whether the tracker hears the canvases' will-render notification now.
  static bool IsSubscribed();

  // One pass, as on the notification.
  static void Update();

  // Empties the copy kept without a runtime (the process reset).
  static void ClearDetached();
};

}  // namespace vg::ui
