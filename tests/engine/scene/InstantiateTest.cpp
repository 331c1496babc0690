// Object::Instantiate: copies of node trees, of components, of templates and of free-standing
// objects; references inside a copied tree lead to the copies, references outside stay, and the
// copy wakes once it is complete.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageAssets.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/PersistentEvent.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Points at the running test's line list. Probes are built by the engine and cannot be handed the
// fixture, so they reach it through this global. It is null outside SetUp and TearDown, and notes
// made then are dropped.
std::vector<std::string>* g_Lines = nullptr;

// Every kind of reference a registered field can hold, and what it saw when it woke.
class Probe final : public Behaviour {
 public:
  // A registered field like the rest, so a copied probe writes its notes under the same label as
  // its original. That is how the wake-order test tells the probes apart.
  std::string m_Label;
  int m_Count = 0;
  Ref<Scenode> m_Node;
  Ref<Probe> m_Peer;
  // A plain pointer beside the Ref fields: it must be redirected to the copy in the same way, but
  // unlike a Ref it cannot tell afterwards that its target was destroyed.
  Probe* m_Raw = nullptr;
  std::vector<Ref<Behaviour>> m_List;
  Ref<Object> m_Asset;
  PersistentEvent<> m_OnPoke;

  // Writes the peer's node name, or "-" when no peer is set, and the child count of the tree's
  // root. A copy woken too early would give itself away with a missing peer or a child count that
  // is too low.
  void Awake() override {
    // What a woken component must already see: its references set, the whole tree built.
    Note("Awake peer=" + (m_Peer ? m_Peer->node()->GetName() : std::string("-")) +
         " rootChildren=" + std::to_string(node()->root()->childCount()));
  }
  void OnEnable() override { Note("OnEnable"); }

 private:
  void Note(const std::string& what) {
    if (g_Lines) g_Lines->push_back(m_Label + " " + what);
  }
};

// Deliberately left out of the registrations in SetUp: a component without a registered type is
// what the skipping test needs. Registering it would defeat that test.
class Unlisted final : public Component {};

// Lives without a node. It serves both as an outside asset that copies share and as an object that
// is copied by itself.
class Settings final : public DataObject {
 public:
  int m_Level = 0;
  std::vector<std::string> m_Names;
};
// The free-standing counterpart of Unlisted, also kept out of the registry so that copying it has
// to fail.
class UnlistedData final : public DataObject {};

class InstantiateTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The copy and the template both work from these names: the template test writes
    // "InstantiateTestProbe" and "m_Label" in its JSON. A new Probe member must be listed here too
    // before a test can expect it in a copy.
    TypeRegistry::Instance()
        .Register<Probe, Behaviour>("InstantiateTestProbe")
        .Field("m_Label", &Probe::m_Label)
        .Field("m_Count", &Probe::m_Count)
        .Field("m_Node", &Probe::m_Node)
        .Field("m_Peer", &Probe::m_Peer)
        .Field("m_Raw", &Probe::m_Raw)
        .Field("m_List", &Probe::m_List)
        .Field("m_Asset", &Probe::m_Asset)
        .Field("m_OnPoke", &Probe::m_OnPoke);
    TypeRegistry::Instance()
        .Register<Settings, DataObject>("InstantiateTestSettings")
        .Field("m_Level", &Settings::m_Level)
        .Field("m_Names", &Settings::m_Names);
    // gtest builds a new fixture object for each test, so the address of this member has to be set
    // again every time.
    g_Lines = &lines;
  }
  void TearDown() override {
    // Cleared before the base class takes the engine down, so a probe that still makes a note
    // during the teardown finds null and writes nothing.
    g_Lines = nullptr;
    EngineTest::TearDown();
  }

  // The label is set only after AddComponent returns, so a note made while the component is being
  // added has an empty label. Tests that compare lines clear them after building the original.
  Probe* AddProbe(Scenode& node, std::string label) {
    auto* probe = node.AddComponent<Probe>();
    probe->m_Label = std::move(label);
    return probe;
  }

  std::vector<std::string> lines;
};

