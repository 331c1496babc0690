#pragma once
// A video as a data asset. Headless, it carries no frames. Payload: {}.

#include "engine/scene/DataObject.h"

namespace vg::engine {

class VideoClip final : public DataObject {};

}  // namespace vg::engine
