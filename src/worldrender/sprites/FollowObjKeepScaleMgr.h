#pragma once
// The registry of the enabled FollowObjKeepScale markers of the running runtime. It subscribes to
// the rig's camera-updated event when the first marker is enabled (once per runtime) and rescales
// every registered marker after each camera update; on quit it empties and unsubscribes.
//
// The state belongs to the running runtime, so a new runtime starts empty. Main thread only.

#include "engine/math/Vector3.h"

namespace vg::engine {
class LensrigBrain;
}

namespace vg::worldrender {

class FollowObjKeepScale;

class FollowObjKeepScaleMgr {
 public:
  FollowObjKeepScaleMgr() = delete;

  // Subscribes to the camera-updated event and to quitting, once.
  static void TryInitialize();
  // A missing marker, or one registered already, is ignored.
  static void Register(FollowObjKeepScale* target);
  static void Unregister(FollowObjKeepScale* target);
  // After a camera update: nothing without a brain or without markers; otherwise records the
  // output camera's position and rescales every registered marker that still exists.
  static void OnCameraUpdated(engine::LensrigBrain* brain);
  // Empties the registry and unsubscribes (on quit).
  static void Cleanup();

  // Diagnostics.
  static bool IsInitialized();
  static int Count();
  static bool IsRegistered(const FollowObjKeepScale* target);
  static engine::Vector3 LastCameraPosition();
};

}  // namespace vg::worldrender
