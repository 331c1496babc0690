/*
 * Runs each phase over one shared list of references, skipping entries that are dead, inactive or,
 * for most phases, not yet started. The walks go by index because a call may append to the list,
 * and m_Depth counts the walks in progress so that dead entries are erased only when the outermost
 * one ends.
 */
#include "engine/scene/BehaviourSet.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

namespace {
BehaviourSet* s_CurrentSet = nullptr;
}

BehaviourSet* BehaviourSet::TryCurrent() { return s_CurrentSet; }
void BehaviourSet::SetCurrent(BehaviourSet* set) { s_CurrentSet = set; }

void BehaviourSet::Add(Behaviour* behaviour) { m_Behaviours.emplace_back(behaviour); }

template <class F>
void BehaviourSet::ForEachEnabled(F&& call, bool requireStarted) {
  ++m_Depth;
  // Fixed before the first call: with 3 entries, one added by a callback lands at index 3 and this
  // walk still ends at 2.
  const std::size_t count = m_Behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = m_Behaviours[i].Get();
    if (b == nullptr) {
      m_HasDead = true;
      continue;
    }
    if (!b->isActiveAndEnabled()) continue;
    if (requireStarted && !b->m_Started) continue;
    GuardedCall(b, [&] { call(*b); });
  }
  --m_Depth;
  Compact();
}

void BehaviourSet::RunStart() {
  ++m_Depth;
  // Behaviours created by a Start call start in the same pass.
  for (std::size_t i = 0; i < m_Behaviours.size(); ++i) {
    Behaviour* b = m_Behaviours[i].Get();
    if (b == nullptr || b->m_Started || !b->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not tried again and a nested pass cannot
    // start it twice.
    b->m_Started = true;
    GuardedCall(b, [&] { b->Start(); });
  }
  --m_Depth;
  Compact();
}

void BehaviourSet::RunFixedUpdate() { ForEachEnabled([](Behaviour& b) { b.FixedUpdate(); }); }
void BehaviourSet::RunUpdate() { ForEachEnabled([](Behaviour& b) { b.Update(); }); }
void BehaviourSet::RunLateUpdate() { ForEachEnabled([](Behaviour& b) { b.LateUpdate(); }); }
void BehaviourSet::RunGUI() { ForEachEnabled([](Behaviour& b) { b.OnGUI(); }); }

void BehaviourSet::BroadcastFocus(bool hasFocus) {
  // Passing false also reaches enabled behaviours whose Start has not run yet.
  ForEachEnabled([&](Behaviour& b) { b.OnApplicationFocus(hasFocus); }, false);
}
void BehaviourSet::BroadcastPause(bool paused) {
  ForEachEnabled([&](Behaviour& b) { b.OnApplicationPause(paused); }, false);
}
void BehaviourSet::BroadcastQuit() {
  ForEachEnabled([](Behaviour& b) { b.OnApplicationQuit(); }, false);
}

void BehaviourSet::Compact() {
  // Erasing inside a nested walk would shift the entries under the outer loop's index.
  if (m_Depth > 0 || !m_HasDead) return;
  std::erase_if(m_Behaviours, [](const Ref<Behaviour>& b) { return !b.IsAlive(); });
  m_HasDead = false;
}

}  // namespace vg::engine
