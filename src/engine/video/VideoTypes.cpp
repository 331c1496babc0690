/*
 * Registers VideoClip under its DataObject base with no fields, matching its empty payload.
 */
#include "engine/video/VideoTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/video/VideoClip.h"

namespace vg::engine {

void RegisterVideoTypes() { TypeRegistry::Instance().Register<VideoClip, DataObject>("VideoClip"); }

}  // namespace vg::engine
