#pragma once
// A frame animation over sprite clips.

#include "widgets/CustomAnimationBase.h"
#include "widgets/SpriteAnimationClip.h"

namespace vg::widgets {

class SpriteBaseAnimation : public CustomAnimationBase<SpriteAnimationClip> {};

}  // namespace vg::widgets