// Root (probe "root": refs to Child's node and probe, a raw pointer, a list mixing inside and
// outside behaviours, an outside asset)
//   Child (probe "child": refs back to Root and to the outside probe)
// Outside (probe "outside")
TEST_F(InstantiateTest, ReferencesInsideTheTreeLeadToTheCopiesAndOutsideOnesStay) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> child = Scenode::Create("Child", root.Get());
  Ref<Scenode> outside = Scenode::Create("Outside");
  // Layer and tag belong to the node and not to a component. One is set on the root and the other
  // on the child, so node state is checked at both levels of the tree.
  root->SetLayer(5);
  child->SetTag("Player");
  Probe* rootProbe = AddProbe(*root, "root");
  Probe* childProbe = AddProbe(*child, "child");
  Probe* outsideProbe = AddProbe(*outside, "outside");
  Ref<Settings> asset = Object::Create<Settings>();
  rootProbe->m_Count = 3;
  rootProbe->m_Node = child;
  rootProbe->m_Peer = childProbe;
  rootProbe->m_Raw = childProbe;
  // Inside, outside, inside: each element has to be judged by itself, and the order has to
  // survive. The first element is the probe itself, so a reference to its own owner is covered as
  // well.
  rootProbe->m_List = {rootProbe, outsideProbe, childProbe};
  rootProbe->m_Asset = asset;
  // Root refers to Child and Child refers back to Root, so whichever is filled in first refers to
  // the other. The references can only be completed with the counterparts of both at hand.
  childProbe->m_Node = root;
  childProbe->m_Peer = outsideProbe;
  childProbe->m_Raw = rootProbe;

  Ref<Scenode> copy = Object::Instantiate(root.Get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "Root(Clone)");
  EXPECT_EQ(copy->layer(), 5);
  ASSERT_EQ(copy->childCount(), 1);
  Scenode* copyChild = copy->GetChild(0);
  EXPECT_EQ(copyChild->GetName(), "Child") << "only the root is renamed";
  EXPECT_EQ(copyChild->tag(), "Player");
  // The type is asked for on the copied nodes, and the asserts below stop the test before a null
  // result is dereferenced.
  auto* copyRoot = copy->GetComponent<Probe>();
  auto* copyChildProbe = copyChild->GetComponent<Probe>();
  ASSERT_NE(copyRoot, nullptr);
  ASSERT_NE(copyChildProbe, nullptr);
  EXPECT_NE(copyRoot, rootProbe);

  EXPECT_EQ(copyRoot->m_Label, "root");
  EXPECT_EQ(copyRoot->m_Count, 3);
  EXPECT_EQ(copyRoot->m_Node.Get(), copyChild);
  EXPECT_EQ(copyRoot->m_Peer.Get(), copyChildProbe);
  // The raw pointer has to follow the copy just like the Ref in m_Peer. If it kept the old
  // address, the copy would quietly work on the original's child.
  EXPECT_EQ(copyRoot->m_Raw, copyChildProbe);
  ASSERT_EQ(copyRoot->m_List.size(), 3u);
  EXPECT_EQ(copyRoot->m_List[0].Get(), copyRoot);
  EXPECT_EQ(copyRoot->m_List[1].Get(), outsideProbe);
  EXPECT_EQ(copyRoot->m_List[2].Get(), copyChildProbe);
  EXPECT_EQ(copyRoot->m_Asset.Get(), asset.Get()) << "an asset outside the tree is shared";
  EXPECT_EQ(copyChildProbe->m_Node.Get(), copy.Get());
  EXPECT_EQ(copyChildProbe->m_Peer.Get(), outsideProbe);
  EXPECT_EQ(copyChildProbe->m_Raw, copyRoot);

  // The original is untouched.
  EXPECT_EQ(rootProbe->m_Peer.Get(), childProbe);
  EXPECT_EQ(root->GetName(), "Root");
}

