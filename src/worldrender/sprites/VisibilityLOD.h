#pragma once
// Tests a box around its node against a camera's frustum every checkInterval frames (1..30,
// scheduled by VisibilityLODRuntime) and, while the box is outside, hides the controlled
// children: on a hidden render layer with their skeletal animations paused (Layer), or
// deactivated (ScenodeActive). Showing puts back exactly what hiding found: layers, own active
// flags and the animations' enabled flags. Without any camera the node counts as visible and
// fully visible.
//
// The box is the world box around the local box (boundsCenter, boundsSize) carried by the
// node's transform, rotation included; it is recomputed only when its inputs change.
// Main thread only.

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Camera;
class Scenode;
class SkeletonAnimation;
}  // namespace vg::engine

namespace vg::worldrender {

class VisibilityLODRuntime;

enum class ChildVisibilityMode { Layer = 0, ScenodeActive = 1 };
enum class AppliedHiddenState { None = 0, Layer = 1, ScenodeActive = 2 };

class VisibilityLOD final : public engine::Behaviour {
 public:
  static constexpr int MinCheckInterval = 1;
  static constexpr int MaxCheckInterval = 30;
  static constexpr int DefaultHiddenLayer = 31;
  static constexpr int kDefaultCheckInterval = 5;

  // The fields a scheduled test reads of its component share one cache line. A plain write
  // of checkInterval moves the component to its new interval at its next turn; SetCheckInterval
  // moves it now.
  alignas(64) int checkInterval = kDefaultCheckInterval;
  engine::Ref<engine::Camera> referenceCamera;
  engine::Vector3 boundsCenter{0, 0, 0};
  engine::Vector3 boundsSize{2, 2, 2};
  ChildVisibilityMode visibilityMode = ChildVisibilityMode::Layer;
  int hiddenLayer = DefaultHiddenLayer;
  std::vector<engine::Ref<engine::Scenode>> controlledChildren;
  std::vector<engine::Ref<engine::SkeletonAnimation>> collectedSkeletonAnimations;

  bool IsVisible() const { return m_IsVisible; }
  bool IsFullyVisible() const { return m_IsFullyVisible; }
  int ChildCount() const { return static_cast<int>(controlledChildren.size()); }
  // checkInterval clamped to 1..30, hiddenLayer to 0..31.
  int ClampedCheckInterval() const { return std::clamp(checkInterval, MinCheckInterval, MaxCheckInterval); }
  int ClampedHiddenLayer() const;
  // Sets checkInterval; a scheduled component moves to a bucket of its new interval at once.
  void SetCheckInterval(int interval);

  // Drops the box cache and tests now.
  void ForceRefresh();
  void InvalidateBoundsCache() { m_BoundsValid = false; }
  // Disables the component (which shows everything); when disabled already, shows everything.
  void DisableLOD();
  // Every direct child becomes a controlled child (in child order, active or not); the
  // skeletal animations below them are collected depth first, each once.
  void CollectChildren();
  // The scheduler of the running runtime back to its start-up state.
  static void ResetRuntime();

  // The test the scheduler runs.
  void EvaluateVisibility();
  // The world box the last test used (computed now when the cache is stale).
  const engine::Bounds& WorldBounds();
  AppliedHiddenState appliedHiddenState() const { return m_Applied; }
  int scheduledInterval() const { return m_ScheduledInterval; }
  int scheduledBucket() const { return m_ScheduledBucket; }
  // Tests run so far and the frame of the last one (the scheduler's included).
  std::int64_t testCount() const;
  std::int64_t lastTestFrame() const;

  ~VisibilityLOD() override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  friend class VisibilityLODRuntime;
  engine::Camera* ResolveCamera();
  // Takes a test's outcome: hides or shows the children when the visibility flipped.
  void ApplyTestResult(bool visible, bool fullyVisible);
  void ApplyHiddenState();
  void RestoreHiddenState();
  void SaveStates();

  // Where the scheduler keeps the component: interval, bucket and place in it (0, -1, 0 while
  // unscheduled).
  int m_ScheduledInterval = 0;
  int m_ScheduledBucket = -1;
  std::uint32_t m_ScheduledIndex = 0;
  bool m_IsVisible = true;
  bool m_IsFullyVisible = true;
  bool m_BoundsValid = false;
  std::uint64_t m_BoundsPoseVersion = 0;
  engine::Bounds m_WorldBounds;
  engine::Vector3 m_BoundsLocalCenter;
  engine::Vector3 m_BoundsLocalSize;
  // Tests run outside the scheduler's records (a record keeps its own until it is dropped).
  std::int64_t m_TestCount = 0;
  std::int64_t m_LastTestFrame = -1;
  engine::Ref<engine::Camera> m_CachedCamera;

  engine::Vector3 m_BoundsPosition;
  engine::Quaternion m_BoundsRotation;
  engine::Vector3 m_BoundsScale;

  template <class T, class V>
  using SavedStates = std::unordered_map<engine::InstanceId, std::pair<engine::Ref<T>, V>>;
  SavedStates<engine::SkeletonAnimation, bool> m_SavedAnimations;
  SavedStates<engine::Scenode, int> m_SavedLayers;
  SavedStates<engine::Scenode, bool> m_SavedActive;

  AppliedHiddenState m_Applied = AppliedHiddenState::None;
};

}  // namespace vg::worldrender
