/*
 * Checks the components that pass engine UI events on as Lua events. A test adds a forwarder to a
 * fresh node, hangs a recording listener on its event with Listen, drives the engine side with a
 * pointer, selection, page or text change, and compares what was recorded. A listener writes its
 * name and arguments as one string, so several events can share one vector and their order is
 * checked too. Time comes from the fixture's clock, which moves as the tests advance it. Disabling
 * and destroying are covered as well, since a forwarder has to stop passing events on at both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputField.h"
#include "scripting/ui/LuaButtonEventHandler.h"
#include "scripting/ui/LuaGlyInputFieldEventHandler.h"
#include "scripting/ui/LuaPageSwiperEventHandler.h"
#include "scripting/ui/LuaStringEventHandler.h"
#include "scripting/ui/LuaVisibleChangedEventHandler.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using namespace vg::scripting;
using engine::ExecuteEvents::Execute;
using ui::UIView;

// Attaches a recording listener to a forwarder's event (the binding layer's job in the game).
template <class... Args>
void Listen(LuaEvent<Args...>& event, std::vector<std::string>& out, std::string name) {
  // The lambda keeps out by reference and name by value, so the vector has to outlive the event's
  // use while the name may be a temporary.
  LuaEventMethod<Args...> method = [&out, name](const LuaTableHandle&, Args... args) {
    std::string text = name;
    if constexpr (sizeof...(Args) > 0) {
      // Strings are appended as they are and other types go through std::to_string, so a bool true
      // on "visible" gives "visible:1" and an empty string on "select" gives "select:".
      auto add = [&text](const auto& a) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::string>) text += ":" + a;
        else text += ":" + std::to_string(a);
      };
      (add(args), ...);
    }
    out.push_back(text);
  };
  // The call goes straight into the run-time list with a default table handle, which the recorder
  // ignores, so no Lua state is needed here.
  event.m_Calls.m_RuntimeCalls.push_back(
      std::make_shared<LuaEventInvokableCall<Args...>>(LuaTableHandle{}, std::move(method)));
}

class UiEventForwardersTest : public EngineTest {
 protected:
  // Sends the click through the event dispatch to the node's click handlers instead of raising the
  // forwarder's event, so the gap check takes part.
  void Click(engine::Scenode* node) {
    engine::PointerEventData data;
    Execute<engine::IPointerClickHandler>(node, data, engine::ExecuteEvents::pointerClickHandler);
  }
  std::vector<std::string> raised;
};

struct GapCase {
  const char* name;
  // Milliseconds counted from the start of the case, in ascending order because the clock is only
  // advanced.
  std::vector<double> tapsMs;  // monotonic times of the taps
  int forwarded;
};

// In the last case the taps at 0, 200 and 400 pass, while 100 and 300 come 100 ms after a
// forwarded one and are dropped. If a dropped tap restarted the gap, only the first would pass.
TEST_F(UiEventForwardersTest, ButtonClickGap) {
  const GapCase cases[] = {
      {"first click forwarded at once", {0}, 1},
      {"149 ms later dropped", {0, 149}, 1},
      {"150 ms later forwarded", {0, 150}, 2},
      {"dropped taps do not extend the gap", {0, 100, 200, 300, 400}, 3},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = engine::Scenode::Create("Button");
    auto* forwarder = node->AddComponent<LuaButtonEventHandler>();
    ASSERT_NE(forwarder->Button(), nullptr);  // added as the required component
    // A vector per case, with a new node per case, keeps clicks and the running gap of one case
    // out of the next.
    std::vector<std::string> clicks;
    Listen(*forwarder->OnClick(), clicks, "click");
    const double start = clock.MonotonicSeconds();
    for (double tap : c.tapsMs) {
      // Advance takes a difference, so the step is the tap's target time less the current time.
      // Measuring from start keeps rounding from adding up over the taps.
      clock.Advance(start + tap / 1000.0 - clock.MonotonicSeconds());
      Click(node.Get());
    }
    EXPECT_EQ(static_cast<int>(clicks.size()), c.forwarded);
    engine::Object::DestroyImmediate(node.Get());
  }
}

// The gap has to be measured on monotonic time: 200 ms pass between the clicks, more than the 150
// ms needed, whereas a wall-clock difference would be hugely negative and drop the second click.
TEST_F(UiEventForwardersTest, WallClockSetBackDoesNotBlockClicks) {
  auto node = engine::Scenode::Create("Button");
  auto* forwarder = node->AddComponent<LuaButtonEventHandler>();
  Listen(*forwarder->OnClick(), raised, "click");
  Click(node.Get());
  clock.SetUnixMillis(0);  // the user sets the clock back by decades
  clock.Advance(0.2);
  Click(node.Get());
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(UiEventForwardersTest, DisabledButtonForwarderForwardsNothingAndReEnableClearsTheGap) {
  auto node = engine::Scenode::Create("Button");
  auto* forwarder = node->AddComponent<LuaButtonEventHandler>();
  Listen(*forwarder->OnClick(), raised, "click");
  Click(node.Get());
  forwarder->SetEnabled(false);
  Click(node.Get());
  EXPECT_EQ(raised.size(), 1u);
  forwarder->SetEnabled(true);
  Click(node.Get());  // same instant as the first, but the gap was cleared
  EXPECT_EQ(raised.size(), 2u);
  // Raised directly (the back-key path) bypasses the gap.
  forwarder->OnClick()->Invoke();
  EXPECT_EQ(raised.size(), 3u);
}

TEST_F(UiEventForwardersTest, WindowShownTwiceRaisesVisibleChangedOnce) {
  auto node = engine::Scenode::Create("Window");
  auto* forwarder = node->AddComponent<LuaVisibleChangedEventHandler>();
  UIView* view = forwarder->View();
  ASSERT_NE(view, nullptr);
  Listen(*forwarder->VisibleChanged(), raised, "visible");
  // The second Show finds the view already visible, so it must not raise the event again.
  view->Show(true);
  view->Show(true);
  EXPECT_TRUE(view->CanvasGroup()->blocksRaycasts());
  view->Hide(true);
  EXPECT_EQ(raised, (std::vector<std::string>{"visible:1", "visible:0"}));
}

TEST_F(UiEventForwardersTest, SourceIsLookedUpAgainAfterItWasDestroyed) {
  auto node = engine::Scenode::Create("Window");
  auto* forwarder = node->AddComponent<LuaVisibleChangedEventHandler>();
  UIView* first = forwarder->View();
  engine::Object::DestroyImmediate(first);
  // The forwarder must not hand out the destroyed view, and finding none now must not stop it from
  // finding one added later.
  EXPECT_EQ(forwarder->View(), nullptr);
  auto* second = node->AddComponent<UIView>();
  EXPECT_EQ(forwarder->View(), second);
}

TEST_F(UiEventForwardersTest, PageStringAndInputFieldForwarders) {
  auto node = engine::Scenode::Create("Widgets");
  auto* pages = node->AddComponent<LuaPageSwiperEventHandler>();
  auto* strings = node->AddComponent<LuaStringEventHandler>();
  auto* input = node->AddComponent<LuaGlyInputFieldEventHandler>();
  Listen(*pages->PageChgEvent(), raised, "page");
  Listen(*strings->OnCallback(), raised, "string");
  Listen(*input->OnValueChanged(), raised, "value");
  Listen(*input->OnEndEdit(), raised, "end");
  Listen(*input->OnSelect(), raised, "select");
  Listen(*input->OnDeselect(), raised, "deselect");

  pages->PageSwiper()->SettleOnPage(3);
  // SetPage raises no page event here; only settling on a page does, so "page:4" is missing from
  // the expected list.
  pages->PageSwiper()->SetPage(4, false);
  strings->Execute("anim");
  engine::InputField* field = input->InputField();
  engine::BaseEventData data;
  Execute<engine::ISelectHandler>(node.Get(), data, engine::ExecuteEvents::selectHandler);
  field->SetText("ab");
  // Setting the same text again is no change and adds no second "value:ab".
  field->SetText("ab");
  Execute<engine::IDeselectHandler>(node.Get(), data, engine::ExecuteEvents::deselectHandler);
  // Deselecting ends the edit first, so "end:ab" comes before "deselect:ab".
  EXPECT_EQ(raised, (std::vector<std::string>{"page:3", "string:anim", "select:", "value:ab",
                                              "end:ab", "deselect:ab"}));
}

TEST_F(UiEventForwardersTest, DestroyedForwarderDropsItsEvents) {
  auto node = engine::Scenode::Create("Widgets");
  auto* input = node->AddComponent<LuaGlyInputFieldEventHandler>();
  auto* field = input->InputField();
  auto* button = node->AddComponent<LuaButtonEventHandler>();
  // Taken before the destruction, since the forwarder answers null afterwards. The listener on it
  // would record "value:x" if text changes were still passed on.
  auto keep = input->OnValueChanged();
  Listen(*keep, raised, "value");
  engine::Object::DestroyImmediate(input);
  engine::Object::DestroyImmediate(button);
  EXPECT_EQ(input->OnValueChanged(), nullptr);
  EXPECT_EQ(input->OnDeselect(), nullptr);
  EXPECT_EQ(button->OnClick(), nullptr);
  field->SetText("x");  // the forwarder unsubscribed when it was disabled
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace vg::test
