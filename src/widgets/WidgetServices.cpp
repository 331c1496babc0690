/*
 * Connects the widget code to three registries: process resets, the type registry and the asset
 * loader hooks. The resets clear process-wide state, the type entries tie names to classes, base
 * classes and data fields, and the loader hook leads to the sprite clip loader manager. No asset
 * is loaded here; functions, types and members are only recorded for later use.
 */
#include "widgets/WidgetServices.h"

#include "widgets/GradientColor.h"

#include "assets/loaders/AssetLoaderMgr.h"
#include "engine/log/ProcessReset.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "widgets/GradientColor.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/SpriteAnimationClip.h"
#include "widgets/SpriteAnimationClipLoaderMgr.h"
#include "widgets/images/LineMeshModifier.h"
#include "widgets/text/GlyphoraLabel_Runtime_ChangeEffect.h"
#include "widgets/text/GlyphoraSettings.h"
#include "widgets/text/L10NMgr.h"
#include "widgets/text/MobileFontsManager.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::widgets {

void RegisterWidgetServices() {
  engine::RegisterProcessReset("VgLocalizeUtil", &VgLocalizeUtil::ResetForTests);
  // Two calls are needed, as UnInitialize and the hook reset are separate; the second clears the
  // language reporter but keeps the start-up text copier.
  engine::RegisterProcessReset("L10NMgr", [] {
    L10NMgr::UnInitialize();
    L10NMgr::ResetHooksForTests();
  });
  engine::RegisterProcessReset("MobileFontsManager", &MobileFontsManager::ResetForTests);
  engine::RegisterProcessReset("GlyphoraSettings", &GlyphoraSettings::ResetForTests);
  // The field strings are the keys of the clip's JSON payload, so renaming one breaks existing
  // data.
  engine::TypeRegistry::Instance()
      .Register<SpriteAnimationClip, engine::DataObject>("SpriteAnimationClip")
      .Field("m_Length", &SpriteAnimationClip::m_Length)
      .Field("m_Loop", &SpriteAnimationClip::m_Loop);
  engine::TypeRegistry::Instance()
      .Register<GlyphoraSettings, engine::DataObject>("GlyphoraSettings")
      .Field("m_DefaultFontAsset", &GlyphoraSettings::m_DefaultFontAsset)
      .Field("m_DefaultFontSize", &GlyphoraSettings::m_DefaultFontSize)
      .Field("m_EnableWordWrapping", &GlyphoraSettings::m_EnableWordWrapping);
  engine::TypeRegistry::Instance().Register<GlyphoraLabel_Runtime_ChangeEffect, engine::Behaviour>(
      "GlyphoraLabel_Runtime_ChangeEffect");
  engine::TypeRegistry::Instance().Register<GradientColor, engine::UIBehaviour>("GradientColor");
  engine::TypeRegistry::Instance().Register<SpriteBaseAnimation, engine::Behaviour>("SpriteBaseAnimation");
  // Names SpriteBaseAnimation, registered just above, as its base instead of engine::Behaviour.
  engine::TypeRegistry::Instance().Register<SpriteAnimation, SpriteBaseAnimation>("SpriteAnimation");
  engine::TypeRegistry::Instance()
      .Register<LineMeshModifier, engine::UIBehaviour>("LineMeshModifier")
      .Field("m_Positions", &LineMeshModifier::m_Positions)
      .Field("m_Width", &LineMeshModifier::m_Width)
      .Field("m_ClosePath", &LineMeshModifier::m_ClosePath);
  // The lambda puts off the call to Ins() until the hook is invoked.
  assets::AssetLoaderMgr::SetLoaderHook(assets::AssetLoaderMgr::LoaderSlot::SpriteAnimationClip,
                                        [] { return &SpriteAnimationClipLoaderMgr::Ins(); });
}

}  // namespace vg::widgets
