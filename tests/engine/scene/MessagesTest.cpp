// Calls by method name: the components of one node, of a node and its children, of a node and
// its parents; the "no receiver" option, argument kinds, guarded calls, the native side's entry
// by object name, and animation events delivered through the same declarations.

#include "engine/scene/Messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Where the receivers write their calls. Set to the fixture's list in SetUp and to null in
// TearDown, after which calls leave no trace.
std::vector<std::string>* g_Calls = nullptr;

// Has a method for each kind of argument a message can carry, and each writes down what arrived.
// Not final, because DerivedReceiver builds on it.
class Receiver : public Behaviour {
 public:
  // Gives lines such as "Shop.a:OnPing": node name, label, then the method with its argument. The
  // node name keeps receivers apart where tests reuse a label.
  void Note(const std::string& what) {
    if (g_Calls) g_Calls->push_back(node()->GetName() + "." + label + ":" + what);
  }
  void OnPing() { Note("OnPing"); }
  void OnText(const std::string& text) { Note("OnText " + text); }
  void OnCount(int n) { Note("OnCount " + std::to_string(n)); }
  // std::to_string prints a float with six decimals, hence "0.500000" and "1.500000" in the
  // expected lines.
  void OnRatio(float f) { Note("OnRatio " + std::to_string(f)); }
  void OnFlag(bool b) { Note(b ? "OnFlag true" : "OnFlag false"); }
  // A null target is a legal argument, so it is written as "null" and not dereferenced.
  void OnTarget(Scenode* n) { Note("OnTarget " + (n ? n->GetName() : std::string("null"))); }
  // Notes the call before throwing, so the list shows that the method was reached even though it
  // did not finish.
  void Fail() {
    Note("Fail");
    throw std::runtime_error("receiver failed");
  }
  // Takes the next receiver of the same node out of play before its turn.
  void OnDestroyNext() {
    Note("OnDestroyNext");
    const auto& components = node()->components();
    // Finds its own place and destroys the component after it. Writing the condition as i + 1 <
    // size leaves the last component without a successor to destroy, and the size is read again on
    // each pass because the destruction happens inside the loop.
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
      if (components[i] == this) Object::DestroyImmediate(components[i + 1]);
    }
  }
  std::string label;
};

// OnPing hides the base method and does not override it, as neither is virtual. Which one a
// message reaches is therefore decided by the member pointer declared for the type.
class DerivedReceiver final : public Receiver {
 public:
  void OnExtra() { Note("OnExtra"); }
  void OnPing() { Note("Derived OnPing"); }
};

// A plain component (no behaviour) that declares one of the names.
class PlainReceiver final : public Component {
 public:
  void OnPing() {
    if (g_Calls) g_Calls->push_back(node()->GetName() + ".plain:OnPing");
  }
};

// Declares nothing.
class Silent final : public Behaviour {};

// Takes animation events the older way, by implementing the receiver interface.
class InterfaceReceiver final : public Component, public IAnimationEventReceiver {
 public:
  // Returning false leaves the event unclaimed, and returning true marks it as taken. Only
  // "OnStep" is taken, a name that no type here declares as a message method.
  bool OnAnimationEvent(const AnimationEvent& event) override {
    if (event.functionName != "OnStep") return false;
    if (g_Calls) g_Calls->push_back("interface:OnStep " + event.stringParameter);
    return true;
  }
};

class MessagesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry& types = TypeRegistry::Instance();
    // A method can be called by name only if it is listed here; the kind of argument follows from
    // the signature of the member pointer. Receiver is registered before DerivedReceiver, which
    // names it as its base.
    types.Register<Receiver, Behaviour>("MessagesTestReceiver")
        .Attribute(MessageMethods()
                       .Add("OnPing", &Receiver::OnPing)
                       .Add("OnText", &Receiver::OnText)
                       .Add("OnCount", &Receiver::OnCount)
                       .Add("OnRatio", &Receiver::OnRatio)
                       .Add("OnFlag", &Receiver::OnFlag)
                       .Add("OnTarget", &Receiver::OnTarget)
                       .Add("Fail", &Receiver::Fail)
                       .Add("OnDestroyNext", &Receiver::OnDestroyNext));
    // OnPing is declared again to take precedence over the base entry. The other names are left
    // out on purpose, so that calls such as OnCount have to be found through the base type.
    types.Register<DerivedReceiver, Receiver>("MessagesTestDerived")
        .Attribute(MessageMethods().Add("OnExtra", &DerivedReceiver::OnExtra).Add("OnPing", &DerivedReceiver::OnPing));
    types.Register<PlainReceiver, Component>("MessagesTestPlain")
        .Attribute(MessageMethods().Add("OnPing", &PlainReceiver::OnPing));
    // Registered without message methods, so a lookup finds the type but no entry. It must be
    // passed over without an error.
    types.Register<Silent, Behaviour>("MessagesTestSilent");
    types.Register<InterfaceReceiver, Component>("MessagesTestInterface");
    g_Calls = &calls;
  }
  void TearDown() override {
    // Done before the engine is taken down, so that a receiver called during the teardown does not
    // write to the list any more.
    g_Calls = nullptr;
    EngineTest::TearDown();
  }
  // Works for types that have a label, which means Receiver and those derived from it. The other
  // components are added directly through AddComponent.
  template <class T = Receiver>
  T* Add(Scenode& node, std::string label) {
    T* receiver = node.AddComponent<T>();
    receiver->label = std::move(label);
    return receiver;
  }
  std::vector<std::string> calls;
};

TEST_F(MessagesTest, SendMessageCallsEveryComponentOfTheNodeThatDeclaresTheMethodDisabledOnesIncluded) {
  Ref<Scenode> node = Scenode::Create("Shop");
  Add(*node, "a");
  node->AddComponent<Silent>();
  node->AddComponent<PlainReceiver>();
  Add(*node, "off")->SetEnabled(false);
  Add<DerivedReceiver>(*node, "derived");
  Ref<Scenode> child = Scenode::Create("Child", node.Get());
  // Declares OnPing too, so it would appear in the list if SendMessage went below the node it was
  // given.
  Add(*child, "child");

  EXPECT_TRUE(SendMessage(*node, "OnPing"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Shop.a:OnPing", "Shop.plain:OnPing", "Shop.off:OnPing",
                                             "Shop.derived:Derived OnPing"}))
      << "in component order, the children untouched, a derived type's own declaration first";
  calls.clear();
  // Only the derived type declares OnExtra; one receiver is enough for the call to return true.
  EXPECT_TRUE(SendMessage(*node, "OnExtra"));
  EXPECT_TRUE(SendMessage(*node, "OnCount", 4)) << "a base type's declaration serves a derived type";
  // PlainReceiver has no OnCount and drops out, while the disabled receiver stays in.
  EXPECT_EQ(calls, (std::vector<std::string>{"Shop.derived:OnExtra", "Shop.a:OnCount 4", "Shop.off:OnCount 4",
                                             "Shop.derived:OnCount 4"}));
  EXPECT_TRUE(logs->Messages(LogType::Error).empty());
}

