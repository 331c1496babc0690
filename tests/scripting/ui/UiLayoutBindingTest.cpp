// The full-screen fitter's members as the scripts reach them: the class state, the state event
// (listened to from Lua, raised by a fitting, replaced), the validity check and the two layout
// steps that do nothing.
#include <gtest/gtest.h>

#include "scripting/ScriptingTest.h"
#include "engine/app/Screen.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/windows/AspectFullFitter.h"

namespace vg::test {
namespace {

class UiLayoutBindingTest : public LuaStateTest {};

TEST_F(UiLayoutBindingTest, AScriptReadsTheClassStateListensToTheFittingAndReplacesTheEvent) {
  engine::Screen::SetResolution(1080, 2340);
  engine::Ref<engine::Scenode> root = engine::Scenode::Create("Root");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  engine::Ref<engine::Scenode> window = engine::Scenode::Create("Window", root.Get());
  window->AddComponent<engine::RectTransform>();
  auto* fitter = window->AddComponent<ui::AspectFullFitter>();
  root->AddComponent<ui::AspectFullFitter>();
  Step();  // the start-up hook subscribes the class to the screen's ratio
  ASSERT_TRUE(ui::AspectFullFitter::IsFull());

  state->DoString(R"(
    fitter = Scenode.Find("Window"):GetComponent("AspectFullFitter")
    heard = {}
    local function listen(full) heard[#heard + 1] = tostring(full) end
    fitter.StateChangeEvent:AddListener(listen)
    full, ratio = AspectFullFitter.IsFull, AspectFullFitter.Ratio
    valid = fitter:IsComponentValidOnObject()
    rootValid = Scenode.Find("Root"):GetComponent("AspectFullFitter"):IsComponentValidOnObject()
    fitter:SetLayoutHorizontal()
    fitter:SetLayoutVertical()
    fitter.StateChangeEvent:Invoke(false)
    fitter.StateChangeEvent:RemoveListener(listen)
    fitter.StateChangeEvent:Invoke(true)
    fitter.StateChangeEvent:AddListener(listen)
  )", "fitter");
  EXPECT_EQ(Run("full"), "true");
  EXPECT_NEAR(std::stof(Run("ratio")), 1080.0f / 2340.0f, 1e-6f);
  EXPECT_EQ(Run("valid"), "true");
  EXPECT_EQ(Run("rootValid"), "false");  // a screen-space root canvas
  EXPECT_EQ(Run("table.concat(heard, ',')"), "false");

  // A fitting raises the event with the state: the screen turns wide.
  engine::Screen::SetResolution(2340, 1080);
  Step();
  EXPECT_EQ(Run("AspectFullFitter.IsFull"), "false");
  EXPECT_EQ(Run("table.concat(heard, ',')"), "false,false");

  // Replacing the event drops the run-time listeners.
  state->DoString("fitter.StateChangeEvent = nil", "replace");
  fitter->StateChangeEvent().Invoke(true);
  EXPECT_EQ(Run("table.concat(heard, ',')"), "false,false");
  EXPECT_EQ(Run("pcall(function() AspectFullFitter.IsFull = true end)"), "false");
}

}  // namespace
}  // namespace vg::test
