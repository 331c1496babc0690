#pragma once
// Marks a node that the pickable provider can pick with a tap or a hold; while it is picked the
// strategy camera stays still under drags.

#include "engine/scene/Component.h"

namespace vg::worldrender {

class LensrigRTSPickable final : public engine::Component {};

}  // namespace vg::worldrender
