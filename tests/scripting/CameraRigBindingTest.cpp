// The camera rig from Lua: a script raises a virtual camera's priority and the brain switches to
// it at its next update; lens values, targets and the rendering brain's lookup.
#include "ScriptingTest.h"

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigFreeLook.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

// Drives virtual cameras from Lua and reads the result from the camera node that the brain moves,
// so each check covers the path from script through rig and brain to the rendered camera. Each
// test builds its own scene with a cut as the default blend, then steps once so that a rig is live
// before the script runs. After that, changes made in Lua reach the camera only when the brain
// updates, through Step, Frames or a manual update.
class CameraRigBindingTest : public ScriptingTest {};

TEST_F(CameraRigBindingTest, AScriptMovesAVirtualCamerasPriorityAndTheBrainSwitches) {
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  auto* brain = cameraNode->AddComponent<engine::LensrigBrain>();
  brain->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0.0f};
  for (const char* name : {"Near", "Far"}) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    // Near sits at x = 1 with priority 20 and Far at x = 9 with priority 10, so the camera's x
    // tells which one is live.
    node->SetPosition({name[0] == 'N' ? 1.0f : 9.0f, 0, 0});
    node->AddComponent<engine::LensrigVirtualCamera>()->SetPriority(name[0] == 'N' ? 20 : 10);
  }
  engine::Ref<engine::Scenode> target = engine::Scenode::Create("Target");
  Step();
  // The switch below means nothing unless Near is live first, so a failure here ends the test.
  ASSERT_EQ(cameraNode->position().x, 1.0f);

  scripting::LuaState lua;
  // Raising 10 by 100 gives 110, which beats Near's 20. The name in before is read after that
  // change but ahead of ManualUpdate, showing that priority alone does not switch the camera.
  lua.DoString(R"(
    far = Scenode.Find("Far"):GetComponent("LensrigVirtualCamera")
    far.Priority = far.Priority + 100
    far.Orthographic = true
    far.OrthographicSize = 12
    far.Follow = Scenode.Find("Target")
    brain = LensrigCore.FindPotentialTargetBrain(far)
    before = brain.ActiveVirtualCamera.node.name
    ok = brain:ManualUpdate()
    after = brain.ActiveVirtualCamera.node.name
  )", "rig");
  EXPECT_EQ(Eval(lua, "before"), "Near");
  EXPECT_EQ(Eval(lua, "ok"), "true");
  EXPECT_EQ(Eval(lua, "after"), "Far");
  EXPECT_EQ(Eval(lua, "far.Priority"), "110");
  EXPECT_EQ(Eval(lua, "far:IsLive()"), "true");
  EXPECT_EQ(Eval(lua, "far.Follow.name"), "Target");
  // The cut puts the camera exactly at Far in that one update, and the lens values arrive with it.
  EXPECT_EQ(cameraNode->position().x, 9.0f);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 12.0f);

  lua.DoString("brain.enabled = false", "disable");
  EXPECT_FALSE(brain->enabled());
  // A disabled brain is not offered for the rig, so the lookup gives nil.
  EXPECT_EQ(Eval(lua, "LensrigCore.FindPotentialTargetBrain(far)"), "nil");
}

TEST_F(CameraRigBindingTest, AScriptMovesTheFreeLookRigsAxesAndOrbits) {
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  cameraNode->AddComponent<engine::Camera>();
  cameraNode->AddComponent<engine::LensrigBrain>()->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0};
  engine::Ref<engine::Scenode> target = engine::Scenode::Create("Player");
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("LensrigFreeLook");
  auto* rig = node->AddComponent<engine::LensrigFreeLook>();
  rig->SetFollow(target.Get());
  rig->SetLookAt(target.Get());
  // With no ramp up or down the axis runs at full speed from the first frame, which keeps the turn
  // below exact.
  rig->m_XAxis.m_AccelTime = rig->m_XAxis.m_DecelTime = 0.0f;
  Step();

  scripting::LuaState lua;
  // The middle orbit gets height 3 and radius 4, and a Y axis value of 0.5 selects that orbit.
  lua.DoString(R"(
    rig = Scenode.Find("LensrigFreeLook"):GetComponent("LensrigFreeLook")
    rig:SetOrbit(LensrigFreeLook.Middle, 3, 4)
    rig.XAxisValue = 90
    rig.YAxisValue = 0.5
    rig.FieldOfView = 50
  )", "free look");
  Step();
  // The target is at the origin, so turning 90° around it at radius 4 puts the camera at x = -4, z
  // = 0.
  EXPECT_NEAR(cameraNode->position().x, -4.0f, 1e-4f);
  EXPECT_NEAR(cameraNode->position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(cameraNode->position().z, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(cameraNode->GetComponent<engine::Camera>()->fieldOfView(), 50.0f);

  // Input through the axis: 40° a second for half a second, then recentering back to 0 without a wait.
  lua.DoString("rig.XAxisMaxSpeed = 40; rig.XAxisInput = 1", "turn");
  // Fifteen frames of a thirtieth of a second at 40° a second add 20° to the starting 90.
  Frames(15);
  EXPECT_NEAR(rig->m_XAxis.Value, 110.0f, 1e-3f);
  lua.DoString("rig.XAxisInput = 0; rig.XAxisRecentering = true; rig:RecenterNow()", "recenter");
  // That is 12 seconds, six smoothing times, because the approach slows as it nears 0.
  Frames(360);  // the default recentering time, 2 s, is the approach's smoothing time
  EXPECT_NEAR(rig->m_XAxis.Value, 0.0f, 0.05f);
  EXPECT_EQ(Eval(lua, "rig.XAxisRecentering"), "true");
  EXPECT_EQ(Eval(lua, "rig:OrbitHeight(LensrigFreeLook.Middle)"), "3.0");
  // SetOrbit changed the middle orbit only, so the top one still has its default radius.
  EXPECT_EQ(Eval(lua, "rig:OrbitRadius(LensrigFreeLook.Top)"), "1.75");
  EXPECT_EQ(Eval(lua, "rig.YAxisValue"), "0.5");
  EXPECT_EQ(Eval(lua, "LensrigFreeLook.Bottom"), "2");
  // An orbit that is not one is a log line and a zero, not an error.
  EXPECT_EQ(Eval(lua, "rig:OrbitHeight(7)"), "0.0");
  lua.DoString("rig:SetOrbit(-1, 9, 9)", "bad orbit");
  // The getter with 7 and the setter with -1 each log once.
  EXPECT_EQ(logs->Count("there is no orbit"), 2);
  lua.DoString("rig.YAxisInput = 0.5; rig:CancelRecentering()", "raise");
  Frames(3);
  // The Y axis keeps its default ramp, so only the direction of the change is checked.
  EXPECT_GT(rig->m_YAxis.Value, 0.5f);
}

}  // namespace
}  // namespace vg::test
