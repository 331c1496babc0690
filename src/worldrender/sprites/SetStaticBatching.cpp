/*
 * Forwards one static-batching request per component start to whichever render world is current.
 */
#include "worldrender/sprites/SetStaticBatching.h"

#include "engine/render/RenderWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

void SetStaticBatching::Start() { engine::RenderWorld::Current().CombineStaticBatching(*node()); }

}  // namespace vg::worldrender
