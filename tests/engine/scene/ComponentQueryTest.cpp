// Component queries: a node's own components, its children depth first and its parents, with
// and without inactive nodes, interfaces and disabled components; the scene-wide finds by type,
// name, path and tag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using Labels = std::vector<std::string>;

// An interface that components implement; it is not a Component itself.
struct IProbe {
  virtual ~IProbe() = default;
  virtual std::string Probe() const = 0;
};

// A label on a behaviour lets query results be compared as plain text. It is not final, so queries
// for Marker can also be shown to return a derived type.
struct Marker : Behaviour {
  explicit Marker(std::string text) : label(std::move(text)) {}
  std::string label;
};
// Both a Marker and an IProbe, so the same component turns up in queries by class and by
// interface.
struct ProbeMarker final : Marker, IProbe {
  using Marker::Marker;
  std::string Probe() const override { return label; }
};
// Absent from the fixture's tree, so a search for it finds nothing until a test adds one.
struct Unused final : Behaviour {};
struct Settings final : DataObject {};

template <class T>
Labels LabelsOf(const std::vector<T*>& found) {
  Labels labels;
  for (const T* t : found) {
    // Chosen at compile time because IProbe has no label member; with a plain if, the other branch
    // would not compile for it.
    if constexpr (std::is_same_v<T, IProbe>) {
      labels.push_back(t->Probe());
    } else {
      labels.push_back(t->label);
    }
  }
  return labels;
}

// Root   [r1, p (a probe), r2 (disabled)]
//   A    [a]
//     A1 [a1, a1p (a probe)]
//   H    [h]         inactive
//     H1 [h1]
//   B    [b]
class ComponentQueryTest : public test::EngineTest {
 protected:
  // Nodes and components are made in depth-first order, so creation order and tree order give the
  // same label lists. H is switched off last; H1 keeps its own flag on and is inactive only
  // because of its parent.
  void SetUp() override {
    test::EngineTest::SetUp();
    root = Scenode::Create("Root");
    root->AddComponent<Marker>("r1");
    root->AddComponent<ProbeMarker>("p");
    // Disabled but still on the node, to show that component queries do not filter on enabled.
    root->AddComponent<Marker>("r2")->SetEnabled(false);
    Scenode* a = Add("A", root.Get(), "a");
    Add("A1", a, "a1")->AddComponent<ProbeMarker>("a1p");
    Scenode* h = Add("H", root.Get(), "h");
    Add("H1", h, "h1");
    Add("B", root.Get(), "b");
    h->SetActive(false);
  }

  // Returns the node as a plain pointer so that calls can be chained; the node stays in the tree
  // after the temporary Ref is gone.
  Scenode* Add(const std::string& name, Scenode* parent, const std::string& label) {
    Scenode* node = Scenode::Create(name, parent).Get();
    node->AddComponent<Marker>(label);
    return node;
  }
  Scenode* Node(const std::string& path) const {
    // FindChild looks below root, so root itself needs its own case. Paths are relative to it, as
    // in "H/H1", and inactive nodes are found too, which the tests rely on.
    return path == "Root" ? root.Get() : root->FindChild(path);
  }

  // A query from the node at `from` and the labels it should give, in order.
  struct Case {
    std::string from;
    bool includeInactive;
    Labels expected;
  };

  Ref<Scenode> root;
};

TEST_F(ComponentQueryTest, OwnComponentsInOrderWithDisabledOnesAndInterfaces) {
  std::vector<Marker*> markers;
  // The element type of the vector decides what is searched for, so no template argument is
  // needed.
  root->GetComponents(markers);
  EXPECT_EQ(LabelsOf(markers), (Labels{"r1", "p", "r2"})) << "the disabled r2 counts";
  std::vector<IProbe*> probes;
  root->GetComponents(probes);
  EXPECT_EQ(LabelsOf(probes), Labels{"p"});
  EXPECT_EQ(root->GetComponent<IProbe>()->Probe(), "p");

  Marker* found = nullptr;
  EXPECT_TRUE(root->TryGetComponent(found));
  EXPECT_EQ(found->label, "r1");
  Unused* missing = root->GetComponent<Unused>();
  // A failed try gives false and leaves the pointer null, so both results can be tested.
  EXPECT_FALSE(root->TryGetComponent(missing));
  EXPECT_EQ(missing, nullptr);

  // The component shorthands answer for their node.
  std::vector<Marker*> viaComponent{root->GetComponent<ProbeMarker>()};
  // The list already holds "p", and the node's three markers go in after it: p, then r1, p, r2.
  // The query does not clear the list or drop duplicates.
  found->GetComponents(viaComponent);
  EXPECT_EQ(LabelsOf(viaComponent), (Labels{"p", "r1", "p", "r2"})) << "out is appended to";
  IProbe* probe = nullptr;
  // found is r1, which is no probe itself; the answer comes from another component on its node.
  EXPECT_TRUE(found->TryGetComponent(probe));
}

