#pragma once
// The runtime's running tweens, updated in the "Tweens" phase (after Routines, before
// LateUpdate). Steady state allocates nothing: new tweens join at the next update, killed ones
// leave after it.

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
  void Update();
  // Kills the tweens of `target` (optionally completing them); returns how many.
  int KillTarget(const Object* target, bool complete);
  int KillAll(bool complete);
  int RunningCount() const;
  bool IsTweening(const Object* target) const;

 private:
  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<std::shared_ptr<TweenCore>> m_Active;
  std::vector<std::shared_ptr<TweenCore>> m_Added;
  bool m_Updating = false;
};

}  // namespace vg::engine
