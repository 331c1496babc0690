#include "widgets/WidgetServices.h"

#include "assets/loaders/AssetLoaderMgr.h"
#include "engine/base/ProcessReset.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/DataObject.h"
#include "widgets/SpriteAnimationClip.h"
#include "widgets/SpriteAnimationClipLoaderMgr.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::widgets {

void RegisterWidgetServices() {
  engine::RegisterProcessReset("VgLocalizeUtil", &VgLocalizeUtil::ResetForTests);
  engine::TypeRegistry::Instance()
      .Register<SpriteAnimationClip, engine::DataObject>("SpriteAnimationClip")
      .Field("m_Length", &SpriteAnimationClip::m_Length)
      .Field("m_Loop", &SpriteAnimationClip::m_Loop);
  assets::AssetLoaderMgr::SetLoaderHook(assets::AssetLoaderMgr::LoaderSlot::SpriteAnimationClip,
                                        [] { return &SpriteAnimationClipLoaderMgr::Ins(); });
}

}  // namespace vg::widgets
