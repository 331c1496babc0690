/*
 * Drives the event triggers from C++ and checks which callback an event ends up in. A handler
 * method stands for a numbered event id, and the first entry with that id has its callback run.
 * The search for a click's target passes over a node whose trigger has no entry for clicks and
 * goes on to its parent. The callbacks write their names into a list shared through the fixture,
 * so the tests compare both the choice and the order of calls. No script system is started; plain
 * C++ functions take the place of Lua ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "scripting/ui/LuaEventTrigger.h"
#include "scripting/ui/LuaEventTriggerV2.h"
#include "ui/input/StandaloneFallbackInputModule.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using namespace vg::scripting;
namespace ee = engine::ExecuteEvents;
using Type = LuaEventTriggerType;

class LuaEventTriggerTest : public EngineTest {
 protected:
  // The returned callback holds a pointer to the fixture and notes both its name and the data it
  // was given. One function can thus serve several entries that differ only in name.
  LuaEventTriggerV2::Callback Record(std::string name) {
    return [this, name](engine::BaseEventData* data) {
      calls.push_back(name);
      lastData = data;
    };
  }
  // A click as the input module delivers it: to the first handler that does not pass it on.
  engine::Scenode* ClickAt(engine::Scenode* hit) {
    engine::PointerEventData data;
    // The lookup climbs from the hit node and may find nobody. In that case nothing is executed
    // and the caller gets null.
    engine::Scenode* target = ui::StandaloneFallbackInputModule::HandlerForHit<engine::IPointerClickHandler>(hit);
    if (target != nullptr) ee::Execute<engine::IPointerClickHandler>(target, data, ee::pointerClickHandler);
    return target;
  }
  std::vector<std::string> calls;
  // Good for comparing addresses only: the event data live on the stack of the test or of ClickAt
  // and may be gone by the time this is read.
  engine::BaseEventData* lastData = nullptr;
};

TEST_F(LuaEventTriggerTest, EveryHandlerReachesTheEntryOfItsId) {
  auto node = engine::Scenode::Create("Trigger");
  auto* trigger = node->AddComponent<LuaEventTriggerV2>();
  // Each entry records its own id as text. The handlers below are called in the order of the ids,
  // so the call at position n must have recorded n: OnPointerClick is the fifth call and records
  // "4". Moving one of the calls would break the comparison.
  for (int id = 0; id < kLuaEventTriggerTypeCount; ++id) trigger->AddEntry(id, Record(std::to_string(id)));

  engine::PointerEventData pointer;
  engine::AxisEventData axis;
  engine::BaseEventData base;
  engine::TouchEventData touch;
  engine::PinchEventData pinch;
  trigger->OnPointerEnter(pointer);
  trigger->OnPointerExit(pointer);
  trigger->OnPointerDown(pointer);
  trigger->OnPointerUp(pointer);
  trigger->OnPointerClick(pointer);
  trigger->OnDrag(pointer);
  trigger->OnDrop(pointer);
  trigger->OnScroll(pointer);
  trigger->OnUpdateSelected(base);
  trigger->OnSelect(base);
  trigger->OnDeselect(base);
  trigger->OnMove(axis);
  trigger->OnInitializePotentialDrag(pointer);
  trigger->OnBeginDrag(pointer);
  trigger->OnEndDrag(pointer);
  trigger->OnSubmit(base);
  trigger->OnCancel(base);
  trigger->OnInitializePotentialPinch(touch);
  trigger->OnBeginPinch(pinch);
  trigger->OnPinch(pinch);
  trigger->OnEndPinch(pinch);
  // The ids run from 0 to 20, one for each handler called above.
  ASSERT_EQ(calls.size(), 21u);
  for (int id = 0; id < kLuaEventTriggerTypeCount; ++id) EXPECT_EQ(calls[id], std::to_string(id));
  // OnEndPinch came last. The equal address shows that the callback gets the caller's own object
  // and not a copy.
  EXPECT_EQ(lastData, &pinch);
}

TEST_F(LuaEventTriggerTest, OnlyTheFirstEntryOfAnIdIsCalled) {
  auto node = engine::Scenode::Create("Trigger");
  auto* trigger = node->AddComponent<LuaEventTriggerV2>();
  // Id 4 is PointerClick, the type executed below.
  trigger->AddEntry(4, Record("first"));
  trigger->AddEntry(4, Record("second"));
  trigger->Execute(Type::PointerClick, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  // A later entry never overrides an earlier one with the same id, so replacing a callback means
  // clearing the list first.
  trigger->RemoveAllListeners();
  trigger->AddEntry(4, Record("replacement"));
  trigger->Execute(Type::PointerClick, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "replacement"}));
}

TEST_F(LuaEventTriggerTest, UndefinedIdsAreLoggedAndIgnored) {
  auto node = engine::Scenode::Create("Trigger");
  auto* trigger = node->AddComponent<LuaEventTriggerV2>();
  // 21 is the first number past the valid range and -1 lies just below it, so both bounds are
  // covered.
  for (int id : {21, -1}) {
    trigger->AddEntry(id, Record("bad"));
    EXPECT_TRUE(logs->Contains("Invalid enum value " + std::to_string(id)));
  }
  EXPECT_TRUE(trigger->Triggers().empty());
}

TEST_F(LuaEventTriggerTest, ClickFallsThroughToTheParentUnlessAnEntryClaimsIt) {
  auto parent = engine::Scenode::Create("Panel");
  auto* button = parent->AddComponent<engine::Button>();
  int parentClicks = 0;
  button->onClick.Add([&] { ++parentClicks; });
  auto child = engine::Scenode::Create("Icon", parent.Get());
  auto* trigger = child->AddComponent<LuaEventTriggerV2>();
  // With an entry for the press alone, the trigger has no interest in clicks, although its class
  // can handle them. The click below therefore moves on to the panel's button.
  trigger->AddEntry(static_cast<int>(Type::PointerDown), Record("down"));

  EXPECT_EQ(ClickAt(child.Get()), parent.Get());
  EXPECT_EQ(parentClicks, 1);

  // An entry without a callback still claims the event.
  trigger->AddEntry(static_cast<int>(Type::PointerClick), nullptr);
  EXPECT_FALSE(trigger->CanIgnore<engine::IPointerClickHandler>());
  // The child is now the target, but its entry has nothing to run. The panel's count stays at 1,
  // and the press entry stays silent because ClickAt delivers a click only.
  EXPECT_EQ(ClickAt(child.Get()), child.Get());
  EXPECT_EQ(parentClicks, 1);
  EXPECT_TRUE(calls.empty());
  // Kinds outside the 21 are always ignorable.
  EXPECT_TRUE(trigger->CanIgnore<engine::IEventSystemHandler>());
}

TEST_F(LuaEventTriggerTest, HierarchyLookupSkipsDisabledHandlers) {
  auto parent = engine::Scenode::Create("Parent");
  parent->AddComponent<engine::Button>();
  auto child = engine::Scenode::Create("Child", parent.Get());
  auto* childButton = child->AddComponent<engine::Button>();
  EXPECT_EQ(ee::GetEventHandler<engine::IPointerClickHandler>(child.Get()), child.Get());
  // The search steps over the disabled button and settles on the parent's enabled one.
  childButton->SetEnabled(false);
  EXPECT_EQ(ee::GetEventHandler<engine::IPointerClickHandler>(child.Get()), parent.Get());
  // Neither node has a component that handles drops, so the climb runs out of parents and yields
  // null.
  EXPECT_EQ(ee::GetEventHandler<engine::IDropHandler>(child.Get()), nullptr);
}

TEST_F(LuaEventTriggerTest, SelectionStateDrivesSelectDeselectAndUpdateSelected) {
  auto systemNode = engine::Scenode::Create("EventSystem");
  auto* system = systemNode->AddComponent<engine::EventSystem>();
  auto a = engine::Scenode::Create("A");
  auto b = engine::Scenode::Create("B");
  auto* ta = a->AddComponent<LuaEventTriggerV2>();
  auto* tb = b->AddComponent<LuaEventTriggerV2>();
  ta->AddEntry(static_cast<int>(Type::Select), Record("a.select"));
  ta->AddEntry(static_cast<int>(Type::Deselect), Record("a.deselect"));
  ta->AddEntry(static_cast<int>(Type::UpdateSelected), Record("a.update"));
  tb->AddEntry(static_cast<int>(Type::Select), Record("b.select"));
  system->SetSelectedGameObject(a.Get());
  // The update event is sent to the selected node during a frame, so without this step "a.update"
  // would be missing from the list.
  Step();
  system->SetSelectedGameObject(b.Get());
  // The old node hears of its deselection before the new one hears that it is selected.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.select", "a.update", "a.deselect", "b.select"}));
  EXPECT_EQ(engine::EventSystem::current(), system);
}

TEST_F(LuaEventTriggerTest, TemplateTriggerRaisesTheFirstMatchingLuaEvent) {
  auto node = engine::Scenode::Create("Trigger");
  auto* trigger = node->AddComponent<LuaEventTrigger>();
  auto entry = std::make_shared<LuaEventTrigger::Entry>();
  // A new entry already stands for clicks, which is why the test sets no id before adding it.
  EXPECT_EQ(entry->eventID, Type::PointerClick);
  engine::BaseEventData* seen = nullptr;
  // The call is put straight into the event's runtime list. A C++ lambda plays the Lua method and
  // an empty table handle takes the place of self, so no Lua state is needed.
  entry->callback->m_Calls.m_RuntimeCalls.push_back(
      std::make_shared<LuaEventInvokableCall<engine::BaseEventData*>>(
          LuaTableHandle{}, LuaEventMethod<engine::BaseEventData*>(
                                [&](const LuaTableHandle&, engine::BaseEventData* d) { seen = d; })));
  trigger->Triggers().push_back(entry);
  EXPECT_TRUE(trigger->HasTrigger(Type::PointerClick));
  EXPECT_FALSE(trigger->HasTrigger(Type::Drag));
  engine::PointerEventData data;
  EXPECT_EQ(ClickAt(node.Get()), node.Get());
  // ClickAt has already run the callback, but with its own local data. This direct call sets the
  // pointer anew, to an object that still exists for the comparison.
  trigger->OnPointerClick(data);
  EXPECT_EQ(seen, &data);
  EXPECT_TRUE(trigger->CanIgnore<engine::IDragHandler>());
}

TEST_F(LuaEventTriggerTest, CallbackMayClearTheListWhileRunning) {
  auto node = engine::Scenode::Create("Trigger");
  auto* trigger = node->AddComponent<LuaEventTriggerV2>();
  // The callback removes the entry that holds it and then goes on using its captures. This works
  // only if the trigger keeps the function alive until it returns, independently of the list.
  trigger->AddEntry(4, [&](engine::BaseEventData*) {
    trigger->RemoveAllListeners();
    calls.push_back("cleared");
  });
  trigger->Execute(Type::PointerClick, nullptr);
  // The list is empty by now, so the second click adds nothing.
  trigger->Execute(Type::PointerClick, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"cleared"}));
}

}  // namespace
}  // namespace vg::test
