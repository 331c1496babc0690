#pragma once
// A sprite frame animation as a data asset: its length and whether it loops. Payload:
// { "m_Length": 0.5, "m_Loop": false }. The frames themselves are not kept headless.

#include "engine/scene/DataObject.h"

namespace vg::widgets {

class SpriteAnimationClip final : public engine::DataObject {
 public:
  float m_Length = 0.0f;  // seconds
  bool m_Loop = false;
};

}  // namespace vg::widgets
