// Persistent events: listeners from scene data (target, method by name, optional argument) called
// before the run-time ones, destroyed targets skipped, run-time removal leaving the persistent
// listeners in place, changes during a raise, and listener lists read from a scene document.

#include "engine/scene/PersistentEvent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Button.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Listener methods write a line naming their node into one shared call log, so a test proves
// order, arguments and skipped listeners by comparing a single vector of strings. The fixture
// registers the behaviours under the type names the JSON uses, then points the global log at its
// own vector and takes the pointer away before the engine is torn down. A test raises an event,
// compares the log and clears it before the next part. Problems met while calling or reading
// listeners are looked up in the engine log instead. The last test fills its events through
// SceneFile and NodeBuilder rather than in code.
std::vector<std::string>* g_Calls = nullptr;

void Note(const std::string& what) {
  // With no log set the call goes unrecorded, which keeps a listener raised outside a test from
  // writing through a null pointer.
  if (g_Calls) g_Calls->push_back(what);
}

class Store final : public Behaviour {
 public:
  void Buy(int count) { Note(node()->GetName() + " Buy " + std::to_string(count)); }
  void Say(const std::string& text) { Note(node()->GetName() + " Say " + text); }
  void Ping() { Note(node()->GetName() + " Ping"); }
  void Fail() {
    // Noted before the throw, so the log shows that the call was made although it never returns
    // normally.
    Note(node()->GetName() + " Fail");
    throw std::runtime_error("listener failed");
  }
  void Pick(Scenode* picked) { Note(node()->GetName() + " Pick " + (picked ? picked->GetName() : "null")); }
};

// Raises its event as it wakes: the scene data's targets must be in place by then.
class Opener final : public Behaviour {
 public:
  void Awake() override { m_OnOpen.Invoke(); }
  PersistentEvent<> m_OnOpen;
};

class PersistentEventTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry& types = TypeRegistry::Instance();
    // Listeners find methods by these strings, not by their C++ names. "Sing" is not among them,
    // and the first test relies on that.
    types.Register<Store, Behaviour>("PersistentEventTestStore")
        .Attribute(MessageMethods()
                       .Add("Buy", &Store::Buy)
                       .Add("Say", &Store::Say)
                       .Add("Ping", &Store::Ping)
                       .Add("Fail", &Store::Fail)
                       .Add("Pick", &Store::Pick));
    // The field name doubles as the JSON key: an "m_OnOpen" array in a component's data fills this
    // event.
    types.Register<Opener, Behaviour>("PersistentEventTestOpener").Field("m_OnOpen", &Opener::m_OnOpen);
    g_Calls = &calls;
  }
  void TearDown() override {
    // The vector dies with the fixture while the global lives on, so the pointer must be cleared
    // here, before the engine teardown can raise anything more.
    g_Calls = nullptr;
    EngineTest::TearDown();
  }
  // The Ref to the new node is dropped and a plain pointer to the component returned, so it must
  // not be used once the node is destroyed.
  Store* MakeStore(const char* name) { return Scenode::Create(name)->AddComponent<Store>(); }
  std::vector<std::string> calls;
};

TEST_F(PersistentEventTest, PersistentListenersRunFirstWithTheirOwnOrTheEventsArgument) {
  Store* a = MakeStore("A");
  Store* b = MakeStore("B");
  PersistentEvent<int> changed;
  // Added first but expected last: the order of adding counts within each kind of listener, not
  // between the two kinds.
  changed.AddListener([](int n) { Note("runtime " + std::to_string(n)); });
  changed.AddPersistentListener(*a, "Buy");                       // takes the event's argument
  changed.AddPersistentListener(*b, "Buy", MessageArgument(10));  // a fixed one
  changed.AddPersistentListener(*a, "Ping");                      // takes none
  changed.AddPersistentListener(*b, "Say");                       // the event's int does not fit
  // Raised with 3: A's Buy gets the 3, B's keeps its stored 10, Ping drops the value, and Say is
  // not called since an int is no string. Five listeners therefore leave four entries.
  changed.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"A Buy 3", "B Buy 10", "A Ping", "runtime 3"}));
  EXPECT_TRUE(logs->Contains("it takes a string, the call gave an int"));

  calls.clear();
  PersistentEvent<std::string> said;
  said.AddPersistentListener(*a, "Say");
  said.AddPersistentListener(*a, "Sing");
  said.Invoke("hello");
  EXPECT_EQ(calls, (std::vector<std::string>{"A Say hello"}));
  EXPECT_TRUE(logs->Contains("has no method 'Sing' callable by name"));
}

