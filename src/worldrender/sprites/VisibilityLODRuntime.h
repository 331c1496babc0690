#pragma once
// The scheduler of VisibilityLOD: for each interval k of 1..30, k buckets; frame f tests bucket
// f mod k of every interval, so a component is tested once every k frames in a phase drawn
// with the engine's random source when it was scheduled. Buckets are walked from the back:
// entries whose component left during the walk are dropped, and one whose interval changed
// moves to a random bucket of its new interval (tested at its next turn there). Frustum planes
// are computed once per camera per frame.
//
// A bucket is a dense array of records, one per component: the component and its node, the
// world box of its last test with the pose version and local box it was made from, the camera
// and the visibility it found, and the scheduler's test count. A test of a component that
// neither moved nor changed reads its record, one line of the component (interval, camera,
// local box) and the node's pose version; it calls into the component only when the
// visibility changed. A component leaves its bucket when it is disabled or destroyed (the last
// record takes its place; during that bucket's walk the place is emptied and the bucket
// compacted after it), and keeps its place in the component for that.
//
// The state belongs to the running runtime, so a new runtime starts empty. A hidden driver
// node "VisibilityLODRuntime" (kept across scene loads) runs ProcessFrame every frame.
// Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Camera;
}

namespace vg::worldrender {

class VisibilityLOD;

void RegisterVisibilityLODTypes();

class VisibilityLODRuntime {
 public:
  class Driver final : public engine::Behaviour {
   public:
    void Update() override;
    void OnApplicationQuit() override;
  };

  static void Register(VisibilityLOD* lod);
  static void Unregister(VisibilityLOD* lod);
  // Into a random bucket of its clamped interval (an enabled, unscheduled component only).
  static void Schedule(VisibilityLOD* lod);
  static void ProcessFrame();
  // The camera's six planes of this frame (computed at its first request in the frame).
  static std::span<const engine::Plane> GetFrustumPlanes(engine::Camera& camera);
  // Whether the box reaches the inside of every plane, and whether it lies wholly inside them.
  static std::pair<bool, bool> TestBox(std::span<const engine::Plane> planes, const engine::Bounds& box);
  static void EnsureDriver();
  static void Reset();

  // Diagnostics: the driver (null before the first registration), the components in the
  // buckets of one interval, and the plane computations since the reset.
  static Driver* driver();
  static int BucketEntryCount(int interval);
  static std::int64_t planeComputations();

  // A component's record and the records of one bucket (defined with the scheduler's state).
  struct Record;
  struct Bucket;

 private:
  friend class VisibilityLOD;
  static void ProcessBucket(Bucket& bucket, int interval);
  static void Remove(Bucket& bucket, std::size_t index);
  // The camera of a record's test (the reference, else the camera the component resolves).
  static engine::Camera* ResolveCameraFor(Record& record, std::int64_t frame);
  static void Compact(Bucket& bucket);
  // The record's test counts go back to its component, which is then unscheduled.
  static void Release(Record& record);
  // The record of a scheduled component, null for an unscheduled one.
  static Record* RecordOf(const VisibilityLOD& lod);
  // The tests of the component's record and the frame of its last one (0, -1 without one).
  static std::pair<std::int64_t, std::int64_t> RecordTests(const VisibilityLOD& lod);
  // A test run outside the walk: the record takes the component's visibility and camera and
  // makes its box again at the next test.
  static void SyncRecord(const VisibilityLOD& lod);
};

}  // namespace vg::worldrender
