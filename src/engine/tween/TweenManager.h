#pragma once
// The runtime's running tweens. Each update advances the tweens of its type (Tween.h): the
// "Tweens" phase (after Routines, before LateUpdate) the normal ones, the "LateTweens" phase
// (right after LateUpdate) the late ones, every fixed step the fixed ones and ManualUpdate the
// manual ones. Steady state allocates nothing: new tweens join at the next update of any type,
// killed ones leave after it.

#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/tween/Tween.h"

namespace vg::engine {

class TweenManager final : public RuntimeExtension {
 public:
  explicit TweenManager(Runtime& runtime);
  ~TweenManager() override;

  static TweenManager& Current();
  static TweenManager* Find();

  void Add(std::shared_ptr<TweenCore> tween);
  // The frame update of the normal tweens (what the "Tweens" phase runs).
  void Update();
  // Advances the manual tweens by dt (scaled) or unscaledDt (those that ignore the time scale).
  // Negative or non-finite times are refused with a log line.
  void ManualUpdate(double dt, double unscaledDt);
  // Kills the tweens of `target` (optionally completing them); returns how many.
  int KillTarget(const Object* target, bool complete);
  int KillAll(bool complete);
  int RunningCount() const;
  bool IsTweening(const Object* target) const;

 private:
  void UpdateOf(UpdateType type, double scaledDt, double unscaledDt);

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  FrameLoop::PhaseId m_LatePhase = 0;
  Runtime::FixedStepId m_FixedStep = 0;
  std::vector<std::shared_ptr<TweenCore>> m_Active;
  std::vector<std::shared_ptr<TweenCore>> m_Added;
  int m_UpdateDepth = 0;  // an update may run inside another (a callback's ManualUpdate)
};

}  // namespace vg::engine