TEST_F(InstantiateTest, ADestroyedOutsideReferenceStaysDeadWithItsIdentity) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> outside = Scenode::Create("Outside");
  Probe* probe = AddProbe(*root, "root");
  Probe* outsideProbe = AddProbe(*outside, "outside");
  // One reference to a component and one to its node. Destroying the node takes the component with
  // it, so both are dead by the time of the copy.
  probe->m_Peer = outsideProbe;
  probe->m_Node = outside;
  // A null pointer has no target to look up and has to come out null again, as opposed to the two
  // dead references beside it.
  probe->m_Raw = nullptr;
  // Read before the node is destroyed, to have a value to compare the copied reference with.
  const InstanceId goneId = outside.GetInstanceID();
  Object::DestroyImmediate(outside.Get());

  Ref<Scenode> copy = Object::Instantiate(root.Get());
  ASSERT_TRUE(copy);
  auto* copied = copy->GetComponent<Probe>();
  // These three checks together tell a dead reference from one that was never set: it tests as
  // false, yet it knows its target was destroyed and still carries that target's id.
  EXPECT_FALSE(copied->m_Node);
  EXPECT_TRUE(copied->m_Node.WasDestroyed());
  EXPECT_EQ(copied->m_Node.GetInstanceID(), goneId);
  EXPECT_TRUE(copied->m_Peer.WasDestroyed());
  EXPECT_EQ(copied->m_Raw, nullptr);
}

// Root (probe A) / Off (inactive, probe B) / On (probe C, disabled probe E) / On/Leaf (probe D)
TEST_F(InstantiateTest, TheCopyWakesInTreeOrderOnceCompleteAndInactivePartsSleep) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> off = Scenode::Create("Off", root.Get());
  Ref<Scenode> on = Scenode::Create("On", root.Get());
  Ref<Scenode> leaf = Scenode::Create("Leaf", on.Get());
  Probe* a = AddProbe(*root, "A");
  AddProbe(*off, "B");
  AddProbe(*on, "C");
  AddProbe(*on, "E")->SetEnabled(false);
  AddProbe(*leaf, "D");
  // Root wakes before Leaf, so a peer this deep in the tree shows that references are in place
  // before the first Awake and not filled in node by node.
  a->m_Peer = leaf->GetComponent<Probe>();
  off->SetActive(false);
  // Drops what the probes noted while the original was built, leaving only the lines of the copy.
  lines.clear();

  Ref<Scenode> copy = Object::Instantiate(root.Get());
  ASSERT_TRUE(copy);
  // Parents come before children and components in the order they were added: A on Root, C and E
  // on On, then D on Leaf. An Awake is followed at once by the same probe's OnEnable. Off is
  // passed over, yet it still counts towards rootChildren=2. The dash stands for probes whose
  // m_Peer was not set.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "A Awake peer=Leaf rootChildren=2", "A OnEnable",
                       "C Awake peer=- rootChildren=2", "C OnEnable",
                       "E Awake peer=- rootChildren=2",  // woken, but stays disabled
                       "D Awake peer=- rootChildren=2", "D OnEnable"}));
  Scenode* copyOff = copy->FindChild("Off");
  ASSERT_NE(copyOff, nullptr);
  EXPECT_FALSE(copyOff->activeSelf());
  EXPECT_FALSE(copyOff->GetComponent<Probe>()->HasAwoken());
  // The two probes on On come back in the order they were added, so index 1 is E, the disabled
  // one.
  std::vector<Probe*> onProbes;
  copy->FindChild("On")->GetComponents(onProbes);
  ASSERT_EQ(onProbes.size(), 2u);
  EXPECT_FALSE(onProbes[1]->enabled());

  lines.clear();
  // Waking was only put off: activating the node later gives B its Awake and OnEnable, by then
  // with the whole tree around it.
  copyOff->SetActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"B Awake peer=- rootChildren=2", "B OnEnable"}));

  // An inactive original makes an inactive copy, and nothing in it wakes.
  lines.clear();
  // Probe has no OnDisable, so switching the original off writes no line itself. Whatever appeared
  // in the list after this would come from the copy.
  root->SetActive(false);
  Ref<Scenode> sleeping = Object::Instantiate(root.Get());
  ASSERT_TRUE(sleeping);
  EXPECT_FALSE(sleeping->activeSelf());
  EXPECT_EQ(lines, std::vector<std::string>{});
}

