/*
 * Holds the per-runtime sets of followers and sorters and runs one pass over them for each canvas
 * notification. Track fills the follower set and subscribes Update; Untrack empties it and
 * unsubscribes after the last one. Update places the followers first, sharing one cache of camera
 * projections, and then lets the sorters order the results. The sets hold references that can die,
 * so each pass checks an entry before using it.
 */
#include "ui/layout/UIFollowTracker.h"

#include <algorithm>

#include "core/runtime/PerRuntime.h"
#include "engine/log/Guarded.h"
#include "engine/ui/Canvas.h"
#include "ui/layout/UIFollow.h"
#include "ui/layout/UIFollowSorter.h"

namespace vg::ui {

namespace {

// The tracked followers and sorters of one runtime, and whether it hears the canvases.
class UIFollowTrackerState final : public core::PerRuntime<UIFollowTrackerState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() {
    Unsubscribe();
    s_Tracked.clear();
    s_Sorters.clear();
    pass.Clear();
  }
  void Subscribe() {
    // Without a current runtime the flag stays false, so a later Track tries again. The flag also
    // keeps Update from being added twice.
    if (subscribed || engine::Runtime::TryCurrent() == nullptr) return;
    engine::Canvas::willRenderCanvases().Add(&UIFollowTracker::Update);
    subscribed = true;
  }
  void Unsubscribe() {
    if (!subscribed) return;
    // Cleared even when no runtime is left to remove the callback from, so the state can subscribe
    // afresh.
    subscribed = false;
    if (engine::Runtime::TryCurrent() != nullptr) engine::Canvas::willRenderCanvases().Remove(&UIFollowTracker::Update);
  }

  std::vector<engine::Ref<UIFollow>> s_Tracked;
  std::vector<engine::Ref<UIFollowSorter>> s_Sorters;
  bool subscribed = false;
  UIFollowPass pass;
};

template <class T>
void AddOnce(std::vector<engine::Ref<T>>& set, T* item) {
  for (const engine::Ref<T>& known : set) {
    if (known.Get() == item) return;
  }
  set.emplace_back(item);
}

// True also when only dead entries went, so the result does not prove that `item` was in the set.
template <class T>
bool RemoveFrom(std::vector<engine::Ref<T>>& set, const T* item) {
  // Dead entries go too.
  return std::erase_if(set, [&](const engine::Ref<T>& known) { return known == nullptr || known.Get() == item; }) > 0;
}
}  // namespace

// Searches by address and takes the matrices on a miss. The result refers into a vector, which a
// later call with a new camera may reallocate, so finish with one projection before asking for the
// next.
const engine::CameraProjection& UIFollowPass::Projection(const engine::Camera& camera) {
  for (const auto& [known, projection] : m_Cameras) {
    if (known == &camera) return projection;
  }
  m_Cameras.emplace_back(&camera, camera.TakeProjection());
  return m_Cameras.back().second;
}

void UIFollowTracker::Track(UIFollow* follow) {
  if (follow == nullptr) return;
  UIFollowTrackerState& state = UIFollowTrackerState::Get();
  AddOnce(state.s_Tracked, follow);
  state.Subscribe();
}

void UIFollowTracker::Untrack(UIFollow* follow) {
  UIFollowTrackerState* state = UIFollowTrackerState::TryGet();
  if (state == nullptr) return;
  RemoveFrom(state->s_Tracked, follow);
  // Only followers count here: sorters that remain do not keep the subscription alive.
  if (state->s_Tracked.empty()) state->Unsubscribe();
}

void UIFollowTracker::AddSorter(UIFollowSorter* sorter) {
  if (sorter != nullptr) AddOnce(UIFollowTrackerState::Get().s_Sorters, sorter);
}

void UIFollowTracker::RemoveSorter(UIFollowSorter* sorter) {
  if (UIFollowTrackerState* state = UIFollowTrackerState::TryGet()) RemoveFrom(state->s_Sorters, sorter);
}

// Followers that died without Untrack are counted until another Untrack sweeps them out.
std::size_t UIFollowTracker::TrackedCount() {
  const UIFollowTrackerState* state = UIFollowTrackerState::TryGet();
  return state != nullptr ? state->s_Tracked.size() : 0;
}

std::size_t UIFollowTracker::SorterCount() {
  const UIFollowTrackerState* state = UIFollowTrackerState::TryGet();
  return state != nullptr ? state->s_Sorters.size() : 0;
}

bool UIFollowTracker::IsSubscribed() {
  const UIFollowTrackerState* state = UIFollowTrackerState::TryGet();
  return state != nullptr && state->subscribed;
}

void UIFollowTracker::Update() {
  UIFollowTrackerState* state = UIFollowTrackerState::TryGet();
  if (state == nullptr) return;
  // Entries are keyed by camera address and hold matrices of a single pass, so none may carry
  // over: the camera could have moved or gone since.
  state->pass.Clear();
  // By index: a follower may leave (or a new one join) while the others are placed.
  for (std::size_t i = 0; i < state->s_Tracked.size(); ++i) {
    UIFollow* follow = state->s_Tracked[i].Get();
    if (follow == nullptr || !follow->isActiveAndEnabled()) continue;
    engine::GuardedCall(follow, [&] { follow->Place(state->pass); });
  }
  // Runs after all placing, because Sort compares the Distance and HasChanged of several followers
  // at once and needs them from the same pass.
  for (std::size_t i = 0; i < state->s_Sorters.size(); ++i) {
    UIFollowSorter* sorter = state->s_Sorters[i].Get();
    if (sorter == nullptr || !sorter->isActiveAndEnabled()) continue;
    engine::GuardedCall(sorter, [&] { sorter->Sort(); });
  }
  state->pass.Clear();
}

void UIFollowTracker::ClearDetached() { UIFollowTrackerState::ClearDetached(); }

}  // namespace vg::ui
