#pragma once
// A sound as a data asset. Headless, it carries no samples. Payload: {}.

#include "engine/scene/DataObject.h"

namespace vg::engine {

class AudioClip final : public DataObject {};

}  // namespace vg::engine
