// An orthographic overview's glide from Lua: found from the camera that shows it, its speed kept
// above its floor, a MoveTo past the bounds ending where they stop it, and no controller from a
// camera without a brain.
#include "ScriptingTest.h"

#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigFramingTransposer.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/VirtualCameraController.h"
#include "worldrender/cameras/VirtualCameraMoveController.h"

namespace vg::test {
namespace {

class OrthoCameraBindingTest : public ScriptingTest {
 protected:
  // The node stays inactive while its components are added and configured, and is switched on only
  // once the lens, follow target and bounds are all set. The two frames that follow run the rig
  // before a test body looks at it.
  void SetUp() override {
    ScriptingTest::SetUp();
    worldrender::RegisterWorldRenderServices();
    // The 2:1 resolution decides how far the view reaches sideways: with an orthographic size of
    // 10 it shows 10 units up and down from its centre and 20 to each side. Changing it moves the
    // expected end of the glide.
    engine::Screen::SetResolution(2000, 1000);
    engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->AddComponent<engine::Camera>();
    cameraNode->AddComponent<engine::LensrigBrain>();
    target = engine::Scenode::Create("Target");
    engine::Ref<engine::Scenode> overview = engine::Scenode::Create("Overview");
    overview->SetActive(false);
    overview->SetPosition({0, 0, -10});
    auto* vcam = overview->AddComponent<engine::LensrigVirtualCamera>();
    vcam->m_Lens.Orthographic = true;
    vcam->m_Lens.OrthographicSize = 10.0f;
    vcam->SetFollow(target.Get());
    auto* body = vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
    // With no damping the camera does not trail behind its target, so the bounds act on the
    // position the target really has.
    body->m_XDamping = body->m_YDamping = body->m_ZDamping = 0.0f;
    auto* controller = overview->AddComponent<worldrender::KR::VirtualCameraController>();
    controller->SetTarget(target.Get());
    controller->SetLimitBounds(engine::Bounds({0, 0, 0}, {100, 50, 20}));
    overview->AddComponent<worldrender::KR::VirtualCameraMoveController>();
    overview->SetActive(true);
    Frames(2);
  }
  // Kept as a member because the test reads the target's position after the glide has ended.
  engine::Ref<engine::Scenode> target;
};

// The script stores its findings in globals, and the Eval calls read them afterwards. Speed is set
// to 0 first to expose the floor, then to 6 so that the glide can get somewhere. Moving is sampled
// in the same chunk as MoveTo, before another frame has run.
TEST_F(OrthoCameraBindingTest, AScriptFindsTheGlideFromTheCameraAndSendsItPastTheBounds) {
  engine::Scenode::Create("Bare Camera")->AddComponent<engine::Camera>();
  scripting::LuaState lua;
  lua.DoString(R"(
    local camera = Camera.GetMain()
    glide = camera:FindMoveController()
    sameController = glide.CameraController == camera:FindController()
    glide.Speed = 0
    floor = glide.Speed
    glide.Speed = 6
    glide:MoveTo({x = 100, y = 0, z = 0})
    startedMoving = glide.Moving
    bare = Scenode.Find("Bare Camera"):GetComponent("Camera")
    none = tostring(bare:FindController()) .. " " .. tostring(bare:FindMoveController())
  )", "glide");
  EXPECT_EQ(Eval(lua, "sameController"), "true");
  EXPECT_EQ(Eval(lua, "string.format('%.3f', floor)"), "0.001");
  EXPECT_EQ(Eval(lua, "startedMoving"), "true");
  EXPECT_EQ(Eval(lua, "none"), "nil nil");
  Frames(120);
  EXPECT_EQ(Eval(lua, "glide.Moving"), "false");
  // The bounds are 100 wide around x = 0, so their right edge is at 50. The view's half width is
  // 20, and the target stops at 50 - 20 = 30 although x = 100 was asked for.
  EXPECT_NEAR(target->position().x, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace vg::test
