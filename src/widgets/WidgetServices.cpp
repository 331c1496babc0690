#include "widgets/WidgetServices.h"

#include "assets/loaders/AssetLoaderMgr.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/DataObject.h"
#include "widgets/SpriteAnimationClip.h"
#include "widgets/SpriteAnimationClipLoaderMgr.h"

namespace vg::widgets {

void RegisterWidgetServices() {
  engine::TypeRegistry::Instance()
      .Register<SpriteAnimationClip, engine::DataObject>("SpriteAnimationClip")
      .Field("m_Length", &SpriteAnimationClip::m_Length)
      .Field("m_Loop", &SpriteAnimationClip::m_Loop);
  assets::AssetLoaderMgr::SetLoaderHook(assets::AssetLoaderMgr::LoaderSlot::SpriteAnimationClip,
                                        [] { return &SpriteAnimationClipLoaderMgr::Ins(); });
}

}  // namespace vg::widgets
