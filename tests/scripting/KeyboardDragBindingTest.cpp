// The keyboard height, the chat keyboard adaptation and drag and drop from Lua: a script sets
// the manager's two settings and reads both heights, drives the adaptation's operations, sets a
// draggable's settings and hears its moves (with the pointer's data) and its drops, on a slot
// (true, item) and on empty space (false, item).
#include <lua.hpp>

#include "ScriptingTest.h"
#include "engine/app/Screen.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "ui/input/DragEdgeDetection.h"
#include "ui/input/Draggable.h"
#include "ui/keyboard/AdaptMobileKeyboard.h"
#include "ui/keyboard/KeyboardHeightManager.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;
using ui::KR::KeyboardHeightManager;
using ui::KR::UISystem::Draggable;

// Runs the keyboard height manager, the chat adaptation and draggable items through one Lua state,
// with the scene built in C++. Scripts set properties and register listeners; C++ then plays the
// pointer by calling the drag handlers directly, and the tests read what the listeners left in Lua
// globals. This provider replaces the device's keyboard with a constant height, so the conversion
// from pixels to canvas units can be worked out by hand.
class FixedKeyboard final : public platform::IKeyboardHeightProvider {
 public:
  int GetHeight() override { return 801; }
};

// The empty handler is enough: having a drop handler on the node is what makes it a place to drop
// on.
class Slot final : public engine::Behaviour, public engine::IDropHandler {
 public:
  void OnDrop(engine::PointerEventData&) override {}
};

class KeyboardDragBindingTest : public ScriptingTest {};

// The returned pointer does not own the node. The local reference ends here and the node lives on
// through its parent, so the pointer is good only while that tree exists.
Scenode* MakeRectNode(const std::string& name, Scenode* parent, engine::Vector2 size) {
  Ref<Scenode> node = Scenode::Create(name, parent);
  node->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  return node.Get();
}

