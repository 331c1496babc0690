#pragma once
// What CameraRenderTracker rebuilds before each camera: something with dirty flags that brings
// itself up to date. The tracker calls the plain members here; a renderer supplies the private
// hooks behind them (AdvancedRenderer is one). The tracker keeps its per-renderer bookkeeping
// here (the slot in its list, whether the renderer is on its dirty list, the pass that last
// rebuilt it, whether the last failure was logged), so it needs nothing else of the renderer.
// Main thread only.

#include <cstdint>
#include <string>

namespace vg::engine {
class Camera;
class Object;
}  // namespace vg::engine

namespace vg::worldrender {

class ITrackedRenderer {
 public:
  // Whether any flag is up.
  bool HasDirtyFlag() const { return DoHasDirtyFlag(); }
  // Brings the renderer up to date for this camera; may throw (the tracker logs it).
  void RebuildForCamera(engine::Camera& camera) { DoRebuild(camera); }
  // The name a failed rebuild is logged with, and the object the log line points at.
  std::string TrackedName() const { return DoTrackedName(); }
  const engine::Object* TrackedLogContext() const { return DoTrackedLogContext(); }

  // Tracked and not yet on the dirty list: a flag that goes up must queue it.
  bool needsQueue() const { return !m_DirtyQueued && m_TrackSlot >= 0; }

 protected:
  ITrackedRenderer() = default;
  ITrackedRenderer(const ITrackedRenderer&) = delete;
  ITrackedRenderer& operator=(const ITrackedRenderer&) = delete;
  ~ITrackedRenderer() = default;

 private:
  virtual bool DoHasDirtyFlag() const = 0;
  virtual void DoRebuild(engine::Camera& camera) = 0;
  virtual std::string DoTrackedName() const = 0;
  virtual const engine::Object* DoTrackedLogContext() const = 0;

  friend class CameraRenderTracker;
  // The slot in the tracker's list (-1 untracked).
  int m_TrackSlot = -1;
  // Whether the failure of the last rebuild was logged (once until a rebuild succeeds).
  bool m_RebuildFailureLogged = false;
  // Whether the renderer is on the tracker's list of renderers with a flag up.
  bool m_DirtyQueued = false;
  // The tracker's pass that last rebuilt this renderer: a renderer re-marked by another's
  // rebuild within the same pass waits for the next camera, so two renderers that keep marking
  // each other cannot hold one camera's pass forever.
  std::uint64_t m_RebuiltInPass = 0;
};

}  // namespace vg::worldrender
