// Touch and pinch records and the tappable scroll view from Lua: a script's relay hears a real
// two-finger gesture through the input module and reads (and writes) the pinch members; the
// script sets the scroll view's callbacks, calls its handlers and removes its listeners.
#include "scripting/ScriptingTest.h"

#include "engine/input/Input.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "scripting/ui/LuaEventTriggerV2.h"
#include "ui/input/JobComponent.h"
#include "ui/input/StandaloneFallbackInputModule.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Scenode;

class UiInputLuaTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    WriteScript("main", "");
    // lua() dereferences the system's environment, so scripts can run only after this call.
    StartSystem();
    engine::Ref<Scenode> es = Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<ui::StandaloneFallbackInputModule>();
    engine::Ref<Scenode> canvasNode = Scenode::Create("Canvas");
    canvasNode->AddComponent<engine::RectTransform>();
    canvasNode->AddComponent<engine::Canvas>();
    canvasNode->AddComponent<engine::GraphicRaycaster>();
    // With the canvas centre at (960, 540), Pad spans x from 160 to 1160 and holds both pinch
    // fingers, while Jobs is centred on x = 1660, where the swipes start. The two do not overlap,
    // so a gesture reaches one of them only.
    Box(canvasNode.Get(), "Pad", {-300, 0}, {1000, 800})->AddComponent<scripting::LuaEventTriggerV2>();
    Scenode* jobs = Box(canvasNode.Get(), "Jobs", {700, 0}, {300, 300});
    auto* job = jobs->AddComponent<ui::JobComponent>();
    // The view scrolls vertically alone: the content is 1500 high in a view of 300, which leaves
    // 1200 to scroll.
    job->horizontal = false;
    engine::RectTransform* content = Box(jobs, "Content", {0, 0}, {300, 1500})->GetComponent<engine::RectTransform>();
    job->SetContent(content);
    // Lays the rectangles out before the first touch, because the raycaster needs their final
    // places to find a target.
    engine::Canvas::ForceUpdateCanvases();
    Step();
  }
  // The Image gives the raycaster a graphic to hit; a bare rectangle would receive no touch. The
  // returned pointer is not an owner: the node lives on through its parent once the local Ref is
  // gone.
  Scenode* Box(Scenode* parent, const char* name, engine::Vector2 at, engine::Vector2 size) {
    engine::Ref<Scenode> node = Scenode::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    node->AddComponent<engine::Image>();
    return node.Get();
  }
  scripting::LuaState& lua() { return *system->luaEnv(); }
  std::string Run(const std::string& expression) { return Eval(lua(), expression); }
  // Press, move and release each get a frame of their own, so the input module sees three phases
  // and not one merged change. Touch id 5 keeps clear of the pinch's ids 0 and 1.
  void Swipe(engine::Vector2 from, float dy) {
    Input::BeginTouch(5, from);
    Step();
    Input::MoveTouch(5, {from.x, from.y + dy});
    Step();
    Input::EndTouch(5);
    Step();
  }
};

TEST_F(UiInputLuaTest, AScriptReadsAndWritesThePinchRecordsAndDrivesTheScrollView) {
  lua().DoString(R"lua(
    log = {}
    local function add(s) log[#log + 1] = s end
    job = Scenode.Find("Jobs"):GetComponent("JobComponent")
    job:SetOnClick(function() add("job click") end)
    job:SetOnEndDrag(function() add("job end drag") end)
    local pad = Scenode.Find("Pad"):GetComponent("LuaEventTriggerV2")
    pad:AddEntry(LuaEventTriggerType.InitializePotentialPinch, function(d)
      add(string.format("init %d %s %s", d.pointerId, tostring(d.pinching), d.pointerPinch.name))
      if d.pointerId == 0 then
        job:OnPointerClick(d)
        job:OnEndDrag(d)
        d.pinching = false
        d.pointerPinch = d.pointerPinch
      end
    end)
    pad:AddEntry(LuaEventTriggerType.BeginPinch, function(d)
      add(string.format("begin %d %d %d %s %s %g", #d.touches, d.pinchStart.pointerId, d.pinchEnd.pointerId,
                        tostring(d.pinching), d.pointerPinch.name, d.pinchDelta.x))
    end)
    pad:AddEntry(LuaEventTriggerType.Pinch, function(d)
      add(string.format("pinch %g %g %g %g %s", d.lastPinchDelta.x, d.pinchDelta.x, d.position.x, d.pressPosition.x,
                        tostring(d.touches[2].pinching)))
      keptTouch = d.pinchEnd
    end)
    pad:AddEntry(LuaEventTriggerType.EndPinch, function(d)
      add("end " .. tostring(d.pinchEnd.pinching))
      d.lastPinchDelta = { x = 1, y = 2 }
      d.pinchEnd.pointerPinch = nil
      add(string.format("wrote %g %s", d.lastPinchDelta.y, tostring(d.pinchEnd.pointerPinch)))
      d.pinchDelta = { x = 3, y = 4 }
      d.pinchStart = d.pinchEnd
      d.pointerPinch = nil
      d.pinching = true
      add(string.format("wrote %g %d %s %s", d.pinchDelta.y, d.pinchStart.pointerId, tostring(d.pointerPinch),
                        tostring(d.pinching)))
      readOnly = pcall(function() d.position = { x = 0, y = 0 } end)
    end)
  )lua", "test");
  // Both fingers go down in one frame, 300 apart, then each moves 20 outwards, to 480 and 820.
  Input::BeginTouch(0, {500, 540});
  Input::BeginTouch(1, {800, 540});
  Step();
  Input::MoveTouch(0, {480, 540});
  Input::MoveTouch(1, {820, 540});
  Step();
  // The fingers are lifted in separate frames, yet the log holds a single end line: one pinch ends
  // once.
  Input::EndTouch(0);
  Step();
  Input::EndTouch(1);
  Step();
  // The pinch line follows from the touches: the delta is 820 - 480 = 340, the position is the
  // midpoint (480 + 820) / 2 = 650, and the press position is (500 + 800) / 2 = 650 as well. The
  // job lines after "init 0" come from the script calling the scroll view's handlers with the
  // pinch record.
  EXPECT_EQ(Run("table.concat(log, '; ')"),
            "init 0 false Pad; job click; job end drag; init 1 false Pad; begin 2 0 1 false Pad 0; "
            "pinch 340 340 650 650 true; end true; wrote 2 nil; "
            // pinching set with both fingers takes the delta again: from the new start, the end, 0
            "wrote 0 1 nil true");
  // The position has no setter for scripts, so assigning it raises an error.
  EXPECT_EQ(Run("readOnly"), "false");
  EXPECT_EQ(Run("pcall(function() return keptTouch.pointerId end)"), "false");  // its delivery is over

  // The listeners look the global log up at each call, so putting a new table there is enough to
  // start afresh.
  lua().DoString("log = {}", "reset");
  Swipe({1660, 540}, 60);  // released over the view: the click, then the end of the drag
  EXPECT_EQ(Run("table.concat(log, '; ')"), "job click; job end drag");
  lua().DoString("log = {} job:RemoveAllListeners()", "remove");
  // The same swipe as before, so the empty log can only come from the removed listeners.
  Swipe({1660, 540}, 60);
  EXPECT_EQ(Run("#log"), "0");
}

}  // namespace
}  // namespace vg::test