TEST_F(InstantiateTest, ThePlacementVariantsPutTheCopyWhereAsked) {
  Ref<Scenode> holder = Scenode::Create("Holder");
  // The holder shifts, turns and scales, so the local and world values of the original differ
  // clearly. Its local (1, 2, 3) is scaled to (2, 4, 6), turned about y and moved by 10 along x,
  // which puts it at height 4 in the world instead of 2.
  holder->SetLocalPosition(Vector3(10, 0, 0));
  holder->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  holder->SetLocalScale(Vector3(2, 2, 2));
  Ref<Scenode> original = Scenode::Create("Original", holder.Get());
  original->SetLocalPosition(Vector3(1, 2, 3));
  original->SetLocalRotation(Quaternion::Euler(0, 0, 30));
  Ref<Scenode> parent = Scenode::Create("Parent");
  // Only a shift, without rotation or scale, so the expected values can be worked out by hand:
  // local (1, 2, 3) under this parent is world (1, -3, 3).
  parent->SetLocalPosition(Vector3(0, -5, 0));
  const Vector3 worldPosition = original->position();
  const Vector3 given(7, 8, 9);
  const Quaternion givenRotation = Quaternion::Euler(45, 0, 0);

  // Positions that went through a rotation and a scale carry float rounding, so they are compared
  // by distance and not for equality.
  auto near = [](const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; };
  struct Case {
    const char* name;
    Ref<Scenode> copy;
    Scenode* parent;
    Vector3 position;  // world
    Vector3 local;
    Vector3 scale;  // lossy
  };
  // Copies are made while the table is built, row by row, and all five exist together. The
  // holder's scale of 2 survives only where the world pose is kept; otherwise the original's own
  // scale of 1 shows. In the last row the world position is given, so the local one is (7, 8, 9) -
  // (0, -5, 0) = (7, 13, 9).
  const Case cases[] = {
      {"no parent: where the original is", Object::Instantiate(original.Get()), nullptr,
       worldPosition, worldPosition, Vector3(2, 2, 2)},
      {"under a parent, local values kept", Object::Instantiate(original.Get(), parent.Get()),
       parent.Get(), Vector3(1, -3, 3), Vector3(1, 2, 3), Vector3(1, 1, 1)},
      {"under a parent, world pose kept", Object::Instantiate(original.Get(), parent.Get(), true),
       parent.Get(), worldPosition, worldPosition - Vector3(0, -5, 0), Vector3(2, 2, 2)},
      {"at a position", Object::Instantiate(original.Get(), given, givenRotation), nullptr, given,
       given, Vector3(1, 1, 1)},
      {"at a position under a parent",
       Object::Instantiate(original.Get(), given, givenRotation, parent.Get()), parent.Get(), given,
       given - Vector3(0, -5, 0), Vector3(1, 1, 1)},
  };
  for (const Case& c : cases) {
    // Adds the row's description to a failure message, since the checks below are the same lines
    // for all rows.
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.copy);
    EXPECT_EQ(c.copy->parent(), c.parent);
    EXPECT_TRUE(near(c.copy->position(), c.position)) << c.copy->position().ToString();
    EXPECT_TRUE(near(c.copy->localPosition(), c.local)) << c.copy->localPosition().ToString();
    EXPECT_TRUE(near(c.copy->lossyScale(), c.scale)) << c.copy->lossyScale().ToString();
  }
  // The indices follow the row order of the table, so a row inserted in between shifts them. Row 1
  // compares local rotations because it kept the local values. An angle is used since a quaternion
  // and its negation stand for the same rotation.
  EXPECT_LT(Quaternion::Angle(cases[0].copy->rotation(), original->rotation()), 0.01f);
  EXPECT_LT(Quaternion::Angle(cases[1].copy->localRotation(), original->localRotation()), 0.01f);
  EXPECT_LT(Quaternion::Angle(cases[2].copy->rotation(), original->rotation()), 0.01f);
  EXPECT_LT(Quaternion::Angle(cases[4].copy->rotation(), givenRotation), 0.01f);
}

