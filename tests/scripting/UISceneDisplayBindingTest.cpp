// The model display from Lua: a script sets the pose and field of view, displays, reads the
// camera, attaches a renderer and releases; a display without a raw image raises a Lua error.
#include <lua.hpp>

#include "ScriptingTest.h"
#include "art/ArtServices.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "ui/windows/UISceneDisplay.h"

namespace vg::test {
namespace {

using engine::Object;
using engine::Ref;

class UISceneDisplayBindingTest : public ScriptingTest {};

// The order of the calls matters: pose and field of view are set before the first Display, and the
// camera is read after it.
TEST_F(UISceneDisplayBindingTest, AScriptDrivesEveryOperation) {
  art::RegisterArtServices();
  Ref<engine::RenderPipelineAsset> active = Object::Create<engine::RenderPipelineAsset>();
  // The active pipeline starts with one renderer, "Forward" at index 0, so a renderer taken over
  // from another asset lands at index 1.
  active->renderers().push_back(std::make_shared<engine::ScriptableRenderer>("Forward"));
  engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), active);
  Ref<engine::RenderPipelineAsset> model = Object::Create<engine::RenderPipelineAsset>();
  model->renderers().push_back(std::make_shared<engine::ScriptableRenderer>("Model"));

  Ref<engine::Scenode> node = engine::Scenode::Create("Hero");
  node->AddComponent<engine::RectTransform>();
  auto* image = node->AddComponent<engine::RawImage>();
  auto* display = node->AddComponent<ui::UISceneDisplay>();
  // This node has no raw image; the script's last step displays it inside pcall to catch the error
  // and its message, which names the node.
  engine::Scenode::Create("Bare")->AddComponent<ui::UISceneDisplay>();

  scripting::LuaState lua;
  scripting::LuaType<engine::RenderPipelineAsset*>::Push(lua.L(), model.Get());
  lua_setglobal(lua.L(), "modelRenderer");
  lua.DoString(R"(
    display = Scenode.Find("Hero"):GetComponent("UISceneDisplay")
    display:SetCameraFov(35)
    display:SetPosition(1, 2, 3)
    display:SetRotation(0, 90, 0)
    display:Display()
    camera = display.Camera
    first = camera.fieldOfView
    display:SetCameraFov(70)
    display:Display()
    kept = display.Camera.fieldOfView
    UISceneDisplay.AttachRendererSwitcher(camera, modelRenderer)
    UISceneDisplay.AttachRendererSwitcher(camera, nil)
    ok, err = pcall(function() Scenode.Find("Bare"):GetComponent("UISceneDisplay"):Display() end)
  )", "display");
  EXPECT_EQ(Eval(lua, "first"), "35.0");
  // A field of view set after the first Display does not reach the camera: 70 was set and
  // displayed again, yet the camera still has 35.
  EXPECT_EQ(Eval(lua, "kept"), "35.0");
  EXPECT_EQ(Eval(lua, "ok"), "false");
  EXPECT_NE(Eval(lua, "err").find("no RawImage on Bare"), std::string::npos);
  engine::Camera* camera = display->Camera();
  EXPECT_EQ(camera->node()->position(), engine::Vector3(1, 2, 3));
  // Attaching the model asset put its renderer behind "Forward", hence 1; the later call with nil
  // leaves that index alone.
  EXPECT_EQ(camera->rendererIndex(), 1);
  EXPECT_EQ(image->texture(), display->renderTexture());

  // Both handles are taken before the release, as they are what shows its effect: a Ref tests
  // false once its object is destroyed, even while the Ref itself is still held.
  Ref<engine::Camera> held = camera;
  Ref<engine::RenderTexture> texture = display->renderTexture();
  lua.DoString("display:Release()", "release");
  EXPECT_FALSE(held);
  EXPECT_FALSE(texture);
}

}  // namespace
}  // namespace vg::test
