// The world text renderer and the outline effect from Lua: the text (nil clears it) and the
// effect distance, clamped as in C++.
#include "ScriptingTest.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/renderers/Shadow.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::test {
namespace {

class WorldTextBindingTest : public ScriptingTest {};

TEST_F(WorldTextBindingTest, ScriptsSetTheTextAndTheOutlineDistance) {
  worldrender::RegisterWorldRenderServices();
  engine::Ref<engine::Scenode> plate = engine::Scenode::Create("Plate");
  plate->AddComponent<engine::RectTransform>();
  auto* text = plate->AddComponent<worldrender::TextMeshRenderer>();
  auto* outline = plate->AddComponent<worldrender::Outline>();

  scripting::LuaState lua;
  lua.DoString(R"(
    local plate = Scenode.Find("Plate")
    label = plate:GetComponent("TextMeshRenderer")
    label.text = "Gold 120"
    outline = plate:GetComponent("Outline")
    outline.effectDistance = {x = 1000, y = 2}
  )", "world text");
  EXPECT_EQ(text->text(), "Gold 120");
  EXPECT_EQ(outline->effectDistance(), engine::Vector2(600, 2));
  EXPECT_EQ(Eval(lua, "label.text .. ' ' .. outline.effectDistance.x"), "Gold 120 600.0");
  lua.DoString("label.text = nil", "clear");
  EXPECT_EQ(text->text(), "");
}

}  // namespace
}  // namespace vg::test