TEST_F(InstantiateTest, ACopyUnderANodeOfTheOriginalTreeCopiesTheTreeOnce) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> child = Scenode::Create("Child", root.Get());
  Scenode::Create("Leaf", child.Get());

  // The parent is itself part of the tree being copied. Were the copy attached while the tree is
  // still being walked, the walk would come across its own result.
  Ref<Scenode> copy = Object::Instantiate(root.Get(), child.Get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent(), child.Get());
  ASSERT_EQ(copy->childCount(), 1);
  // The copied Child holds only Leaf. A count of 2 would mean that the new copy had been taken
  // along as well.
  EXPECT_EQ(copy->GetChild(0)->childCount(), 1) << "the copy holds the tree as it was before";
  EXPECT_EQ(copy->GetChild(0)->GetChild(0)->childCount(), 0);
  // The original Child now has Leaf and the attached copy.
  EXPECT_EQ(child->childCount(), 2);
}

TEST_F(InstantiateTest, ACopiedComponentIsTheMatchingOneOnACopyOfItsNodesTree) {
  Ref<Scenode> top = Scenode::Create("Top");
  Ref<Scenode> middle = Scenode::Create("Middle", top.Get());
  Ref<Scenode> below = Scenode::Create("Below", middle.Get());
  AddProbe(*middle, "first");
  // The second of two components of the same type: a lookup by type alone would return "first", so
  // the copy has to be matched to exactly this one.
  Probe* second = AddProbe(*middle, "second");
  AddProbe(*below, "below");

  // Passing a component returns a component, but its node and everything below that node are
  // copied with it.
  Ref<Probe> copy = Object::Instantiate(second);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_Label, "second");
  Scenode* node = copy->node();
  // The suffix goes to the node that became the root of the copy, which here was a child of Top.
  EXPECT_EQ(node->GetName(), "Middle(Clone)");
  EXPECT_EQ(node->parent(), nullptr) << "the node's tree, not its parents";
  ASSERT_EQ(node->childCount(), 1);
  EXPECT_EQ(node->GetChild(0)->GetComponent<Probe>()->m_Label, "below");
  // Both probes came along, though just one of them was asked for.
  EXPECT_EQ(node->components().size(), 2u);
}

TEST_F(InstantiateTest, AnUnregisteredComponentIsSkippedWithAnErrorLine) {
  Ref<Scenode> root = Scenode::Create("Root");
  // Added ahead of the probe, so the skipped component leaves a gap: the probe stands second on
  // the original and first on the copy. The probe's reference to itself in m_List must still find
  // its counterpart.
  auto* unlisted = root->AddComponent<Unlisted>();
  Probe* probe = AddProbe(*root, "probe");
  probe->m_List = {probe};
  Ref<Object> unlistedRef(unlisted);

  Ref<Scenode> copy = Object::Instantiate(root.Get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
  ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Probe>()->m_List[0].Get(), copy->GetComponent<Probe>());
  EXPECT_TRUE(logs->Contains("Unlisted")) << "the error names the type";

  // Copying that very component makes nothing, and leaves no half copy in the scene.
  const std::size_t before = runtime().Objects().LiveCount();
  EXPECT_FALSE(Object::Instantiate(unlisted));
  // Compared exactly, so a single node or component left over from the failed attempt would show
  // up here.
  EXPECT_EQ(runtime().Objects().LiveCount(), before);
  // The cast gives the null a type, which a bare nullptr lacks. Null input yields an empty
  // reference.
  EXPECT_FALSE(Object::Instantiate(static_cast<Scenode*>(nullptr)));
}

