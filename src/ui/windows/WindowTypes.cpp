#include "ui/windows/WindowTypes.h"

#include "engine/animation/AnimationClip.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Graphic.h"
#include "ui/windows/PreLoadComponent.h"
#include "ui/windows/UICanvasLayer.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIRoot.h"
#include "ui/windows/UIView.h"

namespace vg::ui {

void RegisterWindowTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<UIView, engine::Behaviour>("UIView").Field("m_AutoClose", &UIView::m_AutoClose)
      .Field("waitFrame", &UIView::waitFrame);
  types.Register<UIPanel, UIView>("UIPanel")
      .Field("m_CanvasType", &UIPanel::m_CanvasType)
      .Field("m_Transparent", &UIPanel::m_Transparent)
      .Field("m_MaskType", &UIPanel::m_MaskType)
      .Field("m_MaskBlurColor", &UIPanel::m_MaskBlurColor)
      .Field("m_BlurColor", &UIPanel::m_BlurColor)
      .Field("m_ShieldMaskClick", &UIPanel::m_ShieldMaskClick)
      .Field("m_Order", &UIPanel::m_Order)
      .Field("m_OpenAnimClip", &UIPanel::m_OpenAnimClip)
      .Field("m_CloseAnimClip", &UIPanel::m_CloseAnimClip)
      .Field("m_AsynLoad", &UIPanel::m_AsynLoad);
  types.Register<PreLoadComponent, engine::Behaviour>("PreLoadComponent")
      .Field("m_preLoadCfgs", &PreLoadComponent::m_preLoadCfgs);
  types.Register<UICanvasLayer, engine::Behaviour>("UICanvasLayer")
      .Field("m_CanvasType", &UICanvasLayer::m_CanvasType)
      .Field("m_BaseOrder", &UICanvasLayer::m_BaseOrder);
  types.Register<UIRoot, engine::Behaviour>("UIRoot")
      .Field("m_Optimize", &UIRoot::m_Optimize)
      .Field("m_Blocker", &UIRoot::m_Blocker)
      .Field("m_VisualBlock", &UIRoot::m_VisualBlock);
}

}  // namespace vg::ui
