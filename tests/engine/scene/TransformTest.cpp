// The node's transform: the changed flag across pose and parent changes and descendants,
// look-at, rotations in local and world space, rotation around a point, world Euler angles,
// vector conversions and the recursive layer set.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/MathTestHelpers.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using engine::testing::Near;
using engine::testing::SameRotation;

class TransformTest : public test::EngineTest {
 protected:
  // Top > Node > Child > Grandchild, Node's sibling Sibling, and a separate root Other.
  void SetUp() override {
    test::EngineTest::SetUp();
    MakeTree();
  }
  void MakeTree() {
    top = Scenode::Create("Top");
    node = Scenode::Create("Node", top.Get());
    child = Scenode::Create("Child", node.Get());
    grandchild = Scenode::Create("Grandchild", child.Get());
    sibling = Scenode::Create("Sibling", top.Get());
    other = Scenode::Create("Other");
    other->SetLocalPosition({0, 5, 0});
    top->SetLocalPosition({1, 2, 3});
  }
  std::vector<Scenode*> All() const {
    return {top.Get(), node.Get(), child.Get(), grandchild.Get(), sibling.Get(), other.Get()};
  }
  void ClearFlags() const {
    for (Scenode* n : All()) n->SetHasChanged(false);
  }
  // "Top Node ..." for the nodes whose flag is set.
  std::string Changed() const {
    std::string names;
    for (Scenode* n : All()) {
      if (n->hasChanged()) names += (names.empty() ? "" : " ") + n->GetName();
    }
    return names;
  }

  // "Top Node ..." for the nodes whose pose count moved since `before` (taken from All()).
  std::string Counted(const std::vector<std::uint64_t>& before) const {
    std::string names;
    const std::vector<Scenode*> all = All();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i]->poseVersion() != before[i]) names += (names.empty() ? "" : " ") + all[i]->GetName();
    }
    return names;
  }
  std::vector<std::uint64_t> Versions() const {
    std::vector<std::uint64_t> versions;
    for (Scenode* n : All()) versions.push_back(n->poseVersion());
    return versions;
  }
  // Reads every world value, so that each node has its world pose cached.
  void ReadWorldPoses() const {
    for (Scenode* n : All()) {
      (void)n->position();
      (void)n->rotation();
      (void)n->worldToLocalMatrix();
    }
  }

  Ref<Scenode> top, node, child, grandchild, sibling, other;
};

// The world pose worked out from the local poses up the hierarchy, nothing cached.
Matrix4x4 FreshLocalToWorld(const Scenode& n) {
  const Matrix4x4 local = Matrix4x4::TRS(n.localPosition(), n.localRotation(), n.localScale());
  return n.parent() ? FreshLocalToWorld(*n.parent()) * local : local;
}
Quaternion FreshRotation(const Scenode& n) {
  return n.parent() ? FreshRotation(*n.parent()) * n.localRotation() : n.localRotation();
}

