// The camera rig from Lua: a script raises a virtual camera's priority and the brain switches to
// it at its next update; lens values, targets and the rendering brain's lookup.
#include "ScriptingTest.h"

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

class CameraRigBindingTest : public ScriptingTest {};

TEST_F(CameraRigBindingTest, AScriptMovesAVirtualCamerasPriorityAndTheBrainSwitches) {
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  auto* brain = cameraNode->AddComponent<engine::LensrigBrain>();
  brain->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0.0f};
  for (const char* name : {"Near", "Far"}) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->SetPosition({name[0] == 'N' ? 1.0f : 9.0f, 0, 0});
    node->AddComponent<engine::LensrigVirtualCamera>()->SetPriority(name[0] == 'N' ? 20 : 10);
  }
  engine::Ref<engine::Scenode> target = engine::Scenode::Create("Target");
  Step();
  ASSERT_EQ(cameraNode->position().x, 1.0f);

  scripting::LuaState lua;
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
  EXPECT_EQ(cameraNode->position().x, 9.0f);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 12.0f);

  lua.DoString("brain.enabled = false", "disable");
  EXPECT_FALSE(brain->enabled());
  EXPECT_EQ(Eval(lua, "LensrigCore.FindPotentialTargetBrain(far)"), "nil");
}

}  // namespace
}  // namespace vg::test
