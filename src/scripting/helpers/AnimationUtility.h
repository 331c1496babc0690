#pragma once
// The clip state of a legacy animation for scripts; also a method of the animation.

#include <memory>
#include <string>

#include "scripting/binding/AnimationStateHandle.h"
#include "scripting/binding/LuaStack.h"

namespace vg::scripting {

class AnimationUtility {
 public:
  // The state of the clip `name`, or nothing for a missing animation or an unknown clip.
  static std::shared_ptr<AnimationStateHandle> GetAnimationState(Guarded<engine::Animation> animation,
                                                                 const std::string& name) {
    return AnimationStateHandle::Of(animation.get(), name);
  }
};

}  // namespace vg::scripting