TEST_F(KeyboardDragBindingTest, AScriptReachesTheKeyboardSettingsTheAdaptationAndTheDropReports) {
  KeyboardHeightManager::SetProvider(std::make_unique<FixedKeyboard>());
  // Twice the 1334-unit height of the root, so one canvas unit is two pixels.
  engine::Screen::SetResolution(1334, 2668);
  Ref<Scenode> root = Scenode::Create("UIRoot");
  root->AddComponent<engine::RectTransform>()->SetSizeDelta({750, 1334});
  root->AddComponent<engine::Canvas>();
  Scenode* chat = MakeRectNode("Chat", root.Get(), {750, 1334});
  auto* adapt = chat->AddComponent<ui::KR::AdaptMobileKeyboard>();
  Scenode* list = MakeRectNode("List", root.Get(), {600, 200});
  Scenode* itemNode = MakeRectNode("Item", list, {100, 100});
  auto* item = itemNode->AddComponent<Draggable>();
  Scenode* layer = MakeRectNode("DragLayer", root.Get(), {750, 1334});
  Scenode* slot = MakeRectNode("Slot2", root.Get(), {200, 200});
  slot->AddComponent<Slot>();
  Scenode* icon = MakeRectNode("Icon", slot, {100, 100});
  Scenode* map = MakeRectNode("Map", root.Get(), {100, 100});
  auto* edge = map->AddComponent<ui::KR::UISystem::DragEdgeDetection>();

  scripting::LuaState lua;
  // Push leaves the object on the Lua stack and lua_setglobal pops it under a name, so the two
  // calls belong together.
  scripting::LuaType<engine::RectTransform*>::Push(lua.L(), root->GetComponent<engine::RectTransform>());
  lua_setglobal(lua.L(), "canvasRect");
  scripting::LuaType<ui::KR::AdaptMobileKeyboard*>::Push(lua.L(), adapt);
  lua_setglobal(lua.L(), "adapt");
  scripting::LuaType<Draggable*>::Push(lua.L(), item);
  lua_setglobal(lua.L(), "item");
  scripting::LuaType<ui::KR::UISystem::DragEdgeDetection*>::Push(lua.L(), edge);
  lua_setglobal(lua.L(), "edge");
  // Assignments are read back where conversion matters: dragThreshold is given as a plain table
  // and returns as a vector. The drag mode 5 is wrapped in pcall because the value is refused with
  // an error, which would otherwise end the chunk before the edge settings.
  lua.DoString(R"(
    KeyboardHeightManager.EnableKeyboardDebugLog = true
    KeyboardHeightManager.KeyboardHeightOffset = 12
    settings = tostring(KeyboardHeightManager.EnableKeyboardDebugLog) .. " " .. KeyboardHeightManager.KeyboardHeightOffset
    pixels = KeyboardHeightManager.GetHeight()
    units = KeyboardHeightManager.GetRelativeHeight(canvasRect)

    folded = 0
    adapt:setOnFoldedAction(function() folded = folded + 1 end)
    adapt:SetNeedResetByStatus(false)
    adapt:SetNeedResetByInversionStatus(false)
    adapt:RequestResetAfterKeyboard()
    adapt:DismissKeyboardForExternalUI()
    adapt:ResetPos()
    wasFolded = adapt.IsFolded

    item.dragMode = Draggable.DragMode.None
    item.dropDestroy = false
    item.detectionHide = false
    item.deltaMove = 0.75
    item.deltaAdd = 0.2
    item.dragThreshold = {x = 0, y = 0}
    threshold = item.dragThreshold.y
    item.draggingParent = Scenode.Find("DragLayer"):GetComponent("RectTransform")
    item.container = Scenode.Find("List"):GetComponent("RectTransform")
    item.transformDetenction = nil
    item.insideDetection = true
    reports = {}
    started = 0
    item:AddStartDragLuaListener(function(which) started = started + 1 end)
    item:AddEndDragLuaListener(function(attached, which) reports[#reports + 1] = tostring(attached) .. " " .. which.name end)
    item:AddDetectionLuaListener(function(inside) end)
    badMode = pcall(function() item.dragMode = 5 end)
    edge.viewport = canvasRect
    viewOk = edge.viewRect == canvasRect
  )", "keyboard");
  EXPECT_EQ(Eval(lua, "settings"), "true 12");
  EXPECT_EQ(KeyboardHeightManager::KeyboardHeightOffset(), 12);
  // The offset of 12 was set before this read, yet the height is the provider's plain 801.
  EXPECT_EQ(Eval(lua, "pixels"), "801");
  // 801 pixels at half a unit each are 400.5, reported as the whole number 400.
  EXPECT_EQ(Eval(lua, "units"), "400");  // 1334 units on a 2668-pixel screen
  EXPECT_EQ(Eval(lua, "folded"), "0");  // when the tween back has finished
  Frames(2);
  // The reset request, the dismissal and ResetPos together lead to a single report.
  EXPECT_EQ(Eval(lua, "folded"), "1");
  // IsFolded was already true inside the chunk, before the folded action had run.
  EXPECT_EQ(Eval(lua, "wasFolded"), "true");
  EXPECT_EQ(Eval(lua, "badMode"), "false");
  EXPECT_EQ(Eval(lua, "viewOk"), "true");
  EXPECT_EQ(Eval(lua, "threshold"), "0.0");
  // 0.75 has an exact float form, so plain equality is enough.
  EXPECT_EQ(item->deltaMove(), 0.75f);
  EXPECT_EQ(item->draggingParent()->node(), layer);

  // A drag ending over the slot's icon, then one ending over nothing.
  for (Scenode* over : {icon, static_cast<Scenode*>(nullptr)}) {
    // A fresh event for each drag, so nothing from the drop on the slot reaches the second one.
    // Press and position are equal, which the zero threshold set by the script allows.
    engine::PointerEventData data;
    data.position = {10, 10};
    data.pressPosition = {10, 10};
    item->OnBeginDrag(data);
    EXPECT_EQ(item->node()->parent(), layer);
    // The icon has no drop handler itself; its parent slot has. The first report is "true" all the
    // same, so the search goes up from the node under the pointer.
    data.pointerEnter = over;
    item->OnEndDrag(data);
    item->SetEnabled(false);  // a drop leaves fresh events: enabling subscribes anew
    item->SetEnabled(true);
  }
  EXPECT_EQ(Eval(lua, "reports[1]"), "true Item");
  EXPECT_EQ(Eval(lua, "reports[2]"), "false Item");
  // The Lua listeners were added once and still hear the second drag, after the item was disabled
  // and enabled.
  EXPECT_EQ(Eval(lua, "started"), "2");
  EXPECT_EQ(item->node()->parent(), list);  // back in its container
}

// The dragging listeners get each move's pointer event as event data: what it says during the
// call, an error when a kept handle is read after it; one listener's Lua error is logged and the
// next one still hears the move.
TEST_F(KeyboardDragBindingTest, AScriptHearsEveryDragMoveWithThePointersData) {
  Ref<Scenode> root = Scenode::Create("UIRoot");
  root->AddComponent<engine::RectTransform>()->SetSizeDelta({1000, 1000});
  root->AddComponent<engine::Canvas>();
  Scenode* itemNode = MakeRectNode("Item", MakeRectNode("List", root.Get(), {600, 200}), {100, 100});
  auto* item = itemNode->AddComponent<Draggable>();
  item->SetDropDestroy(false);
  int cppHeard = 0;
  // A native listener beside the Lua ones, to show that a failing script does not cut it off.
  item->onDragging()->Add([&](engine::PointerEventData*) { ++cppHeard; });

  scripting::LuaState lua;
  scripting::LuaType<Draggable*>::Push(lua.L(), item);
  lua_setglobal(lua.L(), "item");
  // The failing listener is added first on purpose, so the second one is reached only if the error
  // is contained. It also keeps the event data in a global for the late read below.
  lua.DoString(R"(
    moves = {}
    item:AddDraggingLuaListener(function(data) error("first listener fails") end)
    item:AddDraggingLuaListener(function(data)
      moves[#moves + 1] = data.pointerId .. " " .. data.position.x .. "," .. data.position.y .. " " .. tostring(data.dragging)
      kept = data
    end)
    refused = pcall(function() item:AddDraggingLuaListener(nil) end)
  )", "dragging");
  EXPECT_EQ(Eval(lua, "refused"), "false");

  engine::PointerEventData data;
  data.pointerId = 4;
  data.pressPosition = data.position = {500, 500};
  item->OnBeginDrag(data);
  // Set after the drag has begun and before the moves, since the listener records this flag.
  data.dragging = true;
  for (float x : {520.0f, 560.0f}) {
    data.position = {x, 500};
    item->OnDrag(data);
  }
  EXPECT_EQ(cppHeard, 2);
  EXPECT_EQ(Eval(lua, "#moves"), "2");
  // The pointer id is an integer and prints as 4, while coordinates are floats and print with
  // ".0".
  EXPECT_EQ(Eval(lua, "moves[1]"), "4 520.0,500.0 true");
  EXPECT_EQ(Eval(lua, "moves[2]"), "4 560.0,500.0 true");
  // The C++ event is still alive here, so the handle is ended by the return of the listener call,
  // not by the event's own lifetime.
  lua.DoString("late, why = pcall(function() return kept.position end)", "late");
  EXPECT_EQ(Eval(lua, "late"), "false");
  EXPECT_NE(Eval(lua, "why").find("no longer valid"), std::string::npos) << Eval(lua, "why");
  item->OnEndDrag(data);
}

}  // namespace
}  // namespace vg::test
