/*
 * Advances the runtime's tweens from three hooks and one direct call, each of which ends in
 * UpdateOf with an update type and a pair of times. New tweens wait in m_Added until the next
 * UpdateOf of whichever type moves them into m_Active, which it then walks. Entries that were
 * killed or taken over by a sequence leave only when the outermost update ends. A live tween may
 * therefore sit in either list, so kills and queries go through both.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"

namespace vg::engine {

TweenManager::TweenManager(Runtime& runtime) : m_Runtime(runtime) {
  m_Phase = runtime.Loop().InsertPhaseBefore("LateUpdate", "Tweens", [this] { Update(); });
  m_LatePhase = runtime.Loop().InsertPhaseAfter("LateUpdate", "LateTweens", [this] {
    const TimeState& time = m_Runtime.TimeData();
    UpdateOf(UpdateType::Late, time.deltaTime, time.unscaledDeltaTime);
  });
  m_FixedStep = runtime.AddFixedStep([this] {
    const TimeState& time = m_Runtime.TimeData();
    // The real time of one step: a fixed delta of 0.02 at time scale 0.5 stands for 0.04 real
    // seconds. A scale of 0 would divide by zero, so the plain fixed delta is used then.
    const double real = time.timeScale > 0 ? time.fixedDeltaTime / time.timeScale : time.fixedDeltaTime;
    UpdateOf(UpdateType::Fixed, time.fixedDeltaTime, real);
  });
}

// The hooks capture this, so they must be gone before the members are destroyed.
TweenManager::~TweenManager() {
  m_Runtime.Loop().RemovePhase(m_Phase);
  m_Runtime.Loop().RemovePhase(m_LatePhase);
  m_Runtime.RemoveFixedStep(m_FixedStep);
  // The tweens die with the runtime, without their callbacks.
  for (auto& t : m_Active) t->killed = true;
  for (auto& t : m_Added) t->killed = true;
}

TweenManager& TweenManager::Current() { return Runtime::Current().Extension<TweenManager>(); }

TweenManager* TweenManager::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<TweenManager>() : nullptr;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
  if (tween) m_Added.push_back(std::move(tween));
}

void TweenManager::Update() {
  const TimeState& time = m_Runtime.TimeData();
  UpdateOf(UpdateType::Normal, time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::ManualUpdate(double dt, double unscaledDt) {
  // Written as a negated comparison because NaN fails dt >= 0 and is refused too; infinity passes
  // that test and needs isfinite.
  if (!(dt >= 0) || !(unscaledDt >= 0) || !std::isfinite(dt) || !std::isfinite(unscaledDt)) {
    Debug::LogError("TweenManager.ManualUpdate: the times must be finite and 0 or more (got " + std::to_string(dt) + ", " +
             std::to_string(unscaledDt) + "); nothing updated");
    return;
  }
  UpdateOf(UpdateType::Manual, dt, unscaledDt);
}

void TweenManager::UpdateOf(UpdateType type, double scaledDt, double unscaledDt) {
  if (!m_Added.empty()) {
    m_Active.insert(m_Active.end(), std::make_move_iterator(m_Added.begin()), std::make_move_iterator(m_Added.end()));
    m_Added.clear();
  }
  ++m_UpdateDepth;
  // By index, over the tweens present when the update began; callbacks may add more (appended,
  // so the indices stay good even for an update run from inside this one).
  const std::size_t count = m_Active.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenCore> tween = m_Active[i];  // kept: the vector may grow under a callback
    // Tested as each tween's turn comes, since a callback earlier in this pass may have killed it
    // or put it in a sequence.
    if (tween->killed || tween->sequenced || tween->updateType != type) continue;
    tween->Update(tween->unscaled ? unscaledDt : scaledDt);
  }
  --m_UpdateDepth;
  // An inner update must not erase: that would shift the entries under the index of the outer
  // loop.
  if (m_UpdateDepth == 0) {
    std::erase_if(m_Active, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->sequenced; });
  }
}

int TweenManager::KillTarget(const Object* target, bool complete) {
  int killed = 0;
  auto sweep = [&](std::vector<std::shared_ptr<TweenCore>>& list) {
    // Copy: killing runs callbacks, which may create tweens.
    const std::vector<std::shared_ptr<TweenCore>> snapshot = list;
    for (const auto& t : snapshot) {
      // Tested again on the copy, because killing one tween may have killed a later one through
      // its callbacks.
      if (t->killed || t->sequenced || !t->hasTarget) continue;
      if (t->target.GetInstanceID() != target->GetInstanceID()) continue;
      t->Kill(complete);
      ++killed;
    }
  };
  // Must come before the sweeps, which dereference target.
  if (target == nullptr) return 0;
  sweep(m_Active);
  // Copied only after the first sweep, so tweens that its callbacks queued here for the same
  // target are killed and counted too.
  sweep(m_Added);
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  for (auto* list : {&m_Active, &m_Added}) {
    const std::vector<std::shared_ptr<TweenCore>> snapshot = *list;
    for (const auto& t : snapshot) {
      if (t->killed || t->sequenced) continue;
      t->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

int TweenManager::RunningCount() const {
  // Paused tweens count as well, and so do those still waiting for their first update.
  auto live = [](const std::shared_ptr<TweenCore>& t) { return !t->killed && !t->sequenced; };
  return static_cast<int>(std::count_if(m_Active.begin(), m_Active.end(), live) +
                          std::count_if(m_Added.begin(), m_Added.end(), live));
}

bool TweenManager::IsTweening(const Object* target) const {
  if (target == nullptr) return false;
  for (const auto* list : {&m_Active, &m_Added}) {
    for (const auto& t : *list) {
      if (!t->killed && !t->sequenced && t->hasTarget && t->target.Get() == target) return true;
    }
  }
  return false;
}

}  // namespace vg::engine
