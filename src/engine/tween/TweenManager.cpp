#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/log/Guarded.h"

namespace vg::engine {

TweenManager::TweenManager(Runtime& runtime) : m_Runtime(runtime) {
  m_Phase = runtime.Loop().InsertPhaseBefore("LateUpdate", "Tweens", [this] { Update(); });
}

TweenManager::~TweenManager() {
  m_Runtime.Loop().RemovePhase(m_Phase);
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
  if (!m_Added.empty()) {
    m_Active.insert(m_Active.end(), std::make_move_iterator(m_Added.begin()), std::make_move_iterator(m_Added.end()));
    m_Added.clear();
  }
  const TimeState& time = m_Runtime.TimeData();
  m_Updating = true;
  // By index, over the tweens present when the update began; callbacks may add more.
  const std::size_t count = m_Active.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenCore& tween = *m_Active[i];
    if (tween.killed || tween.sequenced) continue;
    tween.Update(tween.unscaled ? time.unscaledDeltaTime : time.deltaTime);
  }
  m_Updating = false;
  std::erase_if(m_Active, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->sequenced; });
}

int TweenManager::KillTarget(const Object* target, bool complete) {
  int killed = 0;
  auto sweep = [&](std::vector<std::shared_ptr<TweenCore>>& list) {
    // Copy: killing runs callbacks, which may create tweens.
    const std::vector<std::shared_ptr<TweenCore>> snapshot = list;
    for (const auto& t : snapshot) {
      if (t->killed || t->sequenced || !t->hasTarget) continue;
      if (t->target.GetInstanceID() != target->GetInstanceID()) continue;
      t->Kill(complete);
      ++killed;
    }
  };
  if (target == nullptr) return 0;
  sweep(m_Active);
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