TEST_F(TransformTest, ChangedFlagIsSetByEveryPoseChangeOnTheNodeAndItsDescendants) {
  EXPECT_EQ(Changed(), "Top Node Child Grandchild Sibling Other") << "new nodes start changed";

  struct Case {
    std::string change;
    std::function<void(Scenode&)> apply;
  };
  const Vector3 p{4, 5, 6};
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  const Case cases[] = {
      {"local position", [&](Scenode& n) { n.SetLocalPosition(p); }},
      {"local rotation", [&](Scenode& n) { n.SetLocalRotation(q); }},
      {"local scale", [&](Scenode& n) { n.SetLocalScale(p); }},
      {"local Euler angles", [&](Scenode& n) { n.SetLocalEulerAngles(p); }},
      {"local position and rotation", [&](Scenode& n) { n.SetLocalPositionAndRotation(p, q); }},
      {"position", [&](Scenode& n) { n.SetPosition(p); }},
      {"rotation", [&](Scenode& n) { n.SetRotation(q); }},
      {"Euler angles", [&](Scenode& n) { n.SetEulerAngles(p); }},
      {"position and rotation", [&](Scenode& n) { n.SetPositionAndRotation(p, q); }},
      {"look-at", [&](Scenode& n) { n.LookAt(Vector3(9, 9, 9)); }},
      {"rotate", [&](Scenode& n) { n.Rotate(Vector3(0, 10, 0)); }},
      {"rotate about an axis", [&](Scenode& n) { n.Rotate(Vector3::up, 10, Space::World); }},
      {"rotate around", [&](Scenode& n) { n.RotateAround(Vector3::zero, Vector3::up, 10); }},
      {"parent kept world", [&](Scenode& n) { n.SetParent(other.Get(), true); }},
      {"parent kept local", [&](Scenode& n) { n.SetParent(other.Get(), false); }},
      {"to the root", [&](Scenode& n) { n.SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    MakeTree();  // a fresh tree for each change
    ClearFlags();
    ReadWorldPoses();
    const std::vector<std::uint64_t> before = Versions();
    c.apply(*node);
    EXPECT_EQ(Changed(), "Node Child Grandchild") << c.change;
    EXPECT_EQ(Counted(before), "Node Child Grandchild") << c.change << ": the pose count moves alike";
    // The cached world poses of the changed nodes are worked out again, the others kept.
    for (Scenode* n : All()) {
      const Matrix4x4 fresh = FreshLocalToWorld(*n);
      EXPECT_EQ(n->localToWorldMatrix(), fresh) << c.change << ", " << n->GetName();
      EXPECT_EQ(n->worldToLocalMatrix(), fresh.inverse()) << c.change << ", " << n->GetName();
      EXPECT_EQ(n->position(), fresh.MultiplyPoint3x4(Vector3::zero)) << c.change << ", " << n->GetName();
      EXPECT_TRUE(SameRotation(n->rotation(), FreshRotation(*n))) << c.change << ", " << n->GetName();
    }
    node->SetHasChanged(false);
    EXPECT_EQ(Changed(), "Child Grandchild") << c.change << ": the user clears each flag";
  }
}

TEST_F(TransformTest, ChangedFlagStaysClearWithoutAPoseChange) {
  ClearFlags();
  const std::vector<std::uint64_t> before = Versions();
  node->SetActive(false);
  node->SetActive(true);
  node->SetLayer(3);
  node->SetLayerRecursively(4);
  node->SetTag("Enemy");
  node->SetName("Renamed");
  node->SetAsFirstSibling();
  node->SetSiblingIndex(1);
  node->SetParent(top.Get());  // the parent it has
  node->LookAt(node->position());  // no direction to look in
  EXPECT_EQ(Changed(), "");
  EXPECT_EQ(Counted(before), "");
  top->SetLocalScale({2, 2, 2});
  EXPECT_EQ(Changed(), "Top Renamed Child Grandchild Sibling") << "a change of the top reaches all";
}

TEST_F(TransformTest, LookAtTurnsTheForwardAxisToThePointWithTheUpAxisNearUp) {
  struct Case {
    std::string name;
    Vector3 point;
    Vector3 up;
    Quaternion expected;
  };
  // Top sits at (1, 2, 3); the node and its children have no local offset.
  const Case cases[] = {
      {"ahead", {1, 2, 13}, Vector3::up, Quaternion::identity},
      {"to the right", {11, 2, 3}, Vector3::up, Quaternion::Euler(0, 90, 0)},
      {"behind", {1, 2, -7}, Vector3::up, Quaternion::Euler(0, 180, 0)},
      {"down at 45 degrees", {1, -8, 13}, Vector3::up, Quaternion::Euler(45, 0, 0)},
      {"ahead with up along +x", {1, 2, 13}, Vector3::right, Quaternion::Euler(0, 0, -90)},
  };
  for (const Case& c : cases) {
    child->LookAt(c.point, c.up);
    EXPECT_TRUE(SameRotation(child->rotation(), c.expected)) << c.name;
    EXPECT_TRUE(Near(child->forward(), (c.point - child->position()).normalized())) << c.name;
  }
  // Under a turned parent the world rotation is what looks; the local one makes up for the turn.
  node->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  child->LookAt(Vector3(1, 2, 13));
  EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::identity));
  EXPECT_TRUE(SameRotation(child->localRotation(), Quaternion::Euler(0, -90, 0)));
  other->SetPosition({-9, 2, 3});
  child->LookAt(*other);
  EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(0, 270, 0)));
  EXPECT_TRUE(Near(child->position(), Vector3(1, 2, 3))) << "look-at only turns";
}

