/*
 * Keeps a dense array of transforms and turns them to the main camera's rotation with one job per
 * camera update. Enabling a component appends its node and disabling swaps it out, while a map
 * from instance id to index and a parallel list of ids follow each move in the array. Whatever
 * changes the array first completes the pending job, since its workers write through that array.
 * After quitting, the closed flag keeps late registrations from allocating it again.
 */
#include "worldrender/sprites/Billboard.h"

#include <unordered_map>
#include <vector>

#include "core/runtime/PerRuntime.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/loop/Application.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender::KR::Common {

namespace {

class BillboardState final : public core::PerRuntime<BillboardState> {
 public:
  using PerRuntime::PerRuntime;

  void Clear() {
    pending.Complete();
    pending = {};
    array.Dispose();
    indexOf.clear();
    ids.clear();
    closed = false;
  }

  // For each entry i, ids[i] is the id of the transform at array[i] and indexOf[ids[i]] is i; the
  // three containers have to change together.
  engine::TransformAccessArray array;
  std::unordered_map<engine::InstanceId, int> indexOf;
  // The instance id of each entry, by index: a moved entry is remapped even when its node is gone.
  std::vector<engine::InstanceId> ids;
  engine::JobHandle pending;
  // Cleaned up (on quit): registrations no longer start the registry.
  bool closed = false;
};

// Builds an equal handler on each call, so Remove finds the one that an earlier Add stored.
engine::Event<engine::LensrigBrain*>::Handler CameraHandler() {
  return engine::Event<engine::LensrigBrain*>::Handler(&Billboard::OnCameraUpdated);
}

engine::Event<>::Handler QuitHandler() { return engine::Event<>::Handler(&Billboard::Cleanup); }

void CompletePending(BillboardState& state) {
  state.pending.Complete();
  state.pending = {};
}

}  // namespace

void Billboard::Init() {
  BillboardState& state = BillboardState::Get();
  // Started already (by a billboard of the first scene): keep what it holds.
  if (state.array.isCreated()) return;
  CompletePending(state);
  state.array.Dispose();
  state.array = engine::TransformAccessArray(kInitialCapacity);
  state.indexOf.clear();
  state.ids.clear();
  state.closed = false;
  engine::Event<engine::LensrigBrain*>& cameraUpdated = engine::LensrigCore::Current().CameraUpdatedEvent();
  // Removing first leaves a single subscription even if the handler was already there; two would
  // run the whole job twice per update.
  cameraUpdated.Remove(CameraHandler());
  cameraUpdated.Add(CameraHandler());
  engine::Application::quitting().Remove(QuitHandler());
  engine::Application::quitting().Add(QuitHandler());
}

void Billboard::Register(engine::Scenode* transform) {
  if (transform == nullptr) return;
  BillboardState& state = BillboardState::Get();
  if (!state.array.isCreated()) {
    // Init would reset closed, so this test has to come before it.
    if (state.closed) return;
    Init();
  }
  const engine::InstanceId id = transform->GetInstanceID();
  if (state.indexOf.contains(id)) return;
  CompletePending(state);
  const int index = state.array.length();
  // Doubles when full, 1024 to 2048 for instance; the floor of 1 keeps a zero capacity from
  // staying zero.
  if (index >= state.array.capacity()) state.array.SetCapacity(std::max(1, state.array.capacity() * 2));
  state.array.Add(transform);
  state.indexOf.emplace(id, index);
  state.ids.push_back(id);
}

void Billboard::Unregister(engine::Scenode* transform) {
  if (transform == nullptr) return;
  BillboardState* state = BillboardState::TryGet();
  if (state == nullptr || !state->array.isCreated()) return;
  const auto found = state->indexOf.find(transform->GetInstanceID());
  if (found == state->indexOf.end()) return;
  CompletePending(*state);
  const int index = found->second;
  state->indexOf.erase(found);
  // The last entry moves into the gap, and ids repeats that move. With ids A, B, C, removing A
  // leaves C, B and sets indexOf[C] to 0.
  state->array.RemoveAtSwapBack(index);
  state->ids[static_cast<std::size_t>(index)] = state->ids.back();
  state->ids.pop_back();
  // When the removed entry was the last one, index equals the new length: nothing moved, and ids
  // has no element there.
  if (index < state->array.length()) state->indexOf[state->ids[static_cast<std::size_t>(index)]] = index;
}

void Billboard::OnCameraUpdated(engine::LensrigBrain*) {
  BillboardState* state = BillboardState::TryGet();
  if (state == nullptr || !state->array.isCreated()) return;
  CompletePending(*state);
  engine::Camera* main = engine::Camera::main();
  // Without a main camera the billboards keep the rotations they have.
  if (main == nullptr) return;
  state->pending = FitForward{{}, main->node()->rotation()}.Schedule(state->array);
  // The other handlers of this update and the later phases read these rotations.
  CompletePending(*state);
}

void Billboard::Cleanup() {
  BillboardState* state = BillboardState::TryGet();
  if (state == nullptr) return;
  state->indexOf.clear();
  state->ids.clear();
  CompletePending(*state);
  state->array.Dispose();
  state->closed = true;
  if (engine::LensrigCore* core = engine::LensrigCore::Find()) core->CameraUpdatedEvent().Remove(CameraHandler());
  engine::Application::quitting().Remove(QuitHandler());
}

int Billboard::Count() {
  const BillboardState* state = BillboardState::TryGet();
  return state != nullptr ? state->array.length() : 0;
}

engine::Scenode* Billboard::At(int index) {
  const BillboardState* state = BillboardState::TryGet();
  return state != nullptr ? state->array[index] : nullptr;
}

int Billboard::IndexOf(const engine::Scenode* transform) {
  const BillboardState* state = BillboardState::TryGet();
  if (state == nullptr || transform == nullptr) return -1;
  const auto found = state->indexOf.find(transform->GetInstanceID());
  return found != state->indexOf.end() ? found->second : -1;
}

int Billboard::Capacity() {
  const BillboardState* state = BillboardState::TryGet();
  return state != nullptr ? state->array.capacity() : 0;
}

void Billboard::OnEnable() { Register(node()); }

void Billboard::OnDisable() { Unregister(node()); }

}  // namespace vg::worldrender::KR::Common
