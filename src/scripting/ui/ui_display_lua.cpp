// Script-facing model display: every operation of UISceneDisplay, and the pipeline assets that
// its renderer switcher takes (an opaque object to the scripts).
//
//   local display = node:GetComponent("UISceneDisplay")
//   display:SetPosition(0, 1.5, -4); display:SetRotation(10, 180, 0); display:SetCameraFov(35)
//   display:Display()                      -- the raw image shows the model's texture
//   local camera = display.Camera          -- made on first access
//   UISceneDisplay.AttachRendererSwitcher(camera, rendererData)
//   display:Release()
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "ui/windows/UISceneDisplay.h"

namespace vg::scripting {

namespace {
using ui::UISceneDisplay;

engine::Camera* DisplayCamera(UISceneDisplay* self) { return self->Camera(); }
void AttachRendererSwitcher(engine::Camera* camera, engine::RenderPipelineAsset* rendererData) {
  UISceneDisplay::AttachRendererSwitcher(camera, engine::Ref<engine::RenderPipelineAsset>(rendererData));
}
}  // namespace

void BindUiDisplayTypes() {
  BindClass<engine::RenderPipelineAsset, engine::Object>("RenderPipelineAsset");
  BindClass<UISceneDisplay, engine::Behaviour>("UISceneDisplay")
      .Property<&DisplayCamera>("Camera")
      .Method<&UISceneDisplay::Display>("Display")
      .Method<&UISceneDisplay::SetPosition>("SetPosition")
      .Method<&UISceneDisplay::SetRotation>("SetRotation")
      .Method<&UISceneDisplay::SetCameraFov>("SetCameraFov")
      .Method<&UISceneDisplay::Release>("Release")
      .Static<&AttachRendererSwitcher>("AttachRendererSwitcher");
}

}  // namespace vg::scripting
