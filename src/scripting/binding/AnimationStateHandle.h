#pragma once
// A legacy animation's clip state as scripts hold it ("AnimationState" in Lua): the animation,
// held weakly, and the clip's name. Every use looks the state up again, so a state used after its
// animation was destroyed (or its clip removed) raises a Lua error instead of reaching freed
// memory.
//
//   local state = AnimationUtility.GetAnimationState(animation, "walk")
//   state.speed = 2; state.normalizedTime = 0.5; print(state.length, state.enabled)

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/Animation.h"

namespace vg::scripting {

class AnimationStateHandle {
 public:
  AnimationStateHandle(engine::Animation& animation, std::string name)
      : m_Animation(&animation), m_Name(std::move(name)) {}

  // The handle of the clip state `name`; null for a missing animation or an unknown clip.
  static std::shared_ptr<AnimationStateHandle> Of(engine::Animation* animation, std::string_view name);

  const std::string& name() const { return m_Name; }
  // The live state; throws LuaError when the animation or the clip is gone.
  engine::AnimationState& State() const;

 private:
  engine::Ref<engine::Animation> m_Animation;
  std::string m_Name;
};

// Registers the "AnimationState" class (idempotent).
void BindAnimationStateHandle();

}  // namespace vg::scripting
