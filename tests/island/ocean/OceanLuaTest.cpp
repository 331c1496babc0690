// The ocean from a real script: the instance, the time of day, regenerating the waves, the
// window pair, and the scene water settings switched by key through LuaHelper.

#include <gtest/gtest.h>

#include <string>

#include "island/ocean/OceanFixture.h"
#include "island/ocean/OceanSceneSettings.h"
#include "scripting/binding/Lua.h"
#include "support/LuaEval.h"

namespace vg::island {
namespace {

// Drives the ocean through the Lua binding and then checks the same object from C++, so both sides
// must see one state. Script globals such as sea and seed persist in the LuaState between DoString
// and Eval. New settings reach the ocean through the key lookup of the scene component, and the
// forced InitWaves rebuilds the waves from them.
class OceanLuaTest : public test::OceanFixture {
 protected:
  static std::string Eval(scripting::LuaState& lua, const std::string& expression) {
    return vg::test::EvalText(lua, expression);
  }
};

TEST_F(OceanLuaTest, AScriptSetsTheTimeRegeneratesTheWavesAndSwitchesTheSceneWater) {
  scripting::LuaState lua;
  EXPECT_EQ(Eval(lua, "Ocean.Instance"), "nil");

  Ocean* ocean = MakeOcean();
  engine::Ref<WaterSettings> storm = engine::Object::Create<WaterSettings>();
  storm->waveRandomSeed = 99;
  storm->basicWaves.count = 4;
  engine::Ref<engine::Scenode> sceneNode = engine::Scenode::Create("SceneWater");
  sceneNode->AddComponent<OceanSceneSettings>()->m_sceneWaterConfigs = {{7, storm}};
  const Wave before = ocean->waves()[0];

  // The calls with nil and with the unlisted key 8 come after the switch to 7, so storm still
  // being assigned shows that neither undid it.
  lua.DoString(R"(
    sea = Ocean.Instance
    sea.currentTime = 1
    LuaHelper.ChangeOceanSceneSettingsByKey(Scenode.Find("SceneWater"), 7)
    LuaHelper.ChangeOceanSceneSettingsByKey(nil, 7)                 -- nothing for a missing object
    LuaHelper.ChangeOceanSceneSettingsByKey(Scenode.Find("SceneWater"), 8)
    sea:InitWaves(true)
    seed = sea.settings.waveRandomSeed
  )", "ocean");
  EXPECT_FLOAT_EQ(ocean->currentTime(), 1.0f);
  // Lua prints a whole float as 1.0, so the text also shows that the time stayed a float.
  EXPECT_EQ(Eval(lua, "sea.currentTime"), "1.0");
  EXPECT_EQ(ocean->assignedSettings(), storm);
  EXPECT_EQ(Eval(lua, "seed"), "99");
  EXPECT_EQ(ocean->waves().length(), 4) << "InitWaves(true) regenerated from the new settings";
  EXPECT_FALSE(ocean->waves()[0] == before);
  EXPECT_EQ(Global("_WaveCount").x, 4.0f);

  // Nil clears the assigned settings while the window is open, and CloseUI brings storm back.
  lua.DoString("sea:OpenUI(); sea.settings = nil; sea:CloseUI()", "window");
  EXPECT_EQ(ocean->assignedSettings(), storm);
}

}  // namespace
}  // namespace vg::island