TEST_F(MessagesTest, NoReceiverIsLoggedOnlyWhenOneIsRequired) {
  // "taken" is the expected return value, and noReceiverLines tells how often the complaint must
  // be logged. An inactive node counts as having no receiver even though its component declares
  // the method.
  struct Case {
    const char* method;
    bool nodeActive;
    SendMessageOptions options;
    bool taken;
    int noReceiverLines;
  } cases[] = {
      {"OnMissing", true, SendMessageOptions::RequireReceiver, false, 1},
      {"OnMissing", true, SendMessageOptions::DontRequireReceiver, false, 0},
      {"OnPing", false, SendMessageOptions::RequireReceiver, false, 1},  // inactive nodes get nothing
      {"OnPing", false, SendMessageOptions::DontRequireReceiver, false, 0},
      {"OnPing", true, SendMessageOptions::RequireReceiver, true, 0},
  };
  // Each row gets a node of its own, which is destroyed at the end, with logs and calls cleared
  // first. No row can be satisfied by what an earlier one left behind.
  for (const Case& c : cases) {
    logs->Clear();
    calls.clear();
    Ref<Scenode> node = Scenode::Create("Node");
    Add(*node, "r");
    node->SetActive(c.nodeActive);
    const std::string what = std::string(c.method) + (c.nodeActive ? " active" : " inactive");
    // The empty braces stand for a call without an argument; they are needed to get at the options
    // parameter behind it.
    EXPECT_EQ(SendMessage(*node, c.method, {}, c.options), c.taken) << what;
    EXPECT_EQ(logs->Count(std::string("SendMessage ") + c.method + " has no receiver!"), c.noReceiverLines) << what;
    EXPECT_EQ(calls.size(), c.taken ? 1u : 0u) << what;
    Object::DestroyImmediate(node.Get());
  }
  Ref<Scenode> node = Scenode::Create("Node");
  // Called without options, and the complaint is still expected: a receiver is required unless the
  // caller says otherwise. Each entry names itself in its line.
  EXPECT_FALSE(BroadcastMessage(*node, "OnMissing"));
  EXPECT_FALSE(SendMessageUpwards(*node, "OnMissing"));
  EXPECT_EQ(logs->Count("BroadcastMessage OnMissing has no receiver!"), 1);
  EXPECT_EQ(logs->Count("SendMessageUpwards OnMissing has no receiver!"), 1);
}

TEST_F(MessagesTest, TheArgumentMustBeOfTheKindTheMethodTakes) {
  Ref<Scenode> target = Scenode::Create("Target");
  // Kinds have to match exactly: the int 2 is refused by a float method, and the string "7" by an
  // int method. An object must also be of the right type, so a clip is turned away where a node is
  // wanted. A null object passes, and a method without parameter simply ignores the 7.
  struct Case {
    const char* method;
    MessageArgument argument;
    std::string call;  // empty: refused
    const char* refusal;
  } cases[] = {
      {"OnText", MessageArgument("gold"), "OnText gold", nullptr},
      {"OnText", MessageArgument(std::string("")), "OnText ", nullptr},
      {"OnCount", MessageArgument(-3), "OnCount -3", nullptr},
      {"OnRatio", MessageArgument(0.5f), "OnRatio 0.500000", nullptr},
      {"OnFlag", MessageArgument(false), "OnFlag false", nullptr},
      {"OnTarget", MessageArgument(target.Get()), "OnTarget Target", nullptr},
      {"OnTarget", MessageArgument(static_cast<Object*>(nullptr)), "OnTarget null", nullptr},
      {"OnPing", MessageArgument(7), "OnPing", nullptr},  // a method without argument takes any call
      {"OnCount", MessageArgument("7"), "", "it takes an int, the call gave a string"},
      {"OnCount", MessageArgument(), "", "it takes an int, the call gave no argument"},
      {"OnRatio", MessageArgument(2), "", "it takes a float, the call gave an int"},
      {"OnTarget", MessageArgument(Object::Create<AnimationClip>().Get()), "", "is not of the type the method takes"},
  };
  Ref<Scenode> node = Scenode::Create("Node");
  Add(*node, "r");
  for (const Case& c : cases) {
    logs->Clear();
    calls.clear();
    // The return value says that a method of that name was found, not that it ran. Refused calls
    // therefore give true as well, and log the mismatch instead of a missing receiver.
    EXPECT_TRUE(SendMessage(*node, c.method, c.argument)) << c.method << " counts as received";
    if (c.refusal == nullptr) {
      EXPECT_EQ(calls, (std::vector<std::string>{"Node.r:" + c.call})) << c.method;
      EXPECT_TRUE(logs->Messages(LogType::Error).empty()) << c.method;
    } else {
      EXPECT_TRUE(calls.empty() || calls == std::vector<std::string>{}) << c.method;
      EXPECT_TRUE(logs->Contains(c.refusal)) << c.method << ": " << c.refusal;
      EXPECT_FALSE(logs->Contains("has no receiver")) << c.method;
    }
  }
}