TEST_F(TransformTest, RotateInLocalOrWorldSpace) {
  // The node is turned 90 degrees about y; its child starts unturned, so its world rotation is
  // the parent's. A quarter turn about x in local space pitches the child's nose down; in world
  // space it turns about the world's x, which the child now faces along.
  struct Case {
    std::string name;
    std::function<void(Scenode&)> rotate;
    Vector3 forward;
    Vector3 up;
  };
  const Case cases[] = {
      {"Euler, local", [](Scenode& n) { n.Rotate(Vector3(90, 0, 0)); }, {0, -1, 0}, {1, 0, 0}},
      {"Euler, world", [](Scenode& n) { n.Rotate(Vector3(90, 0, 0), Space::World); }, {1, 0, 0}, {0, 0, 1}},
      {"axis, local", [](Scenode& n) { n.Rotate(Vector3::right, 90); }, {0, -1, 0}, {1, 0, 0}},
      {"axis, world", [](Scenode& n) { n.Rotate(Vector3::right, 90, Space::World); }, {1, 0, 0}, {0, 0, 1}},
      {"roll, local", [](Scenode& n) { n.Rotate(Vector3(0, 0, 90)); }, {1, 0, 0}, {0, 0, 1}},
      {"roll, world", [](Scenode& n) { n.Rotate(Vector3(0, 0, 90), Space::World); }, {0, 1, 0}, {-1, 0, 0}},
      {"yaw, either", [](Scenode& n) { n.Rotate(Vector3::up, 90, Space::World); }, {0, 0, -1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    node->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    child->SetLocalRotation(Quaternion::identity);
    child->SetLocalPosition({0, 0, 1});
    const Vector3 before = child->position();
    c.rotate(*child);
    EXPECT_TRUE(Near(child->forward(), c.forward)) << c.name;
    EXPECT_TRUE(Near(child->up(), c.up)) << c.name;
    EXPECT_TRUE(Near(child->position(), before)) << c.name << ": rotating does not move";
  }
}

TEST_F(TransformTest, RotateAroundMovesAndTurnsAboutAWorldPoint) {
  // Top at (1, 2, 3) scaled 2: the node's local (1, 0, 0) is the world point (3, 2, 3).
  top->SetLocalScale({2, 2, 2});
  node->SetLocalPosition({1, 0, 0});
  node->RotateAround(Vector3(1, 2, 3), Vector3::up, 90);
  EXPECT_TRUE(Near(node->position(), Vector3(1, 2, 1)));
  EXPECT_TRUE(Near(node->localPosition(), Vector3(0, 0, -1)));
  EXPECT_TRUE(Near(node->forward(), Vector3(1, 0, 0)));
  node->RotateAround(Vector3(1, 0, 1), Vector3::right, 90);
  EXPECT_TRUE(Near(node->position(), Vector3(1, 0, 3)));
  EXPECT_TRUE(Near(node->up(), Vector3(0, 0, 1)));
  EXPECT_TRUE(Near(child->position(), node->position())) << "the children go with it";
}

TEST_F(TransformTest, WorldEulerAnglesVectorConversionsAndBothPoseSetters) {
  node->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  node->SetLocalScale({2, 2, 2});
  child->SetEulerAngles({0, 180, 0});
  EXPECT_TRUE(Near(child->eulerAngles(), Vector3(0, 180, 0), 1e-3f));
  EXPECT_TRUE(Near(child->localEulerAngles(), Vector3(0, 90, 0), 1e-3f));

  EXPECT_TRUE(Near(node->TransformDirection({1, 0, 0}), Vector3(0, 0, -1)));
  EXPECT_TRUE(Near(node->TransformVector({1, 0, 0}), Vector3(0, 0, -2)));
  EXPECT_TRUE(Near(node->InverseTransformDirection({0, 0, -1}), Vector3(1, 0, 0)));
  EXPECT_TRUE(Near(node->InverseTransformVector({0, 0, -2}), Vector3(1, 0, 0)));
  EXPECT_TRUE(Near(node->InverseTransformVector(node->TransformVector({3, -1, 2})), {3, -1, 2}));

  const Quaternion turn = Quaternion::Euler(30, 40, 50);
  child->SetPositionAndRotation({7, 8, 9}, turn);
  EXPECT_TRUE(Near(child->position(), Vector3(7, 8, 9)));
  EXPECT_TRUE(SameRotation(child->rotation(), turn));
  child->SetLocalPositionAndRotation({1, 0, 0}, turn);
  EXPECT_TRUE(Near(child->localPosition(), Vector3(1, 0, 0)));
  EXPECT_TRUE(SameRotation(child->localRotation(), turn));
  EXPECT_TRUE(Near(child->position(), Vector3(1, 2, 1))) << "(1, 2, 3) + the node's turn of 2x";
}

TEST_F(TransformTest, LayerSetRecursivelyReachesEveryDescendantAndNoOtherNode) {
  node->SetLayerRecursively(5);
  for (Scenode* n : {node.Get(), child.Get(), grandchild.Get()}) EXPECT_EQ(n->layer(), 5);
  for (Scenode* n : {top.Get(), sibling.Get(), other.Get()}) EXPECT_EQ(n->layer(), 0);
}

}  // namespace
}  // namespace vg::engine
