// The world runtime from Lua: the main camera's conversions, ray casts, the global shader state.
#include "ScriptingTest.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

class WorldBindingTest : public ScriptingTest {};

// The camera stays at the origin and looks along +z, so the crate at z = 10 lies on its axis; the
// expected numbers below follow from that.
TEST_F(WorldBindingTest, ScriptsReachCamerasRayCastsAndShaderGlobals) {
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  cameraNode->SetTag("MainCamera");
  cameraNode->AddComponent<engine::Camera>()->SetFieldOfView(90.0f);
  engine::Ref<engine::Scenode> crate = engine::Scenode::Create("Crate");
  crate->SetPosition({0, 0, 10});
  crate->AddComponent<engine::BoxCollider>();

  scripting::LuaState lua;
  lua.DoString("cam = Camera.GetMain() p = cam:WorldToScreenPoint({x = 0, y = 0, z = 10})", "camera");
  // A point on the axis projects to the middle of a 1920 x 1080 screen, and p.z keeps the depth,
  // 10. Adding 0.5 before math.floor rounds away projection error and prints the coordinates as
  // integers.
  EXPECT_EQ(Eval(lua, "math.floor(p.x + 0.5) .. ',' .. math.floor(p.y + 0.5) .. ',' .. p.z"), "960,540,10.0");
  EXPECT_EQ(Eval(lua, "cam.fieldOfView"), "90.0");
  lua.DoString("hit = Physics.Raycast({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1})", "ray");
  // The unit box around z = 10 has its near face at 9.5, which is the distance hit.
  EXPECT_EQ(Eval(lua, "hit.node.name .. ' ' .. string.format('%.3f', hit.distance)"), "Crate 9.500");
  // The box spans y from -0.5 to 0.5, so a ray at y = 5 passes above it and the script gets nil.
  EXPECT_EQ(Eval(lua, "Physics.Raycast({x = 0, y = 5, z = 0}, {x = 0, y = 0, z = 1})"), "nil");
  EXPECT_EQ(Eval(lua, "Physics.ScreenPick({x = 960, y = 540, z = 0}).name"), "Crate");

  lua.DoString("Shader.SetGlobalFloat('_DayNightTime', 0.5) Shader.EnableKeyword('RAIN_ON')", "shader");
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_DayNightTime"), 0.5f);
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled("RAIN_ON"));
  EXPECT_EQ(Eval(lua, "Shader.Find('UI/Default').name"), "UI/Default");
  // The C++ hash is spliced into the Lua source as a decimal number, so the comparison runs in Lua
  // and also proves that the value crosses the binding unchanged.
  EXPECT_EQ(Eval(lua, "Animator.StringToHash('walkSpeed') == " +
                          std::to_string(engine::Animator::StringToHash("walkSpeed"))),
            "true");
}

}  // namespace
}  // namespace vg::test
