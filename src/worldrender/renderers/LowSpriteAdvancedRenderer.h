#pragma once
// The sprite renderer of low-quality devices; it draws like SpriteAdvancedRenderer.

#include "worldrender/renderers/SpriteAdvancedRenderer.h"

namespace vg::worldrender {

class LowSpriteAdvancedRenderer final : public SpriteAdvancedRenderer {};

}  // namespace vg::worldrender
