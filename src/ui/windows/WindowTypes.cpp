/*
 * Describes the window types to the engine's type registry: a registration names a type and its
 * base, then adds attributes and fields, each field a string paired with a member pointer. The
 * screen-adaptation helper runs first and also hands over process resets, the ratio watcher's
 * starter and a startup hook; views, layers, the root and the scene display follow. No window is
 * created here, and the functions handed over are passed as pointers, not called.
 */
#include "ui/windows/WindowTypes.h"

#include "engine/animation/AnimationClip.h"
#include "engine/app/ScreenRatio.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/StartupHooks.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/windows/AspectFullFitter.h"
#include "ui/windows/AspectFullFitterSettings.h"
#include "ui/windows/AspectScaleFitter.h"
#include "ui/windows/PreLoadComponent.h"
#include "ui/windows/ScreenAdapter.h"
#include "ui/windows/UICanvasMatchScaler.h"
#include "ui/windows/UICanvasLayer.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIRoot.h"
#include "ui/windows/UISceneDisplay.h"
#include "ui/windows/UIView.h"

namespace vg::ui {

namespace {

// The screen-ratio watcher, the full-screen threshold and the fitters that follow it.
void RegisterScreenAdaptationTypes() {
  // The settings and the fitter below pass their own reset functions in the same way, each under
  // its class name.
  engine::RegisterProcessReset("ScreenAdapter", &ScreenAdapter::ClearStateWithoutRuntime);
  // Listeners of the engine's ratio event below the UI start this watcher too.
  engine::ScreenRatio::SetWatcherStarter(&ScreenAdapter::Init);
  engine::RegisterProcessReset("AspectFullFitterSettings", &AspectFullFitterSettings::ClearStateWithoutRuntime);
  engine::RegisterProcessReset("AspectFullFitter", &AspectFullFitter::ClearStateWithoutRuntime);
  // Subscribing to screen changes is left to the after-scene-load stage instead of happening
  // during registration.
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad, AspectFullFitter::kStartupHookName,
                                 &AspectFullFitter::SubscribeToScreenChanges);

  using engine::DisallowMultipleComponent;
  using engine::RequireComponent;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<ScreenAdapter, engine::Behaviour>("ScreenAdapter").Attribute(DisallowMultipleComponent{});
  // A data object, not a component, so it carries no component attributes.
  types.Register<AspectFullFitterSettings, engine::DataObject>("AspectFullFitterSettings")
      .Field("m_AspectRatio", &AspectFullFitterSettings::m_AspectRatio);
  // RequireComponent makes the engine supply a RectTransform along with the fitter, and
  // DisallowMultipleComponent keeps a second fitter off the same node.
  types.Register<AspectFullFitter, engine::UIBehaviour>("AspectFullFitter")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Attribute(DisallowMultipleComponent{})
      .Field("m_BGImageRectTransform", &AspectFullFitter::m_BGImageRectTransform)
      .Field("m_StateChangeEvent", &AspectFullFitter::m_StateChangeEvent);
  types.Register<AspectScaleFitter, engine::Behaviour>("AspectScaleFitter").Field("m_BgSize", &AspectScaleFitter::m_BgSize);
  types.Register<UICanvasMatchScaler, engine::UIBehaviour>("UICanvasMatchScaler")
      .Attribute(RequireComponent::Of<engine::CanvasScaler>())
      .Attribute(DisallowMultipleComponent{});
}

}  // namespace

void RegisterWindowTypes() {
  RegisterScreenAdaptationTypes();
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // m_AutoClose is protected and UIView names RegisterWindowTypes as a friend, so this
  // registration cannot move into a helper like the one above; the same holds for the private
  // fields of UIRoot.
  types.Register<UIView, engine::Behaviour>("UIView").Field("m_AutoClose", &UIView::m_AutoClose)
      .Field("waitFrame", &UIView::waitFrame);
  // With UIView as the base, m_AutoClose and waitFrame are listed there and not repeated here. The
  // base is registered before the type that names it.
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
  // Only the switch and the two blocker references are registered; the canvas, the layers and the
  // culling-mask manager are not template fields.
  types.Register<UIRoot, engine::Behaviour>("UIRoot")
      .Field("m_Optimize", &UIRoot::m_Optimize)
      .Field("m_Blocker", &UIRoot::m_Blocker)
      .Field("m_VisualBlock", &UIRoot::m_VisualBlock);
  // _rawImage, _renderTexture and _camera are left out, since the component finds or makes them
  // itself. The values listed are read when the texture or camera is made, so they have to be
  // filled in before the first Display.
  types.Register<UISceneDisplay, engine::Behaviour>("UISceneDisplay")
      .Field("_width", &UISceneDisplay::_width)
      .Field("_height", &UISceneDisplay::_height)
      .Field("_useDepth", &UISceneDisplay::_useDepth)
      .Field("_cameraPosition", &UISceneDisplay::_cameraPosition)
      .Field("_cameraRotation", &UISceneDisplay::_cameraRotation)
      .Field("_cullingMask", &UISceneDisplay::_cullingMask)
      .Field("_fov", &UISceneDisplay::_fov)
      .Field("_targetRendererData", &UISceneDisplay::_targetRendererData);
}

}  // namespace vg::ui
