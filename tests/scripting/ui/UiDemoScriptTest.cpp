// The demo content's UI script: it wires up the panel built from the demo package's template,
// and a scripted tap on the OK button reaches its Lua listener.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/packages/PackageAssets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/ScriptingTest.h"

namespace vg::test {
namespace {

std::string ReadContent(const std::string& relative) {
  std::ifstream in(std::string(VG_TEST_CONTENT_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UiDemoScriptTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    WriteScript("UiDemo", ReadContent("scripts/UiDemo.lua"));
    WriteScript("main", "UiDemo = require 'UiDemo'");
    StartSystem();
    const nlohmann::json bundle = nlohmann::json::parse(ReadContent("packages/DefaultPackage/ui_common.bundle"));
    templ = engine::Object::Create<engine::ScenodeTemplate>();
    templ->SetDescription(bundle.at("assets").at("firstpkg/ui/windows/demo_panel"));
  }
  scripting::LuaState& lua() { return *system->luaEnv(); }
  engine::Ref<engine::ScenodeTemplate> templ;
};

TEST_F(UiDemoScriptTest, AScriptedTapOnTheOkButtonReachesTheLuaListener) {
  engine::Ref<engine::Scenode> panel = templ->Instantiate();
  ASSERT_TRUE(panel);
  lua().Global().Set("panel", panel);
  lua().DoString("UiDemo.Build(panel)", "test");
  Step();  // the canvas update lays the panel out
  engine::Scenode* button = panel->FindChild("Panel/OkButton");
  ASSERT_NE(button, nullptr);
  auto* rect = button->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->rect().size(), engine::Vector2(240, 90));  // from its layout element
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  const engine::Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);

  engine::Input::BeginTouch(0, centre);
  Step();
  engine::Input::EndTouch(0);
  Step();
  EXPECT_EQ(Eval(lua(), "UiDemo.clicks"), "1");
  EXPECT_EQ(panel->FindChild("Panel/Title")->GetComponent<engine::Text>()->text(), "OK x1");
  EXPECT_TRUE(logs->Contains("[UiDemo] OK clicked (1)"));

  engine::Input::BeginTouch(0, centre + engine::Vector2(0, 200));  // above the button: no click
  Step();
  engine::Input::EndTouch(0);
  Step();
  EXPECT_EQ(Eval(lua(), "UiDemo.clicks"), "1");
}

}  // namespace
}  // namespace vg::test