TEST_F(InstantiateTest, TemplatesAreInstantiatedThroughTheSameEntry) {
  Ref<ScenodeTemplate> view = Object::Create<ScenodeTemplate>();
  view->SetName("ViewTemplate");
  // "type" is the name registered in SetUp and "m_Label" one of the registered fields, so the
  // template fills the probe through the same declarations that the copies use.
  view->SetDescription(nlohmann::json::parse(R"({"name": "View",
    "components": [{"type": "InstantiateTestProbe", "m_Label": "view"}],
    "children": [{"name": "Body"}]})"));
  Ref<Scenode> parent = Scenode::Create("Layer");
  parent->SetLocalPosition(Vector3(0, 1, 0));

  Ref<Scenode> under = Object::Instantiate(view.Get(), parent.Get());
  ASSERT_TRUE(under);
  // The name comes from the description's "View"; the template object's own name, "ViewTemplate",
  // plays no part in it.
  EXPECT_EQ(under->GetName(), "View(Clone)");
  EXPECT_EQ(under->parent(), parent.Get());
  ASSERT_NE(under->FindChild("Body"), nullptr);

  // Removes the lines of the first instance, so that front() below belongs to the placed one.
  lines.clear();
  Ref<Scenode> placed = Object::Instantiate(view.Get(), Vector3(4, 5, 6), Quaternion::identity);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->parent(), nullptr);
  EXPECT_EQ(placed->position(), Vector3(4, 5, 6));
  // The label is already set when Awake runs, and Body already counts as a child. Fields and
  // children from the description are therefore complete before the probe wakes.
  EXPECT_EQ(lines.front(), "view Awake peer=- rootChildren=1");
}

TEST_F(InstantiateTest, FreeStandingObjectsAreCopiedWithTheirFields) {
  Ref<Settings> settings = Object::Create<Settings>();
  settings->SetName("Quality");
  settings->m_Level = 4;
  settings->m_Names = {"low", "high"};

  Ref<Settings> copy = Object::Instantiate(settings.Get());
  ASSERT_TRUE(copy);
  // The copy is an object with an identity of its own, not a second reference to the original.
  EXPECT_NE(copy.GetInstanceID(), settings.GetInstanceID());
  EXPECT_EQ(copy->GetName(), "Quality(Clone)");
  EXPECT_EQ(copy->m_Level, 4);
  EXPECT_EQ(copy->m_Names, settings->m_Names);

  // With no registered type there is nothing to go by, so the result is empty and an explanation
  // is logged.
  Ref<UnlistedData> unlisted = Object::Create<UnlistedData>();
  EXPECT_FALSE(Object::Instantiate(unlisted.Get()));
  EXPECT_TRUE(logs->Contains("cannot be copied"));
}

TEST_F(InstantiateTest, ARectTransformKeepsItsAnchoredPlaceAfterADirectMove) {
  Ref<Scenode> canvas = Scenode::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  Ref<Scenode> item = Scenode::Create("Item", canvas.Get());
  auto* rect = item->AddComponent<RectTransform>();
  rect->SetSizeDelta(Vector2(40, 20));
  rect->SetAnchoredPosition(Vector2(3, 4));
  // Sets a place that differs from the anchored (3, 4) given before. The copy has to agree with
  // the element as it is after this move.
  item->SetLocalPosition(Vector3(30, 40, 0));  // moved through the node, not the element

  // Goes under the same canvas, so the anchors of both elements refer to the same parent rectangle
  // and their values can be compared directly.
  Ref<RectTransform> copy = Object::Instantiate(rect, canvas.Get());
  ASSERT_TRUE(copy);
  // Compared with the original's present value and not with a literal (3, 4), so the check holds
  // whatever the direct move made of it.
  EXPECT_EQ(copy->anchoredPosition(), rect->anchoredPosition());
  EXPECT_EQ(copy->sizeDelta(), Vector2(40, 20));
  EXPECT_EQ(copy->node()->localPosition(), item->localPosition());
}