TEST_F(PersistentEventTest, ADestroyedTargetIsSkippedAndRemoveAllListenersKeepsThePersistentOnes) {
  Store* gone = MakeStore("Gone");
  Store* pending = MakeStore("Pending");
  Store* live = MakeStore("Live");
  PersistentEvent<> clicked;
  clicked.AddPersistentListener(*gone, "Ping");
  clicked.AddPersistentListener(*pending, "Ping");
  clicked.AddPersistentListener(*live, "Ping");
  // Kept in a variable because the same delegate is added, removed and tried on another event
  // further down.
  auto handler = Delegate<void()>([] { Note("runtime kept"); });
  clicked.AddListener([] { Note("runtime removed"); });
  clicked.AddListener(handler);
  Object::DestroyImmediate(gone->node());
  Object::Destroy(pending);  // carried out at the end of the frame, and out of play already
  // Emptied so that the error check covers the raise alone, not the destruction before it.
  logs->Clear();
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"Live Ping", "runtime removed", "runtime kept"}));
  EXPECT_TRUE(logs->Messages(LogType::Error).empty()) << "a destroyed target is skipped quietly";

  calls.clear();
  clicked.RemoveAllListeners();
  // Persistent listeners count towards Empty. The event `none` below has none of them, and there
  // the same removal does leave it empty.
  EXPECT_FALSE(clicked.Empty());
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"Live Ping"}));
  clicked.AddListener(handler);
  clicked.RemoveListener(handler);
  calls.clear();
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"Live Ping"}));

  PersistentEvent<> copy = clicked;
  copy.AddListener([] { Note("copy's own"); });
  calls.clear();
  copy.Invoke();
  clicked.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"Live Ping", "copy's own", "Live Ping"}))
      << "a copy carries the persistent listeners; run-time ones stay with their event";
  PersistentEvent<> none;
  none.AddListener(handler);
  none.RemoveAllListeners();
  EXPECT_TRUE(none.Empty());
}

TEST_F(PersistentEventTest, ChangesDuringARaiseAndAThrowingListener) {
  Store* store = MakeStore("S");
  PersistentEvent<> event;
  event.AddPersistentListener(*store, "Fail");
  event.AddPersistentListener(*store, "Ping");
  auto second = Delegate<void()>([] { Note("second"); });
  auto late = Delegate<void()>([] { Note("late"); });
  event.AddListener([&] {
    Note("first");
    // Both changes come before the throw, so they take effect although this listener does not
    // finish.
    event.RemoveListener(second);
    event.AddListener(late);
    throw std::runtime_error("runtime failed");
  });
  event.AddListener(second);
  event.AddListener([] { Note("third"); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"S Fail", "S Ping", "first", "third"}))
      << "each listener guarded; one removed meanwhile is skipped, one added meanwhile waits";
  EXPECT_EQ(logs->Count("listener failed"), 1);
  EXPECT_EQ(logs->Count("runtime failed"), 1);
  calls.clear();
  // `late` is still on the list from the raise above. Removing everything first keeps it from
  // being called twice, and drops the lambda that would add it again.
  event.RemoveAllListeners();
  event.AddListener(late);
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"S Fail", "S Ping", "late"}));
}

