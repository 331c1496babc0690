// The node hierarchy: reparenting with and without keeping world values, sibling order, finding
// by name and path, and effective activity.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/MathTestHelpers.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using engine::testing::Near;
using engine::testing::SameRotation;
using test::Trace;
using test::TraceBehaviour;
using Lines = std::vector<std::string>;

// Builds small node trees and checks what each operation does to transforms, sibling order,
// searches, activity and component lifetime. Refs act as handles that turn false when their node
// or component is destroyed, so the tests can look at them afterwards. The activity and
// destruction tests attach behaviours that write their hook calls into the shared trace; taking
// the trace also empties it, so each comparison covers just the calls since the last one.
class ScenodeHierarchyTest : public test::EngineTest {
 protected:
  // A parent turned 90 degrees about Y, scaled by 2 and moved, so every part of the world
  // transform differs from the local one.
  Ref<Scenode> MakeTurnedParent() {
    Ref<Scenode> parent = Scenode::Create("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    return parent;
  }
  Trace trace;  // outlives the runtime, which still calls hooks at teardown
};

TEST_F(ScenodeHierarchyTest, SetParentKeepingWorldValuesMovesTheLocalOnes) {
  Ref<Scenode> parent = MakeTurnedParent();
  Ref<Scenode> child = Scenode::Create("Child");
  child->SetLocalPosition({10, 0, 4});
  child->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  child->SetLocalScale({4, 4, 4});

  // With true the world pose is the fixed part and the local values are solved from it, so the
  // expectations below check that the world side is unchanged before looking at the local side.
  child->SetParent(parent.Get(), true);
  EXPECT_TRUE(Near(child->position(), {10, 0, 4}));
  EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(0, 30, 0)));
  EXPECT_TRUE(Near(child->lossyScale(), {4, 4, 4}));
  // +Z of the world is -X of a parent turned 90 degrees about Y; distances halve at scale 2.
  EXPECT_TRUE(Near(child->localPosition(), {-2, 0, 0}));
  // The parent already contributes 90 degrees, so a world turn of 30 leaves 30 - 90 = -60.
  EXPECT_TRUE(SameRotation(child->localRotation(), Quaternion::Euler(0, -60, 0)));
  EXPECT_TRUE(Near(child->localScale(), {2, 2, 2}));

  // Without a parent, local and world values are the same, so the locals must return to the
  // numbers the child started with.
  child->SetParent(nullptr, true);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(Near(child->localPosition(), {10, 0, 4}));
  EXPECT_TRUE(Near(child->localScale(), {4, 4, 4}));
}

TEST_F(ScenodeHierarchyTest, SetParentKeepingLocalValuesMovesTheWorldOnes) {
  Ref<Scenode> parent = MakeTurnedParent();
  Ref<Scenode> child = Scenode::Create("Child");
  child->SetLocalPosition({0, 0, 1});
  child->SetLocalScale({3, 3, 3});

  child->SetParent(parent.Get(), false);
  EXPECT_TRUE(Near(child->localPosition(), {0, 0, 1}));
  EXPECT_TRUE(Near(child->localScale(), {3, 3, 3}));
  // The local (0, 0, 1) doubles to (0, 0, 2), the quarter turn about Y makes it (2, 0, 0), and the
  // parent's (10, 0, 0) is added.
  EXPECT_TRUE(Near(child->position(), {12, 0, 0}));
  EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(0, 90, 0)));
  // Scales multiply down the chain: 3 * 2 = 6.
  EXPECT_TRUE(Near(child->lossyScale(), {6, 6, 6}));
}

TEST_F(ScenodeHierarchyTest, SetParentRefusesCyclesAndKeepsSiblingOrder) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> a = Scenode::Create("A", root.Get());
  Ref<Scenode> b = Scenode::Create("B", root.Get());
  Ref<Scenode> c = Scenode::Create("C", root.Get());
  Ref<Scenode> grandchild = Scenode::Create("G", a.Get());

  // A refused move changes nothing: Root stays without a parent, and A below stays under Root when
  // asked to become its own parent.
  root->SetParent(grandchild.Get());
  EXPECT_EQ(root->parent(), nullptr) << "a node cannot go below its own descendant";
  a->SetParent(a.Get());
  EXPECT_EQ(a->parent(), root.Get());

  // Reads the children afresh on each call, so one string shows the whole sibling order at that
  // moment.
  auto order = [&] {
    std::string names;
    for (int i = 0; i < root->childCount(); ++i) names += root->GetChild(i)->GetName();
    return names;
  };
  EXPECT_EQ(order(), "ABC");
  c->SetAsFirstSibling();
  EXPECT_EQ(order(), "CAB");
  c->SetAsLastSibling();
  EXPECT_EQ(order(), "ABC");
  // The index is the place the node ends up in, counted after it has been taken out: A leaves BC
  // and goes back in at 1, which gives BAC.
  a->SetSiblingIndex(1);
  EXPECT_EQ(order(), "BAC");
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  // Three children fill places 0 to 2; an index beyond either end gives null rather than an error.
  EXPECT_EQ(root->GetChild(3), nullptr);
  EXPECT_EQ(root->GetChild(-1), nullptr);

  // B leaves the order BAC without a gap and becomes the first child of C, while still counting as
  // a descendant of Root.
  b->SetParent(c.Get());
  EXPECT_EQ(order(), "AC");
  EXPECT_EQ(c->GetChild(0), b.Get());
  EXPECT_TRUE(b->IsChildOf(*root));
  EXPECT_EQ(b->root(), root.Get());
}

