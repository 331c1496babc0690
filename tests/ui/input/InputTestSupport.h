/*
 * Sets up one scene and one shared `trace` for the fixtures derived from InputModuleTest. A test
 * feeds touches or mouse input through engine::Input, calls Step so that the module processes them
 * as a frame, and then compares `trace` with an expected list or asks Has and Count. The handlers
 * borrow a raw pointer to that vector and append to it in call order, so handlers that share it
 * record the order of events between nodes too. The fixture does not empty the vector between
 * steps; a test clears it before the part it wants to look at alone.
 */
#pragma once
// A scene for the input module's tests: an event system with the module, a world view outside
// the canvas carrying the fallback marker, and an overlay canvas; handlers that record every
// pointer and pinch event as "Name:Event", and a relay-like handler that passes kinds on.

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrace.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/input/InputModuleFallback.h"
#include "ui/input/StandaloneFallbackInputModule.h"

namespace vg::test {

// Every pointer event, and the pinch events.
class PinchTraceHandler final : public engine::UIBehaviour,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler,
                                public engine::IPointerClickHandler,
                                public engine::IInitializePotentialDragHandler,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler,
                                public engine::IDropHandler,
                                public engine::IInitializePotentialPinchHandler,
                                public engine::IBeginPinchHandler,
                                public engine::IPinchHandler,
                                public engine::IEndPinchHandler {
 public:
  // The vector is borrowed, not owned, and must outlive every event this handler receives.
  explicit PinchTraceHandler(std::vector<std::string>* trace) : m_Trace(trace) {}
  void OnPointerDown(engine::PointerEventData& d) override { Log("Down", d); }
  void OnPointerUp(engine::PointerEventData& d) override { Log("Up", d); }
  void OnPointerClick(engine::PointerEventData& d) override { Log("Click", d); }
  void OnInitializePotentialDrag(engine::PointerEventData& d) override { Log("InitDrag", d); }
  void OnBeginDrag(engine::PointerEventData& d) override { Log("BeginDrag", d); }
  void OnDrag(engine::PointerEventData& d) override { Log("Drag", d); }
  void OnEndDrag(engine::PointerEventData& d) override { Log("EndDrag", d); }
  void OnDrop(engine::PointerEventData& d) override { Log("Drop", d); }
  // Logs the finger's id like the pointer events do, while the pinch events below log none because
  // they belong to two fingers.
  void OnInitializePotentialPinch(engine::TouchEventData& d) override { Log("InitPinch", d); }
  // The deltas are copied because the module goes on changing its own record. A test can then
  // check what the handler saw at the moment of the call.
  void OnBeginPinch(engine::PinchEventData& d) override {
    m_Trace->push_back(node()->GetName() + ":BeginPinch");
    lastPinchDelta = d.lastPinchDelta;
    pinchDelta = d.pinchDelta;
  }
  void OnPinch(engine::PinchEventData& d) override {
    m_Trace->push_back(node()->GetName() + ":Pinch");
    lastPinchDelta = d.lastPinchDelta;
    pinchDelta = d.pinchDelta;
  }
  void OnEndPinch(engine::PinchEventData&) override { m_Trace->push_back(node()->GetName() + ":EndPinch"); }

  // Values from the latest BeginPinch or Pinch. OnEndPinch leaves them as they are.
  engine::Vector2 lastPinchDelta{0, 0};
  engine::Vector2 pinchDelta{0, 0};

 private:
  // The id follows the event name without a separator: a press of finger 0 on node "Target" gives
  // "Target:Down0".
  void Log(const char* what, const engine::PointerEventData& d) {
    m_Trace->push_back(node()->GetName() + ":" + what + std::to_string(d.pointerId));
  }
  std::vector<std::string>* m_Trace;
};

// Handles clicks and drags but passes on the kinds in `passes`, as a relay without their entry.
class PassingHandler final : public engine::UIBehaviour,
                             public engine::IPointerClickHandler,
                             public engine::IDragHandler,
                             public ui::IEventIgnoreHandler {
 public:
  explicit PassingHandler(std::vector<std::string>* trace) : m_Trace(trace) {}
  void OnPointerClick(engine::PointerEventData&) override { m_Trace->push_back(node()->GetName() + ":RelayClick"); }
  void OnDrag(engine::PointerEventData&) override { m_Trace->push_back(node()->GetName() + ":RelayDrag"); }
  // Compares against the one drag interface, so the answer for clicks is false whatever
  // `passesDrag` says, and the relay keeps them.
  bool CanIgnore(const std::type_info& kind) const override { return passesDrag && kind == typeid(engine::IDragHandler); }
  bool passesDrag = true;

 private:
  std::vector<std::string>* m_Trace;
};

// The raw pointers below refer to components owned by their nodes. `world` is held by a Ref and
// stands apart from the canvas, so no canvas raycast is needed for it to receive events; they
// reach it as the fallback target.
class InputModuleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    system = es->AddComponent<engine::EventSystem>();
    module = es->AddComponent<ui::StandaloneFallbackInputModule>();
    world = engine::Scenode::Create("World");
    canvas = MakeCanvas("Canvas");
    Step();  // the module becomes current
    fallback = world->AddComponent<ui::InputModuleFallback>();
  }

  // Matches whole entries: "Left:Click" does not find "Left:Click1".
  bool Has(const std::string& entry) const { return std::find(trace.begin(), trace.end(), entry) != trace.end(); }
  long Count(const std::string& entry) const { return std::count(trace.begin(), trace.end(), entry); }

  // Press and release go into separate frames so that the module sees a finger that is down before
  // it sees it lifted. The release has been processed by the time this returns.
  void Tap(engine::Vector2 at, int finger = 0) {
    engine::Input::BeginTouch(finger, at);
    Step();
    engine::Input::EndTouch(finger);
    Step();
  }

  // Handlers receive the address of this member, so it must not be replaced by another vector
  // object while they live.
  std::vector<std::string> trace;
  engine::EventSystem* system = nullptr;
  ui::StandaloneFallbackInputModule* module = nullptr;
  engine::Ref<engine::Scenode> world;
  engine::Canvas* canvas = nullptr;
  ui::InputModuleFallback* fallback = nullptr;
};

}  // namespace vg::test
