#include "worldrender/renderers/CameraRenderTracker.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/render/RenderPipeline.h"
#include "worldrender/renderers/ITrackedRenderer.h"

namespace vg::worldrender {

// The tracked renderers of one runtime, in a flat list (each renderer knows its slot, so
// untracking is a swap with the last). While a walk is under way, untracking only empties the
// slot and the walk compacts the list when it ends, so a rebuild that disables another renderer
// neither skips nor repeats anyone.
class CameraRenderTracker::Tracked final : public engine::RuntimeExtension {
 public:
  explicit Tracked(engine::Runtime&) {}
  ~Tracked() override {
    for (ITrackedRenderer* renderer : list) {
      if (renderer != nullptr) renderer->m_TrackSlot = -1;
    }
    for (ITrackedRenderer* renderer : dirty) {
      if (renderer != nullptr) renderer->m_DirtyQueued = false;
    }
    Subscribe(false);
  }

  void Subscribe(bool on) {
    if (subscribed == on) return;
    subscribed = on;
    auto& notice = engine::RenderPipelineManager::beginCameraRendering();
    if (on) {
      notice.Add(&CameraRenderTracker::OnBeginCameraRendering);
    } else {
      notice.Remove(&CameraRenderTracker::OnBeginCameraRendering);
    }
  }

  std::vector<ITrackedRenderer*> list;
  // The tracked renderers with a flag up (each once), in the order their flags went up.
  std::vector<ITrackedRenderer*> dirty;
  std::size_t live = 0;
  int walking = 0;
  std::uint64_t pass = 0;
  bool holes = false;
  bool subscribed = false;
};

namespace {

template <class T>
T* FindTracked() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime != nullptr ? runtime->FindExtension<T>() : nullptr;
}

}  // namespace

void CameraRenderTracker::TrackRender(ITrackedRenderer* renderer) {
  if (renderer == nullptr || renderer->m_TrackSlot >= 0) return;
  Tracked& tracked = engine::Runtime::Current().Extension<Tracked>();
  if (tracked.live == 0) tracked.Subscribe(true);
  renderer->m_TrackSlot = static_cast<int>(tracked.list.size());
  tracked.list.push_back(renderer);
  ++tracked.live;
}

void CameraRenderTracker::UntrackRender(ITrackedRenderer* renderer) {
  if (renderer == nullptr || renderer->m_TrackSlot < 0) return;
  Tracked* tracked = FindTracked<Tracked>();
  const auto slot = static_cast<std::size_t>(renderer->m_TrackSlot);
  renderer->m_TrackSlot = -1;
  if (tracked == nullptr || slot >= tracked->list.size() || tracked->list[slot] != renderer) return;
  Unqueue(*tracked, renderer);
  if (tracked->walking > 0) {
    tracked->list[slot] = nullptr;
    tracked->holes = true;
  } else {
    // The last one takes the slot (unless it is the one leaving, which stays untracked).
    ITrackedRenderer* last = tracked->list.back();
    tracked->list.pop_back();
    if (last != renderer) {
      tracked->list[slot] = last;
      last->m_TrackSlot = static_cast<int>(slot);
    }
  }
  if (--tracked->live == 0) tracked->Subscribe(false);
}

void CameraRenderTracker::QueueDirty(ITrackedRenderer* renderer) {
  if (renderer == nullptr || renderer->m_DirtyQueued || renderer->m_TrackSlot < 0) return;
  Tracked* tracked = FindTracked<Tracked>();
  if (tracked == nullptr) return;
  renderer->m_DirtyQueued = true;
  tracked->dirty.push_back(renderer);
}

void CameraRenderTracker::Unqueue(Tracked& tracked, ITrackedRenderer* renderer) {
  if (!renderer->m_DirtyQueued) return;
  renderer->m_DirtyQueued = false;
  for (ITrackedRenderer*& queued : tracked.dirty) {
    if (queued == renderer) {
      // Emptied in place: a walk under way compacts the queue as it goes.
      queued = nullptr;
      break;
    }
  }
}

void CameraRenderTracker::Compact(Tracked& tracked) {
  std::size_t out = 0;
  for (ITrackedRenderer* renderer : tracked.list) {
    if (renderer == nullptr) continue;
    renderer->m_TrackSlot = static_cast<int>(out);
    tracked.list[out++] = renderer;
  }
  tracked.list.resize(out);
  tracked.holes = false;
}

void CameraRenderTracker::RebuildGuarded(ITrackedRenderer& renderer, engine::Camera& camera) {
  try {
    renderer.RebuildForCamera(camera);
    renderer.m_RebuildFailureLogged = false;
  } catch (const std::exception& error) {
    if (!renderer.m_RebuildFailureLogged) {
      renderer.m_RebuildFailureLogged = true;
      engine::Debug::LogError("[CameraRenderTracker] rebuilding " + renderer.TrackedName() + " failed: " + error.what(),
                              renderer.TrackedLogContext());
    }
  }
}

void CameraRenderTracker::OnBeginCameraRendering(engine::ScriptableRenderContext&, engine::Camera& camera) {
  Tracked* tracked = FindTracked<Tracked>();
  // A camera rendered from inside a rebuild finds the walk under way: that walk rebuilds them.
  if (tracked == nullptr || tracked->walking > 0) return;
  ++tracked->walking;
  const std::uint64_t pass = ++tracked->pass;
  // By index, compacting as it goes: renderers queued during the walk are appended and still
  // seen (once per pass each); those still dirty after their rebuild (a failure, or marked again
  // by a later rebuild) stay queued for the next camera.
  std::vector<ITrackedRenderer*>& dirty = tracked->dirty;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < dirty.size(); ++i) {
    ITrackedRenderer* renderer = dirty[i];
    if (renderer == nullptr) continue;
    if (renderer->m_RebuiltInPass != pass && renderer->HasDirtyFlag()) {
      renderer->m_RebuiltInPass = pass;
      RebuildGuarded(*renderer, camera);
      // The rebuild may have untracked it (emptying its slot) or queued others.
      if (dirty[i] == nullptr) continue;
    }
    if (renderer->HasDirtyFlag()) {
      dirty[kept++] = renderer;
    } else {
      renderer->m_DirtyQueued = false;
    }
  }
  dirty.resize(kept);
  if (--tracked->walking == 0 && tracked->holes) Compact(*tracked);
}

std::size_t CameraRenderTracker::trackedCount() {
  const Tracked* tracked = FindTracked<Tracked>();
  return tracked != nullptr ? tracked->live : 0;
}

bool CameraRenderTracker::isSubscribed() {
  const Tracked* tracked = FindTracked<Tracked>();
  return tracked != nullptr && tracked->subscribed;
}

}  // namespace vg::worldrender