TEST_F(ScenodeHierarchyTest, TheHierarchyGenerationMovesWithEveryChangeOfShape) {
  // Each case names a change, applies it to a fresh Top with children A and B, and says whether
  // the generation must differ afterwards.
  struct Case {
    std::string change;
    std::function<void(Scenode& top, Scenode& a, Scenode& b)> apply;
    bool moves;
  };
  // Setting a parent or place the node already has must leave the generation alone, and so must
  // creating a child, although that adds to the tree. The out-of-range case does count as a move,
  // since A starts at place 0 and has B after it.
  const Case cases[] = {
      {"another parent", [](Scenode&, Scenode& a, Scenode& b) { b.SetParent(&a); }, true},
      {"to the root", [](Scenode&, Scenode& a, Scenode&) { a.SetParent(nullptr); }, true},
      {"destroyed", [](Scenode&, Scenode& a, Scenode&) { Object::DestroyImmediate(&a); }, true},
      {"another sibling place", [](Scenode&, Scenode&, Scenode& b) { b.SetAsFirstSibling(); }, true},
      {"a place out of range", [](Scenode&, Scenode& a, Scenode&) { a.SetSiblingIndex(99); }, true},
      {"the parent it has", [](Scenode& top, Scenode& a, Scenode&) { a.SetParent(&top); }, false},
      {"the sibling place it has", [](Scenode&, Scenode&, Scenode& b) { b.SetAsLastSibling(); }, false},
      {"a new child", [](Scenode&, Scenode& a, Scenode&) { Scenode::Create("New", &a); }, false},
      {"deactivated", [](Scenode&, Scenode& a, Scenode&) { a.SetActive(false); }, false},
      {"moved", [](Scenode&, Scenode& a, Scenode&) { a.SetLocalPosition({1, 2, 3}); }, false},
  };
  for (const Case& c : cases) {
    Ref<Scenode> top = Scenode::Create("Top");
    Ref<Scenode> a = Scenode::Create("A", top.Get());
    Ref<Scenode> b = Scenode::Create("B", top.Get());
    // Taken after the three nodes exist, so that only the change under test can make a difference.
    const std::uint64_t before = Scenode::HierarchyGeneration();
    c.apply(*top, *a, *b);
    // Only inequality is tested; how far the generation advances is left open.
    EXPECT_EQ(Scenode::HierarchyGeneration() != before, c.moves) << c.change;
    // Removes Top and whatever is still below it. In the case that moves A to the root, A is left
    // behind, which does not disturb later cases because each one makes and uses its own nodes.
    Object::DestroyImmediate(top.Get());
  }
}

TEST_F(ScenodeHierarchyTest, FindChildByNameOrPath) {
  Ref<Scenode> root = Scenode::Create("UI");
  Ref<Scenode> panel = Scenode::Create("Panel", root.Get());
  Scenode::Create("Button", root.Get());  // a same-named node on another branch
  Ref<Scenode> otherPanel = Scenode::Create("Panel", root.Get());
  Ref<Scenode> button = Scenode::Create("Button", otherPanel.Get());

  EXPECT_EQ(root->FindChild("Panel"), panel.Get()) << "the first in sibling order";
  EXPECT_EQ(root->FindChild("Panel/Button"), button.Get())
      << "the path goes on through a later same-named sibling";
  // Path order matters: Panel and Button both exist below the root, but no Button has a Panel
  // child.
  EXPECT_EQ(root->FindChild("Button/Panel"), nullptr);
  EXPECT_EQ(root->FindChild("Missing"), nullptr);
  EXPECT_EQ(root->FindChild(""), nullptr);
  EXPECT_EQ(root->FindChild("UI"), nullptr) << "the node itself is not its child";
}

TEST_F(ScenodeHierarchyTest, FindSearchesActiveNodesByNameOrPath) {
  Ref<Scenode> menu = Scenode::Create("Menu");
  // The Ref to Middle is a temporary that is gone after this statement. The node itself lives on,
  // as the path searches below go through it.
  Ref<Scenode> deep = Scenode::Create("Deep", Scenode::Create("Middle", menu.Get()).Get());
  Ref<Scenode> hidden = Scenode::Create("Hidden", menu.Get());
  hidden->SetActive(false);

  EXPECT_EQ(Scenode::Find("Deep"), deep);
  EXPECT_EQ(Scenode::Find("Menu/Middle/Deep"), deep);
  EXPECT_EQ(Scenode::Find("/Menu/Middle/Deep"), deep);
  EXPECT_EQ(Scenode::Find("Middle/Deep"), deep) << "a path without a leading slash is relative";
  EXPECT_EQ(Scenode::Find("/Middle/Deep"), nullptr) << "a leading slash anchors it at a root";
  EXPECT_EQ(Scenode::Find("Hidden"), nullptr);
  // Spelling out the full path does not help to reach an inactive node either.
  EXPECT_EQ(Scenode::Find("Menu/Hidden"), nullptr);
  EXPECT_EQ(menu->FindChild("Hidden"), hidden.Get()) << "FindChild sees inactive children";
  EXPECT_EQ(Scenode::Find(""), nullptr);
}

