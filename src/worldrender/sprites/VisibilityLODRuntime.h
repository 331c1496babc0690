#pragma once
// The scheduler of VisibilityLOD: for each interval k of 1..30, k buckets; frame f tests bucket
// f mod k of every interval, so a component is tested once every k frames in a phase drawn
// with the engine's random source when it was scheduled. Buckets are walked from the back:
// destroyed entries are dropped, inactive ones unscheduled, and one whose interval changed
// moves to a random bucket of its new interval (tested at its next turn there). Frustum planes
// are computed once per camera per frame.
//
// A bucket is a dense array of raw component pointers, each beside a pin of its object's
// memory (Ref::Pin), so the walk asks only the object's destroyed flag: it never visits the
// reference bookkeeping of 20 000 scattered objects. A dropped entry lets its memory go.
//
// The state belongs to the running runtime, so a new runtime starts empty. A hidden driver
// node "VisibilityLODRuntime" (kept across scene loads) runs ProcessFrame every frame.
// Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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
  static void Schedule(VisibilityLOD* lod);
  static void ProcessFrame();
  // The camera's six planes of this frame (computed at its first request in the frame).
  static std::span<const engine::Plane> GetFrustumPlanes(engine::Camera& camera);
  static void EnsureDriver();
  static void Reset();

  // Diagnostics: the driver (null before the first registration), the components in the
  // buckets of one interval, and the plane computations since the reset.
  static Driver* driver();
  static int BucketEntryCount(int interval);
  static std::int64_t planeComputations();

  // The lists of one bucket (defined with the scheduler's state).
  struct Bucket;

 private:
  static void ProcessBucket(Bucket& bucket);
  static void Prefetch(const VisibilityLOD& lod);
  static void PrefetchNode(const VisibilityLOD& lod);
};

}  // namespace vg::worldrender