TEST_F(ComponentQueryTest, ChildrenDepthFirstSelfFirstWithInactiveBranchesOptional) {
  // Starting from an inactive node without asking for inactive ones gives nothing, not even the
  // node's own components. The skip takes in the whole branch, so h1 is missing along with h.
  const Case cases[] = {
      {"Root", false, {"r1", "p", "r2", "a", "a1", "a1p", "b"}},
      {"Root", true, {"r1", "p", "r2", "a", "a1", "a1p", "h", "h1", "b"}},
      {"A", false, {"a", "a1", "a1p"}},
      {"H", false, {}},
      {"H", true, {"h", "h1"}},
      {"H/H1", false, {}},
      {"H/H1", true, {"h1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + (c.includeInactive ? " with inactive" : ""));
    Scenode* from = Node(c.from);
    std::vector<Marker*> all;
    from->GetComponentsInChildren(c.includeInactive, all);
    EXPECT_EQ(LabelsOf(all), c.expected);
    Marker* first = from->GetComponentInChildren<Marker>(c.includeInactive);
    // Turns a null result into an empty list, so cases that expect nothing go through the same
    // comparison.
    EXPECT_EQ(first ? Labels{first->label} : Labels{},
              c.expected.empty() ? Labels{} : Labels{c.expected.front()})
        << "the first in children agrees with the list";
    // Through a component of the node.
    std::vector<Marker*> viaComponent;
    // GetComponent on the node itself ignores activity, so this also works for the cases that
    // start at H and H1.
    from->GetComponent<Marker>()->GetComponentsInChildren(c.includeInactive, viaComponent);
    EXPECT_EQ(LabelsOf(viaComponent), c.expected);
  }
  std::vector<IProbe*> probes;
  root->GetComponentsInChildren(probes);
  EXPECT_EQ(LabelsOf(probes), (Labels{"p", "a1p"}));
  // A has no probe of its own, so the search has to go down to A1.
  EXPECT_EQ(Node("A")->GetComponentInChildren<IProbe>()->Probe(), "a1p");
}

TEST_F(ComponentQueryTest, ParentsFromSelfUpSkippingInactiveNodesUnlessAsked) {
  // Within a node the components keep their order, and nodes go from the start upwards. An
  // inactive node is passed over but does not end the walk: from H1, both H1 and H are skipped and
  // Root still answers.
  const Case cases[] = {
      {"A/A1", false, {"a1", "a1p", "a", "r1", "p", "r2"}},
      {"Root", false, {"r1", "p", "r2"}},
      {"H/H1", false, {"r1", "p", "r2"}},
      {"H/H1", true, {"h1", "h", "r1", "p", "r2"}},
      {"B", true, {"b", "r1", "p", "r2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + (c.includeInactive ? " with inactive" : ""));
    Scenode* from = Node(c.from);
    std::vector<Marker*> all;
    from->GetComponentsInParent(c.includeInactive, all);
    EXPECT_EQ(LabelsOf(all), c.expected);
    Marker* first = from->GetComponentInParent<Marker>(c.includeInactive);
    // Stops the test here if nothing was found, since the next line reads through the pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label, c.expected.front());
    std::vector<Marker*> viaComponent;
    from->GetComponent<Marker>()->GetComponentsInParent(c.includeInactive, viaComponent);
    EXPECT_EQ(LabelsOf(viaComponent), c.expected);
  }
  std::vector<IProbe*> probes;
  Node("A/A1")->GetComponentsInParent(false, probes);
  EXPECT_EQ(LabelsOf(probes), (Labels{"a1p", "p"}));
  EXPECT_EQ(Node("B")->GetComponentInParent<IProbe>()->Probe(), "p");
  // Reaching the top without a match gives null, even with inactive nodes included.
  EXPECT_EQ(Node("B")->GetComponentInParent<Unused>(true), nullptr);
}

TEST_F(ComponentQueryTest, FindObjectsOfTypeInCreationOrderSkippingInactiveNodesUnlessAsked) {
  EXPECT_EQ(LabelsOf(Object::FindObjectsOfType<Marker>()),
            (Labels{"r1", "p", "r2", "a", "a1", "a1p", "b"}));
  EXPECT_EQ(LabelsOf(Object::FindObjectsOfType<Marker>(true)),
            (Labels{"r1", "p", "r2", "a", "a1", "a1p", "h", "h1", "b"}));
  EXPECT_EQ(LabelsOf(Object::FindObjectsOfType<IProbe>()), (Labels{"p", "a1p"}));

  // The oldest marker is on an inactive node: the first find passes it by unless asked.
  Ref<Scenode> other = Scenode::Create("Other");
  Ref<Scenode> hiddenRoot = Scenode::Create("HiddenRoot");
  // Added before the one on Other, which makes it the oldest Unused although its node was created
  // later.
  hiddenRoot->AddComponent<Unused>();
  other->AddComponent<Unused>();
  hiddenRoot->SetActive(false);
  EXPECT_EQ(Object::FindObjectOfType<Unused>()->node(), other.Get());
  EXPECT_EQ(Object::FindObjectOfType<Unused>(true)->node(), hiddenRoot.Get());
  EXPECT_EQ(Object::FindObjectOfType<Scenode>()->GetName(), "Root");
  // The five are Root, A, A1, B and Other.
  EXPECT_EQ(Object::FindObjectsOfType<Scenode>().size(), 5u) << "H, H1 and HiddenRoot are inactive";

  // Objects outside the scenes always count.
  Ref<Settings> data = Object::Create<Settings>();
  // Settings belongs to no node, so there is no active state to leave it out by, and the default
  // search finds it.
  EXPECT_EQ(Object::FindObjectOfType<Settings>(), data);
}

TEST_F(ComponentQueryTest, FindByNameAndPathAnchoredOrRelative) {
  // A second "Deep" comes first in the search order, under another root.
  Ref<Scenode> other = Scenode::Create("Other");
  Ref<Scenode> otherDeep = Scenode::Create("Deep", other.Get());
  Ref<Scenode> menu = Scenode::Create("Menu");
  Ref<Scenode> middle = Scenode::Create("Middle", menu.Get());
  Ref<Scenode> deep = Scenode::Create("Deep", middle.Get());
  Ref<Scenode> hidden = Scenode::Create("Hidden", menu.Get());
  hidden->SetActive(false);
  Ref<Scenode> kept = Scenode::Create("Kept");
  Ref<Scenode> keptChild = Scenode::Create("Deep", kept.Get());
  // Moves Kept and its child to the persistent scene. That puts this "Deep" first in the search
  // although it was created last.
  kept->DontDestroyOnLoad();

  struct Case {
    std::string query;
    Scenode* expected;
  };
  // A leading slash ties the first name to a root; without it the path may start at any node. Each
  // further name goes down exactly one level, so "Menu/Deep" fails with Middle in between.
  // Inactive nodes are not found, and empty names, as in "Menu/" or "/", match nothing.
  const Case cases[] = {
      {"Menu", menu.Get()},
      {"/Menu", menu.Get()},
      {"Deep", keptChild.Get()},  // the persistent scene is searched first
      {"Menu/Middle/Deep", deep.Get()},
      {"/Menu/Middle/Deep", deep.Get()},
      {"Middle/Deep", deep.Get()},  // relative: any "Deep" whose parent is "Middle"
      {"Other/Deep", otherDeep.Get()},
      {"/Middle/Deep", nullptr},  // "Middle" is not a root
      {"/Deep", nullptr},
      {"Menu/Deep", nullptr},
      {"Hidden", nullptr},
      {"Menu/Hidden", nullptr},
      {"Menu/", nullptr},
      {"/", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scenode::Find(c.query).Get(), c.expected) << "'" << c.query << "'";
  }
}

TEST_F(ComponentQueryTest, FindByTagGivesActiveNodesInSearchOrder) {
  Ref<Scenode> first = Scenode::Create("First");
  Ref<Scenode> nested = Scenode::Create("Nested", first.Get());
  Ref<Scenode> hidden = Scenode::Create("Hidden");
  Ref<Scenode> last = Scenode::Create("Last");
  for (Scenode* n : {first.Get(), nested.Get(), hidden.Get(), last.Get()}) n->SetTag("Enemy");
  // The hidden node lies between two active ones, so the list below shows it being left out of the
  // middle.
  hidden->SetActive(false);

  EXPECT_EQ(Scenode::FindWithTag("Enemy"), first);
  // Nested comes right after its parent and before the next root, so the order is depth first.
  EXPECT_EQ(Scenode::FindNodesWithTag("Enemy"),
            (std::vector<Scenode*>{first.Get(), nested.Get(), last.Get()}));
  EXPECT_EQ(Scenode::FindWithTag("Friend"), nullptr);
  EXPECT_TRUE(Scenode::FindNodesWithTag("Friend").empty());
  // Nodes without a tag set answer to "Untagged": Root, A, A1 and B count, while H and H1 are
  // inactive.
  EXPECT_EQ(Scenode::FindNodesWithTag("Untagged").size(), 4u) << "the fixture's active nodes";
  // Checked before the empty-tag calls, which do write to the log.
  EXPECT_TRUE(logs->Messages(LogType::Error).empty()) << "an unknown tag is no error";

  EXPECT_EQ(Scenode::FindWithTag(""), nullptr);
  EXPECT_TRUE(Scenode::FindNodesWithTag("").empty());
  // One line for each of the two calls with an empty tag; unlike an unknown tag, an empty one is
  // reported.
  EXPECT_EQ(logs->Count("needs a tag"), 2);
}

}  // namespace
}  // namespace vg::engine
