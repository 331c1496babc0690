/*
 * Connects the marker and billboard components to scene data, and arranges for the billboard
 * registry to be started once a scene has loaded.
 */
#include "worldrender/sprites/BillboardTypes.h"

#include "engine/loop/StartupHooks.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "worldrender/sprites/Billboard.h"
#include "worldrender/sprites/FollowObjKeepScale.h"

namespace vg::worldrender {

void RegisterBillboardTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<FollowObjKeepScale, engine::Behaviour>("FollowObjKeepScale")
      .Field("m_KeepScaleMode", &FollowObjKeepScale::m_KeepScaleMode)
      .Field("m_Camera", &FollowObjKeepScale::m_Camera)
      .Field("defaultZoom", &FollowObjKeepScale::defaultZoom)
      .Field("_minScale", &FollowObjKeepScale::_minScale)
      .Field("_maxScale", &FollowObjKeepScale::_maxScale)
      .Field("fixedScreenSize", &FollowObjKeepScale::fixedScreenSize)
      .Field("m_Offset", &FollowObjKeepScale::m_Offset);
  // No fields are listed because a billboard carries no settings: its node is all that is
  // registered.
  types.Register<KR::Common::Billboard, engine::Behaviour>("KR.Common.Billboard");
  // An earlier registration may already have run Init; the hook then finds the array created and
  // returns, keeping those entries.
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad,
                                 KR::Common::Billboard::kStartupHookName, &KR::Common::Billboard::Init);
}

}  // namespace vg::worldrender
