#include "ui/layout/LayoutTypes.h"

#include "engine/log/ProcessReset.h"
#include "engine/loop/StartupHooks.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/AspectFullFitter.h"
#include "ui/layout/AspectFullFitterSettings.h"
#include "ui/layout/ScreenAdapter.h"

namespace vg::ui {

void RegisterLayoutTypes() {
  engine::RegisterProcessReset("ScreenAdapter", &ScreenAdapter::ClearStateWithoutRuntime);
  engine::RegisterProcessReset("AspectFullFitterSettings", &AspectFullFitterSettings::ClearStateWithoutRuntime);
  engine::RegisterProcessReset("AspectFullFitter", &AspectFullFitter::ClearStateWithoutRuntime);
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad, AspectFullFitter::kStartupHookName,
                                 &AspectFullFitter::SubscribeToScreenChanges);

  using engine::DisallowMultipleComponent;
  using engine::RequireComponent;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<ScreenAdapter, engine::Behaviour>("ScreenAdapter").Attribute(DisallowMultipleComponent{});
  types.Register<AspectFullFitterSettings, engine::DataObject>("AspectFullFitterSettings")
      .Field("m_AspectRatio", &AspectFullFitterSettings::m_AspectRatio);
  types.Register<AspectFullFitter, engine::UIBehaviour>("AspectFullFitter")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Attribute(DisallowMultipleComponent{})
      .Field("m_BGImageRectTransform", &AspectFullFitter::m_BGImageRectTransform)
      .Field("m_StateChangeEvent", &AspectFullFitter::m_StateChangeEvent);
}

}  // namespace vg::ui