TEST_F(MessagesTest, BroadcastGoesDepthFirstThroughActiveNodesAndUpwardsToTheRoot) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> a = Scenode::Create("A", root.Get());
  Ref<Scenode> a1 = Scenode::Create("A1", a.Get());
  Ref<Scenode> a2 = Scenode::Create("A2", a.Get());
  Ref<Scenode> a2x = Scenode::Create("A2x", a2.Get());
  Ref<Scenode> b = Scenode::Create("B", root.Get());
  for (Scenode* n : {root.Get(), a.Get(), a1.Get(), a2.Get(), a2x.Get(), b.Get()}) Add(*n, "r");
  // A second component on A, to show that all of a node's components have their turn before the
  // first child is visited.
  a->AddComponent<PlainReceiver>();
  // A2x is not switched off itself, but it lies below A2 and has to be left out along with it.
  a2->SetActive(false);

  EXPECT_TRUE(BroadcastMessage(*root, "OnPing"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Root.r:OnPing", "A.r:OnPing", "A.plain:OnPing", "A1.r:OnPing",
                                             "B.r:OnPing"}))
      << "a node's components before its children; the inactive subtree skipped";
  calls.clear();
  // Climbs from A1 through A to Root. The siblings A2 and B are not on that path, and the plain
  // component on A does not declare OnCount.
  EXPECT_TRUE(SendMessageUpwards(*a1, "OnCount", 1));
  EXPECT_EQ(calls, (std::vector<std::string>{"A1.r:OnCount 1", "A.r:OnCount 1", "Root.r:OnCount 1"}));
  calls.clear();
  // Here the inactive node is the starting point, so nothing is reached at all, and the option
  // keeps this from being logged.
  EXPECT_FALSE(BroadcastMessage(*a2, "OnPing", {}, SendMessageOptions::DontRequireReceiver));
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessagesTest, EachCallIsGuardedAndAReceiverTakenOutOfPlayMeanwhileIsSkipped) {
  Ref<Scenode> root = Scenode::Create("Root");
  Add(*root, "first");
  Add(*root, "second");
  Ref<Scenode> child = Scenode::Create("Child", root.Get());
  Add(*child, "third");
  // All three receivers throw. A throw ends neither the round on its node nor the descent to the
  // child, and the call still counts as received.
  EXPECT_TRUE(BroadcastMessage(*root, "Fail"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Root.first:Fail", "Root.second:Fail", "Child.third:Fail"}));
  EXPECT_EQ(logs->Count("receiver failed"), 3);

  calls.clear();
  Ref<Scenode> node = Scenode::Create("Node");
  Add(*node, "killer");
  Add(*node, "victim");
  Add(*node, "last");
  // "killer" destroys "victim" before its turn, so the round must notice that and go on with
  // "last". That one has no successor and only writes its line.
  EXPECT_TRUE(SendMessage(*node, "OnDestroyNext"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Node.killer:OnDestroyNext", "Node.last:OnDestroyNext"}));
}

TEST_F(MessagesTest, TheNativeEntryCallsANamedRootObjectIncludingThePersistentOnes) {
  Ref<Scenode> bridge = Scenode::Create("StoreBridge");
  Add(*bridge, "r");
  // Marks the node to outlive scene changes; the lookup by name has to find such nodes as well as
  // the ordinary roots.
  bridge->DontDestroyOnLoad();
  Ref<Scenode> holder = Scenode::Create("Holder");
  // A child of Holder and thus no root. It is active and declares OnText, so only its place in the
  // tree keeps it from being found.
  Ref<Scenode> nested = Scenode::Create("Nested", holder.Get());
  Add(*nested, "nested");

  // The text reaches the method as one string, unchanged; the JSON in it is not interpreted on the
  // way.
  EXPECT_TRUE(SendMessageToObject("StoreBridge", "OnText", R"({"ok":true})"));
  EXPECT_EQ(calls, (std::vector<std::string>{R"(StoreBridge.r:OnText {"ok":true})"}));

  calls.clear();
  EXPECT_FALSE(SendMessageToObject("Nested", "OnText", "x")) << "roots only";
  EXPECT_FALSE(SendMessageToObject("Nowhere", "OnText", "x"));
  EXPECT_FALSE(SendMessageToObject("StoreBridge", "OnUnknown", "x"));
  // This entry passes its payload as a string, so an int method refuses it. The call returns true
  // all the same, by the same rule as SendMessage.
  EXPECT_TRUE(SendMessageToObject("StoreBridge", "OnCount", "x")) << "wrong kind: received, not made";
  EXPECT_TRUE(calls.empty());
  // Two different failures are told apart: an object that is not found is reported by its name,
  // while an object without the method gets the usual line about a missing receiver.
  EXPECT_EQ(logs->Count("no active scene object named 'Nested'"), 1);
  EXPECT_EQ(logs->Count("no active scene object named 'Nowhere'"), 1);
  EXPECT_EQ(logs->Count("SendMessage OnUnknown has no receiver!"), 1);
  EXPECT_EQ(logs->Count("it takes an int, the call gave a string"), 1);
}

TEST_F(MessagesTest, AnimationEventsCallTheDeclaredMethodWithTheParameterOfItsKind) {
  Ref<Scenode> target = Scenode::Create("Spawn");
  Ref<Scenode> node = Scenode::Create("Unit");
  Add(*node, "r");
  node->AddComponent<InterfaceReceiver>();
  // The same event values are sent in every row; only the function name changes. What arrives thus
  // depends on the parameter type of the declared method: OnText gets "0,2", OnCount 7, OnRatio
  // 1.5 and OnTarget the node Spawn.
  struct Case {
    const char* function;
    std::vector<std::string> calls;
  } cases[] = {
      {"OnPing", {"Unit.r:OnPing"}},
      {"OnText", {"Unit.r:OnText 0,2"}},
      {"OnCount", {"Unit.r:OnCount 7"}},
      {"OnRatio", {"Unit.r:OnRatio 1.500000"}},
      {"OnTarget", {"Unit.r:OnTarget Spawn"}},
      {"OnStep", {"interface:OnStep 0,2"}},  // the receiver interface still takes what no type declares
  };
  for (const Case& c : cases) {
    calls.clear();
    logs->Clear();
    // Carries a string, a float, an int and an object at once, all distinguishable in the output,
    // so picking the wrong one would be visible.
    AnimationEvent event{0.5f, c.function, "0,2", 1.5f, 7, Ref<Object>(target.Get())};
    SendAnimationEvent(*node, event, "attack");
    EXPECT_EQ(calls, c.calls) << c.function;
    EXPECT_TRUE(logs->Messages(LogType::Error).empty()) << c.function;
  }
  calls.clear();
  // None of the event's parameters is a bool, so OnFlag is found but cannot be served, and the
  // mismatch is logged.
  SendAnimationEvent(*node, AnimationEvent{0.5f, "OnFlag"}, "attack");
  EXPECT_TRUE(calls.empty()) << "an animation event carries no bool";
  EXPECT_TRUE(logs->Contains("it takes a bool"));
  // No type declares "Nobody", and the interface receiver returns false for it. Only after both
  // have passed is the receiver reported missing, with the event and the animation named.
  SendAnimationEvent(*node, AnimationEvent{0.5f, "Nobody"}, "attack");
  EXPECT_EQ(logs->Count("AnimationEvent 'Nobody' on animation 'attack' has no receiver!"), 1);
}

}  // namespace
}  // namespace vg::engine
