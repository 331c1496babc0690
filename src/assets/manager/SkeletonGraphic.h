#pragma once
// The skeleton graphic and its data asset, as the asset manager's skeleton loads name them. They
// live in the engine's animation runtime (engine/animation/SkeletonGraphic.h).

#include "engine/animation/SkeletonGraphic.h"

namespace vg::assets {

using engine::SkeletonData;
using engine::SkeletonDataAsset;
using engine::SkeletonGraphic;

}  // namespace vg::assets