TEST_F(ScenodeHierarchyTest, EffectiveActivityFollowsAncestorsAndCallsHooks) {
  Ref<Scenode> top = Scenode::Create("Top");
  Ref<Scenode> middle = Scenode::Create("Middle", top.Get());
  Ref<Scenode> leaf = Scenode::Create("Leaf", middle.Get());
  middle->AddComponent<TraceBehaviour>(&trace, "M");
  leaf->AddComponent<TraceBehaviour>(&trace, "L");
  // Throws away the calls logged while the components were added, so the next comparison starts
  // from an empty trace.
  trace.Take();

  top->SetActive(false);
  // Hooks run from the top down: Middle's component is told before Leaf's.
  EXPECT_EQ(trace.Take(), (Lines{"M.OnDisable", "L.OnDisable"}));
  // The node's own flag is untouched; only the effective state, which also depends on the
  // ancestors, turns false.
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_FALSE(leaf->GetComponent<TraceBehaviour>()->isActiveAndEnabled());
  // The search skips inactive nodes unless the second form asks for them with true.
  EXPECT_EQ(top->GetComponentInChildren<TraceBehaviour>(), nullptr);
  EXPECT_NE(top->GetComponentInChildren<TraceBehaviour>(true), nullptr);

  // Moving the leaf out from under the inactive branch activates it.
  leaf->SetParent(nullptr);
  EXPECT_EQ(trace.Take(), Lines{"L.OnEnable"});
  EXPECT_TRUE(leaf->activeInHierarchy());
  // And back below it deactivates it again.
  leaf->SetParent(middle.Get());
  EXPECT_EQ(trace.Take(), Lines{"L.OnDisable"});

  top->SetActive(true);
  EXPECT_EQ(trace.Take(), (Lines{"M.OnEnable", "L.OnEnable"}));
  // The upward search starts at the node itself, so Leaf's own component wins over the one on
  // Middle.
  EXPECT_EQ(leaf->GetComponentInParent<TraceBehaviour>()->label(), "L");
  // Top has no such component, so the search goes down and meets Middle before Leaf.
  EXPECT_EQ(top->GetComponentInChildren<TraceBehaviour>()->label(), "M");
}

TEST_F(ScenodeHierarchyTest, DestroyingANodeTakesItsChildrenAndComponents) {
  Ref<Scenode> top = Scenode::Create("Top");
  Ref<Scenode> child = Scenode::Create("Child", top.Get());
  Ref<TraceBehaviour> onTop = top->AddComponent<TraceBehaviour>(&trace, "T");
  Ref<TraceBehaviour> onChild = child->AddComponent<TraceBehaviour>(&trace, "C");
  trace.Take();

  Object::DestroyImmediate(top.Get());
  EXPECT_FALSE(top);
  EXPECT_FALSE(child);
  EXPECT_FALSE(onTop);
  EXPECT_FALSE(onChild);
  // Each component is disabled before it is destroyed, and the parent's component is finished
  // before the child's begins.
  EXPECT_EQ(trace.Take(), (Lines{"T.OnDisable", "T.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
  EXPECT_EQ(SceneManager::Current().GetActiveScene().rootCount(), 0);
}

TEST_F(ScenodeHierarchyTest, ComponentsAreFoundByType) {
  // A second component type, placed between the two trace behaviours, shows that lookups filter by
  // type and keep the order of adding.
  struct Other final : Behaviour {};
  Ref<Scenode> node = Scenode::Create("Node");
  auto* first = node->AddComponent<TraceBehaviour>(&trace, "1");
  node->AddComponent<Other>();
  auto* second = node->AddComponent<TraceBehaviour>(&trace, "2");

  EXPECT_EQ(node->GetComponent<TraceBehaviour>(), first);
  std::vector<TraceBehaviour*> all;
  node->GetComponents(all);
  EXPECT_EQ(all, (std::vector<TraceBehaviour*>{first, second}));
  // Asking a component for another component gives the same result as asking the node it sits on.
  EXPECT_EQ(first->GetComponent<Other>(), node->GetComponent<Other>());
  EXPECT_EQ(first->node(), node.Get());
  EXPECT_EQ(Object::FindObjectOfType<Other>().Get(), node->GetComponent<Other>());
}

}  // namespace
}  // namespace vg::engine
