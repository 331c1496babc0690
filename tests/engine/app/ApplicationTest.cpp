/*
 * Checks application-level behaviour through a live runtime: key edges move on with Step, a quit
 * request stays a flag until shutdown, and system events reach the handlers of the runtime that is
 * current. The fixture supplies that runtime, and a test may construct another inside a scope,
 * which takes over as current until the scope ends. The two plain TEST cases do without the
 * fixture: one needs that no runtime exists, the other touches only the static layer names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/LayerMask.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::LayerMask;

class ApplicationTest : public EngineTest {};

// A simulated press stays pending until Step runs a frame, so the query is false right after the
// call, true after the first Step and false again after the second.
TEST_F(ApplicationTest, KeyPressIsSeenDuringTheNextFrameOnly) {
  Input::SimulateKeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(ApplicationTest, QuitIsARequestTheLoopObserves) {
  EXPECT_FALSE(runtime().QuitRequested());
  engine::Application::Quit();
  EXPECT_TRUE(runtime().QuitRequested());
  EXPECT_FALSE(engine::Application::isQuitting());
  int quitting = 0;
  engine::Event<>::Handler handler = [&] { ++quitting; };
  // The handler is kept in a named variable so that the same one can be given to Remove; it refers
  // to the local counter and must not outlive it.
  engine::Application::quitting().Add(handler);
  ShutDownRuntime();
  ShutDownRuntime();
  engine::Application::quitting().Remove(handler);
  EXPECT_EQ(quitting, 1) << "the quit hooks run once";
}

// Each system event reaches its second handler although the first one throws.
TEST_F(ApplicationTest, AThrowingFirstHandlerDoesNotStopTheSecondOnAnySystemEvent) {
  struct Case {
    const char* name;
    std::function<void(engine::Event<>::Handler, engine::Event<>::Handler)> subscribe;
    std::function<void()> raise;
  };
  // Wraps the plain handlers for Event<bool> by dropping the argument. The pair just pushed sits
  // at size() - 2 and back(): for the second bool event four are stored, and entries 2 and 3 are
  // added.
  std::vector<engine::Event<bool>::Handler> boolHandlers;
  auto onBool = [&](engine::Event<bool>& event) {
    return [&event, &boolHandlers](engine::Event<>::Handler first, engine::Event<>::Handler second) {
      boolHandlers.push_back([first](bool) { first(); });
      boolHandlers.push_back([second](bool) { second(); });
      event.Add(boolHandlers[boolHandlers.size() - 2]);
      event.Add(boolHandlers.back());
    };
  };
  auto onPlain = [](engine::Event<>& event) {
    return [&event](engine::Event<>::Handler first, engine::Event<>::Handler second) {
      event.Add(first);
      event.Add(second);
    };
  };
  // The events are looked up while this table is built, so all four belong to the runtime current
  // here. Shutdown comes last because the other cases still raise through runtime().
  const std::vector<Case> cases = {
      {"focusChanged", onBool(engine::Application::focusChanged()), [&] { runtime().SetFocus(false); }},
      {"pauseChanged", onBool(engine::Application::pauseChanged()), [&] { runtime().SetPause(true); }},
      {"lowMemory", onPlain(engine::Application::lowMemory()), [&] { runtime().NotifyLowMemory(); }},
      {"quitting", onPlain(engine::Application::quitting()), [&] { ShutDownRuntime(); }},
  };
  for (const Case& c : cases) {
    int second = 0;
    engine::Event<>::Handler throwing = [] { throw std::runtime_error("bad handler"); };
    engine::Event<>::Handler counting = [&second] { ++second; };
    c.subscribe(throwing, counting);
    c.raise();
    EXPECT_EQ(second, 1) << c.name;
    EXPECT_TRUE(logs->Contains(std::string("[Application] ") + c.name + " handler error: bad handler")) << c.name;
  }
  // The counting handlers refer to a local of a loop pass that is over; left subscribed, a later
  // raise would write through a dangling reference.
  engine::Application::focusChanged().Clear();
  engine::Application::pauseChanged().Clear();
  engine::Application::lowMemory().Clear();
  engine::Application::quitting().Clear();
}

// The events belong to the runtime that is current when a handler subscribes: a second runtime
// starts with none, and a handler left behind by an ended runtime never hears the next one.
TEST_F(ApplicationTest, EachRuntimeHasItsOwnSystemEvents) {
  std::vector<std::string> heard;
  engine::Application::focusChanged().Add([&](bool) { heard.push_back("first focus"); });
  engine::Application::lowMemory().Add([&] { heard.push_back("first low memory"); });
  {
    engine::Runtime second;
    EXPECT_EQ(engine::Application::focusChanged().Count(), 0u);
    EXPECT_EQ(engine::Application::lowMemory().Count(), 0u);
    engine::Application::quitting().Add([&] { heard.push_back("second quitting"); });
    second.SetFocus(false);
    second.NotifyLowMemory();
  }
  // Nothing raised quitting by hand: the entry comes from the second runtime's destructor at the
  // end of the scope. Its focus and low memory raises reached none of the first runtime's
  // handlers.
  EXPECT_EQ(heard, std::vector<std::string>{"second quitting"});
  heard.clear();
  runtime().SetFocus(false);
  runtime().NotifyLowMemory();
  EXPECT_EQ(heard, (std::vector<std::string>{"first focus", "first low memory"}));

  heard.clear();
  {
    engine::Runtime third;
    third.SetFocus(true);
    third.NotifyLowMemory();
  }
  EXPECT_TRUE(heard.empty()) << "the ended runtime's quitting handler and the first's stay put";
}

TEST(ApplicationWithoutRuntimeTest, EventsResolveToASetNothingRaisesAndTheResetEmpties) {
  ASSERT_EQ(engine::Runtime::TryCurrent(), nullptr);
  int calls = 0;
  engine::Application::quitting().Add([&] { ++calls; });
  EXPECT_EQ(engine::Application::quitting().Count(), 1u);
  {
    engine::Runtime runtime;
    EXPECT_EQ(engine::Application::quitting().Count(), 0u);
  }
  EXPECT_EQ(calls, 0);
  // The handler added without a runtime refers to the local counter and survived the runtime
  // above, so it has to be emptied out before the test returns.
  engine::Application::ClearEventsWithoutRuntime();
  EXPECT_EQ(engine::Application::quitting().Count(), 0u);
}

TEST(LayerMaskTest, NamesAndMasks) {
  LayerMask::ResetNames();
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  LayerMask::SetLayerName(8, "Terrain");
  // Each known name sets the bit of its layer, here 1 + 256 = 257; an unknown name adds no bit,
  // although NameToLayer gives -1 for it.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Terrain", "Nope"}), (1u << 0) | (1u << 8));
  LayerMask::ResetNames();
  EXPECT_EQ(LayerMask::NameToLayer("Terrain"), -1);
}

}  // namespace
}  // namespace vg::test
