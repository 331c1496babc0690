#pragma once
// A world-space object that faces the same way as the main camera: after every camera update of
// the rig, one parallel transform job (FitForward) sets the world rotation of every registered
// billboard to the main camera's world rotation. The job is complete when the camera-updated
// handler returns (the main thread works on its batches too), so the other handlers of that
// update and the later phases read the new rotations; a billboard under another billboard runs
// after it (parents first) and ends at the same world rotation.
//
//   node->AddComponent<KR::Common::Billboard>();   // faces the main camera from the next update
//
// The registry (the transform array, the map from a node's instance id to its index and the last
// job) belongs to the running runtime: Init runs once per runtime after the first scene has
// loaded, or earlier at the first registration (the first scene's billboards are enabled before
// that point); Cleanup on quit. Registration and unregistration complete the pending job first.
// Main thread only; the job's workers write the rotations.

#include "engine/jobs/Jobs.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class LensrigBrain;
class Scenode;
}  // namespace vg::engine

namespace vg::worldrender {

namespace KR::Common {

class Billboard final : public engine::Behaviour {
 public:
  // Sets each transform's world rotation to `rotation`.
  struct FitForward : engine::IJobParallelForTransform<FitForward> {
    engine::Quaternion rotation;
    void Execute(int, engine::TransformAccess transform) { transform.SetRotation(rotation); }
  };

  static constexpr int kInitialCapacity = 1024;
  // The name of the start-up hook that runs Init.
  static constexpr const char* kStartupHookName = "Billboard.Init";

  // Allocates the registry's transform array (once per runtime) and subscribes to the
  // camera-updated event and to quitting.
  static void Init();
  static void Register(engine::Scenode* transform);
  static void Unregister(engine::Scenode* transform);
  // Completes the last job; with a main camera, schedules FitForward over every registered
  // transform and completes it.
  static void OnCameraUpdated(engine::LensrigBrain* brain);
  // Empties the registry, completes the last job, frees the array and unsubscribes.
  static void Cleanup();

  // Diagnostics: the registered transforms by index, and the index of one (-1 when absent).
  static int Count();
  static engine::Scenode* At(int index);
  static int IndexOf(const engine::Scenode* transform);
  static int Capacity();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace KR::Common

}  // namespace vg::worldrender
