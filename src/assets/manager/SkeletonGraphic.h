#pragma once
// The skeleton graphic and its data asset, as the asset manager's skeleton loads name them. They
// live in the engine's skeleton runtime (engine/skeleton/SkeletonGraphic.h).

#include "engine/skeleton/SkeletonGraphic.h"

namespace vg::assets {

using engine::SkeletonData;
using engine::SkeletonDataAsset;
using engine::SkeletonGraphic;

}  // namespace vg::assets
