/*
 * Holds the enabled markers by instance id and rescales them when the camera rig reports an
 * update. The first marker to be enabled subscribes the handlers, and later ones find the
 * initialized flag set. Starting and adding use Get, while removal, updates and queries use TryGet
 * and accept that there may be no state. Quitting empties the map and drops both subscriptions.
 */
#include "worldrender/sprites/FollowObjKeepScaleMgr.h"

#include <unordered_map>

#include "core/runtime/PerRuntime.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/loop/Application.h"
#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"
#include "worldrender/sprites/FollowObjKeepScale.h"

namespace vg::worldrender {

namespace {

class KeepScaleState final : public core::PerRuntime<KeepScaleState> {
 public:
  using PerRuntime::PerRuntime;

  void Clear() {
    markers.clear();
    lastCameraPosition = engine::Vector3::zero;
    initialized = false;
  }

  // Ref entries rather than raw pointers let the update loop skip a marker that no longer exists.
  std::unordered_map<engine::InstanceId, engine::Ref<FollowObjKeepScale>> markers;
  // Recorded for LastCameraPosition; no marker's Rescale reads it.
  engine::Vector3 lastCameraPosition = engine::Vector3::zero;
  bool initialized = false;
};

engine::Event<engine::LensrigBrain*>::Handler CameraHandler() {
  return engine::Event<engine::LensrigBrain*>::Handler(&FollowObjKeepScaleMgr::OnCameraUpdated);
}

engine::Event<>::Handler QuitHandler() { return engine::Event<>::Handler(&FollowObjKeepScaleMgr::Cleanup); }

}  // namespace

void FollowObjKeepScaleMgr::TryInitialize() {
  KeepScaleState& state = KeepScaleState::Get();
  if (state.initialized) return;
  state.initialized = true;
  engine::LensrigCore::Current().CameraUpdatedEvent().Add(CameraHandler());
  engine::Application::quitting().Add(QuitHandler());
}

void FollowObjKeepScaleMgr::Register(FollowObjKeepScale* target) {
  if (target == nullptr) return;
  // try_emplace leaves an existing entry as it is, so enabling the same marker twice keeps one
  // entry and one rescale per update.
  KeepScaleState::Get().markers.try_emplace(target->GetInstanceID(), target);
}

void FollowObjKeepScaleMgr::Unregister(FollowObjKeepScale* target) {
  if (target == nullptr) return;
  if (KeepScaleState* state = KeepScaleState::TryGet()) state->markers.erase(target->GetInstanceID());
}

void FollowObjKeepScaleMgr::OnCameraUpdated(engine::LensrigBrain* brain) {
  KeepScaleState* state = KeepScaleState::TryGet();
  // With no markers the recorded camera position is not refreshed either.
  if (brain == nullptr || state == nullptr || state->markers.empty()) return;
  state->lastCameraPosition = brain->node()->position();
  // Rescaling sets local scales only: no marker is enabled or disabled meanwhile.
  for (auto& [id, marker] : state->markers) {
    if (FollowObjKeepScale* alive = marker.Get()) alive->Rescale();
  }
}

void FollowObjKeepScaleMgr::Cleanup() {
  KeepScaleState* state = KeepScaleState::TryGet();
  if (state == nullptr) return;
  // initialized stays true, so a marker enabled after this still enters the map but does not
  // subscribe again.
  state->markers.clear();
  // Find may give null here, in which case only the quit handler is left to remove.
  if (engine::LensrigCore* core = engine::LensrigCore::Find()) core->CameraUpdatedEvent().Remove(CameraHandler());
  engine::Application::quitting().Remove(QuitHandler());
}

bool FollowObjKeepScaleMgr::IsInitialized() {
  const KeepScaleState* state = KeepScaleState::TryGet();
  return state != nullptr && state->initialized;
}

int FollowObjKeepScaleMgr::Count() {
  const KeepScaleState* state = KeepScaleState::TryGet();
  return state != nullptr ? static_cast<int>(state->markers.size()) : 0;
}

bool FollowObjKeepScaleMgr::IsRegistered(const FollowObjKeepScale* target) {
  const KeepScaleState* state = KeepScaleState::TryGet();
  return target != nullptr && state != nullptr && state->markers.contains(target->GetInstanceID());
}

engine::Vector3 FollowObjKeepScaleMgr::LastCameraPosition() {
  const KeepScaleState* state = KeepScaleState::TryGet();
  return state != nullptr ? state->lastCameraPosition : engine::Vector3::zero;
}

}  // namespace vg::worldrender