TEST_F(PersistentEventTest, ListenersReadFromASceneDocumentCallTheNodesTheyName) {
  // Five of the button's ten listeners are good and five are bad. A good Ping comes last, to show
  // that the bad entries before it do not end the reading. "Later" stands after "Shop" in the
  // document, so its listener has to wait for a node not yet built.
  const char* scene = R"({"nodes": [
    {"name": "Shop", "components": [{"type": "PersistentEventTestStore"}],
     "children": [
       {"name": "Badge"},
       {"name": "Buy", "components": [
         {"type": "Button", "m_OnClick": [
           {"target": {"path": "Shop", "type": "PersistentEventTestStore"}, "method": "Buy", "argument": 3},
           {"target": {"path": "Shop/Badge"}, "method": "SetActive", "argument": false},
           {"target": {"path": "Later", "type": "Behaviour"}, "method": "Say", "argument": "forward"},
           {"target": {"path": "Shop", "type": "PersistentEventTestStore"}, "method": "Pick",
            "argument": {"path": "Shop/Badge"}},
           {"method": "Ping"},
           {"target": {"path": "Shop"}},
           {"target": {"path": "Shop/Nowhere"}, "method": "Ping"},
           {"target": "Shop", "method": "Ping"},
           {"target": {"path": "Shop", "type": "PersistentEventTestStore"}, "method": "Buy", "argument": [1]},
           {"target": {"path": "Shop", "type": "PersistentEventTestStore"}, "method": "Ping"}
         ]}]},
       {"name": "Door", "components": [
         {"type": "PersistentEventTestOpener", "m_OnOpen": [
           {"target": {"path": "Shop", "type": "PersistentEventTestStore"}, "method": "Say", "argument": "awake"}
         ]}]}
     ]},
    {"name": "Later", "components": [{"type": "PersistentEventTestStore"}]}
  ]})";
  ASSERT_TRUE(SceneFile::Build(nlohmann::json::parse(scene), "shop scene"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Shop Say awake"}))
      << "targets inside the tree are set before it wakes";
  for (const char* problem : {"a listener names no method", "the argument of the listener 'Buy' is not",
                              "'Shop/Nowhere' names no object"}) {
    EXPECT_EQ(logs->Count(problem), 1) << problem;
  }
  EXPECT_EQ(logs->Count("the listener 'Ping' has no target"), 2) << "none given, and a plain string";

  Ref<Scenode> buy = Scenode::Find("Shop/Buy");
  ASSERT_TRUE(buy);
  auto* button = buy->GetComponent<Button>();
  ASSERT_NE(button, nullptr) << "a bad listener does not cost the component";
  calls.clear();
  button->onClick.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"Shop Buy 3", "Later Say forward", "Shop Pick Badge", "Shop Ping"}));
  // SetActive belongs to the node and writes nothing to the call log, so its effect is checked on
  // Badge itself.
  EXPECT_FALSE(buy->parent()->FindChild("Badge")->activeSelf()) << "a node as target";

  // The same tree built as a template under another parent names its own nodes.
  calls.clear();
  Ref<Scenode> holder = Scenode::Create("Holder");
  // Takes the "Shop" entry alone, leaving "Later" outside the template.
  const nlohmann::json shop = nlohmann::json::parse(scene)["nodes"][0];
  Ref<Scenode> copy = NodeBuilder::Build(shop, holder.Get(), "shop template");
  ASSERT_TRUE(copy);
  EXPECT_EQ(calls, (std::vector<std::string>{"Shop Say awake"}));
  // Both shops have the same name, so the log cannot tell them apart while both live. With the
  // scene's one gone, listeners bound to it would be skipped and their entries missing.
  Object::DestroyImmediate(Scenode::Find("Shop").Get());
  calls.clear();
  copy->FindChild("Buy")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"Shop Buy 3", "Shop Pick Badge", "Shop Ping"}))
      << "the template's own Shop, not the destroyed scene one; a reference outside it names nothing";
}

}  // namespace
}  // namespace vg::engine