TEST_F(InstantiateTest, CamerasAndRenderersKeepTheStateTheyHoldOutsideFields) {
  Ref<Scenode> rig = Scenode::Create("Rig");
  auto* base = rig->AddComponent<Camera>();
  Ref<Scenode> overlayNode = Scenode::Create("Overlay", rig.Get());
  auto* overlay = overlayNode->AddComponent<Camera>();
  base->SetFieldOfView(30.0f);
  base->SetCullingMask(0b1010);
  base->SetDepth(2.0f);
  // A reference held in the camera's own list and not in a field registered here. Its target lies
  // inside the rig, so the copied list must name the copied overlay camera.
  base->cameraStack().push_back(overlay);
  overlay->SetRenderType(CameraRenderType::Overlay);
  // The material is no part of the rig's tree, so both renderers are expected to share this one
  // instance.
  Ref<Material> material = Material::Create(Shader::Find("Unlit/Texture"));
  auto* renderer = overlayNode->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(material);
  renderer->SetSortingOrder(7);
  renderer->SetEnabled(false);

  // Starts from the component, which brings along the node "Rig" and the overlay below it.
  Ref<Camera> copy = Object::Instantiate(base);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->fieldOfView(), 30.0f);
  EXPECT_EQ(copy->cullingMask(), 0b1010);
  EXPECT_EQ(copy->depth(), 2.0f);
  Scenode* copyOverlay = copy->node()->GetChild(0);
  ASSERT_EQ(copy->cameraStack().size(), 1u);
  EXPECT_EQ(copy->cameraStack()[0].Get(), copyOverlay->GetComponent<Camera>());
  EXPECT_EQ(copyOverlay->GetComponent<Camera>()->renderType(), CameraRenderType::Overlay);
  auto* copyRenderer = copyOverlay->GetComponent<MeshRenderer>();
  ASSERT_NE(copyRenderer, nullptr);
  EXPECT_EQ(copyRenderer->sharedMaterial().Get(), material.Get());
  EXPECT_EQ(copyRenderer->sortingOrder(), 7);
  EXPECT_FALSE(copyRenderer->enabled());
}

}  // namespace
}  // namespace vg::engine

namespace vg::engine {
namespace {

// A callback list set in data names its targets: in a copy, targets inside the copied tree are the
// copies (as for any other reference field), targets outside stay.
TEST_F(InstantiateTest, CallbackListTargetsInsideTheTreeLeadToTheCopies) {
  Ref<Scenode> root = Scenode::Create("Root");
  Ref<Scenode> child = Scenode::Create("Child", root.Get());
  Ref<Scenode> outside = Scenode::Create("Outside");
  Probe* probe = AddProbe(*root, "root");
  // Both targets start active and both listeners switch their target off, so after a call the
  // active state of a node tells whether it was the one reached.
  probe->m_OnPoke.AddPersistentListener(*child, "SetActive", MessageArgument(false));
  probe->m_OnPoke.AddPersistentListener(*outside, "SetActive", MessageArgument(false));

  Ref<Scenode> copy = Object::Instantiate(root.Get());
  ASSERT_TRUE(copy);
  Scenode* copiedChild = copy->FindChild("Child");
  ASSERT_NE(copiedChild, nullptr);
  // Only the copy's list is invoked. Had it kept the original target, child would now be off and
  // the copied child still on, the reverse of what is expected below.
  copy->GetComponent<Probe>()->m_OnPoke.Invoke();

  EXPECT_FALSE(copiedChild->activeSelf()) << "the copy's list calls the copied child";
  EXPECT_TRUE(child->activeSelf()) << "not the original's child";
  EXPECT_FALSE(outside->activeSelf()) << "a target outside the tree stays the same object";
}

}  // namespace
}  // namespace vg::engine
