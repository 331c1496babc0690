#pragma once
// Rebuilds the enabled world renderers before each camera renders. A renderer is tracked while
// it is enabled; the handler listens to the render pipeline's begin-camera-rendering notice
// while at least one renderer is tracked and, for every camera, rebuilds every tracked renderer
// with a flag up. Clean renderers cost nothing: a tracked renderer whose flag goes up queues
// itself, and the handler walks that queue (keeping whoever is still dirty after its rebuild).
// An exception in one renderer's rebuild is logged once with its node's name (until it
// rebuilds again), its flags stay up, and the others still rebuild.
// The tracker works on ITrackedRenderer (AdvancedRenderer is one), so it knows nothing else of
// the renderers. The tracked list belongs to the running runtime. Main thread only.

#include <cstddef>

namespace vg::engine {
class Camera;
class ScriptableRenderContext;
}  // namespace vg::engine

namespace vg::worldrender {

class ITrackedRenderer;

class CameraRenderTracker {
 public:
  static void TrackRender(ITrackedRenderer* renderer);
  static void UntrackRender(ITrackedRenderer* renderer);
  // Called by a tracked renderer whose first flag went up.
  static void QueueDirty(ITrackedRenderer* renderer);
  // The handler of the begin-camera-rendering notice.
  static void OnBeginCameraRendering(engine::ScriptableRenderContext& context, engine::Camera& camera);

  // How many renderers the running runtime tracks, and whether the handler listens.
  static std::size_t trackedCount();
  static bool isSubscribed();

 private:
  class Tracked;
  static void Compact(Tracked& tracked);
  static void Unqueue(Tracked& tracked, ITrackedRenderer* renderer);
  static void RebuildGuarded(ITrackedRenderer& renderer, engine::Camera& camera);
};

}  // namespace vg::worldrender
