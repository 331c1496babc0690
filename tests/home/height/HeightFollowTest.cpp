// Height following on a floating scene: three floating buildings (one named "0"), a bridge record
// whose floating child registers as a bridge body, 200 followers written by the late update's
// job, "BuildingConfig" from the scripts, the registry's growth and swap-back removal, the
// switches, a second component, and a script driving the members.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"
#include "home/HomeServices.h"
#include "home/height/HeightFollowsObj.h"
#include "home/units/FollowTransformHeightComp.h"
#include "home/waynodes/HomeNodeInfoRecorder.h"
#include "island/ocean/BuoyantObject.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/preload/PreloadConfigs.h"
#include "support/EngineTest.h"
#include "support/LuaEval.h"

namespace vg::home::test {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector3;

// Shared key of the bridge records the tests build; the mapping test gives it to two records on
// purpose, so that the second takes over the entry.
constexpr const char* kBridge = "home/bridge_a";

// Building 101 at position 0, 102 at position 1; 103 names the "0" object's position 2, 104 is
// not of perspective 1, 105 names a position that does not exist.
constexpr const char* kConfigScript = R"lua(
  local buildings = {
    { perspective = 1, id = 101, position = 0 },
    { perspective = 1, id = 102, position = 1 },
    { perspective = 1, id = 103, position = 2 },
    { perspective = 0, id = 104, position = 0 },
    { perspective = 1, id = 105, position = 7 },
    notAnEntry = { perspective = 1, id = 106, position = 0 },
  }
  vg = { loadConfigRaw = function(name) if name == "BuildingConfig" then return buildings end end }
)lua";

// Fixture for a home scene that a test puts together itself. Order matters: a test that needs
// building ids calls StartScripts() before Scene(), because the configuration is read while
// Scene() enables the component. Followers come after Scene(), since a follower enabled with no
// component present is not registered. Frame() then runs one update and waits for the heights to
// be written.
class HeightFollowTest : public vg::test::EngineTest {
 protected:
  // The base set-up goes first, then the home services, before a test creates any component.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterHomeServices();
  }
  // Tears down in reverse order of dependence: scene nodes first, then the script system, then the
  // preloaded scripts, and the engine base last.
  void TearDown() override {
    for (Ref<Scenode>& node : nodes) {
      // Some tests destroy a root node themselves, so each reference is tested before it is
      // destroyed here.
      if (node) engine::Object::DestroyImmediate(node.Get());
    }
    // Stays null in the tests that never call StartScripts().
    if (system) engine::Object::DestroyImmediate(system.Get());
    scripting::PreloadConfigs::Instance().Clear();
    EngineTest::TearDown();
  }

  // Runs the given text as the main script. PreloadConfigs is a shared instance that outlives a
  // single test, so it is emptied first; the loader and the file must both be in place before
  // OnStart() runs.
  void StartScripts(const std::string& main = kConfigScript) {
    scripting::PreloadConfigs::Instance().Clear();
    scripting::LuaManager::luaCustomLoader = &scripting::PreloadConfigs::Instance();
    content.Write("scripts/main.lua", main);
    system = engine::Object::Create<scripting::LuaSystem>();
    system->OnStart();
  }

  // Creates a node and returns a plain pointer to it. Only a node without a parent is kept in the
  // list for TearDown(); a child goes away with its root, so listing it too would have it
  // destroyed twice.
  Scenode* Node(const std::string& name, Scenode* parent = nullptr, Vector3 position = {}) {
    Ref<Scenode> node = Scenode::Create(name, parent);
    node->SetPosition(position);
    if (parent == nullptr) nodes.push_back(node);
    return node.Get();
  }
  // A node that counts as a floating body through its BuoyantObject. It sits at x 0 and z 0,
  // because the tests only compare heights.
  Scenode* Floating(const std::string& name, Scenode* parent, float y) {
    Scenode* node = Node(name, parent, {0, y, 0});
    node->AddComponent<island::BuoyantObject>();
    return node;
  }

  // The scene: buildings A (y 1.5), B (y -0.25), "0" under one parent, and the follow component.
  HeightFollowsObj& Scene() {
    // The creation order gives A, B and "0" the child positions 0, 1 and 2, which are the
    // positions that the script's table refers to.
    buildings = Node("Buildings");
    a = Floating("A", buildings, 1.5f);
    b = Floating("B", buildings, -0.25f);
    zero = Floating("0", buildings, 4.0f);
    Scenode* home = Node("HomeScene");
    // The node is inactive while the component is added and given its parent node. Activating it
    // afterwards enables the component with buildingParentTransform already set; on an active node
    // it would be enabled before that field had a value.
    home->SetActive(false);
    follows = home->AddComponent<HeightFollowsObj>();
    follows->buildingParentTransform = buildings;
    home->SetActive(true);
    return *follows;
  }
  // A bridge record whose first child floats at y.
  HomeNodeInfoRecorder* Bridge(const std::string& key, float y, bool childActive = true) {
    Scenode* record = Node("BridgeRecord");
    record->SetActive(false);  // authored records carry their key before they are enabled
    // The body has to be the first child, as that is the one the record registers and the tests
    // fetch with GetChild(0).
    Scenode* body = Floating("Body", record, y);
    // Set while the record is still inactive, so that the child's state is settled when the record
    // is enabled and looks at it.
    body->SetActive(childActive);
    auto* recorder = record->AddComponent<HomeNodeInfoRecorder>();
    recorder->_prefabAddressableKey = key;
    recorder->_buildType = HomeNodeInfoRecorder::BuildType::Bridge;
    record->SetActive(true);
    return recorder;
  }
  // Adding the component to an active node enables it at once, and that registers it if a
  // HeightFollowsObj is present. The x of 1 and z of -2 let a test see that following writes y
  // alone; scaleY enters the followed height as a factor.
  FollowTransformHeightComp* Follower(const std::string& name, float scaleY = 1.0f) {
    Scenode* node = Node(name, nullptr, {1.0f, 0.0f, -2.0f});
    node->SetLocalScale({1.0f, scaleY, 1.0f});
    return node->AddComponent<FollowTransformHeightComp>();
  }
  // One engine step, then a wait for the job. Without CompleteJob() a test could read positions
  // while the job started by the late update is still writing them.
  void Frame() {
    Step();
    HeightFollowsObj::CompleteJob();
  }

  // Holds the root nodes only. The plain pointers below own nothing and are valid just as long as
  // the root above them.
  std::vector<Ref<Scenode>> nodes;
  Ref<scripting::LuaSystem> system;
  Scenode* buildings = nullptr;
  Scenode *a = nullptr, *b = nullptr, *zero = nullptr;
  HeightFollowsObj* follows = nullptr;
};

TEST_F(HeightFollowTest, BuildingsAndBridgesAreMappedFromTheSceneAndTheConfig) {
  StartScripts();
  HeightFollowsObj& service = Scene();
  EXPECT_EQ(HeightFollowsObj::Instance(), &service);
  // Three children, two entries: positions 0 and 1 are mapped, and position 2 stays empty instead
  // of the later buildings moving up.
  EXPECT_EQ(service.buildTransforms.size(), 2u);
  EXPECT_EQ(service.buildTransforms.at(0).Get(), a);
  EXPECT_EQ(service.buildTransforms.at(1).Get(), b);
  EXPECT_FALSE(service.buildTransforms.contains(2));  // the "0" object keeps its index unmapped
  struct Case {
    int id;
    Scenode* expected;
  } cases[] = {{101, a}, {102, b}, {103, nullptr}, {104, nullptr}, {105, nullptr}, {106, nullptr}, {7, nullptr}};
  // Ids 101 and 102 resolve. 103 points at the unmapped position 2, 104 has perspective 0, 105
  // points past the last child, 106 sits under a string key outside the list part of the table,
  // and 7 is in no entry. All of these give null.
  for (const Case& c : cases) EXPECT_EQ(service.GetBuildTransform(c.id), c.expected) << c.id;

  HomeNodeInfoRecorder* bridge = Bridge(kBridge, 0.75f);
  Scenode* body = bridge->node()->GetChild(0);
  // No frame has run since the record was enabled, so registration happens during enabling itself.
  EXPECT_EQ(service.GetBridgeTransform(kBridge), body);
  // A second record with the key replaces the first; disabling either removes the key.
  HomeNodeInfoRecorder* again = Bridge(kBridge, 2.0f);
  EXPECT_EQ(service.GetBridgeTransform(kBridge), again->node()->GetChild(0));
  // This is the first record, whose body is no longer the one mapped. Removal goes by key and not
  // by body, so the second record's entry goes with it.
  bridge->node()->SetActive(false);
  EXPECT_EQ(service.GetBridgeTransform(kBridge), nullptr);
  // A record whose first child is inactive registers nothing, also once the child is shown.
  HomeNodeInfoRecorder* hidden = Bridge("home/bridge_b", 1.0f, false);
  EXPECT_EQ(service.GetBridgeTransform("home/bridge_b"), nullptr);
  // Showing the child does not trigger anything; the record looks at its first child only when it
  // is enabled, which is why it is switched off and on next.
  hidden->node()->GetChild(0)->SetActive(true);
  EXPECT_EQ(service.GetBridgeTransform("home/bridge_b"), nullptr);
  hidden->SetEnabled(false);
  hidden->SetEnabled(true);
  EXPECT_EQ(service.GetBridgeTransform("home/bridge_b"), hidden->node()->GetChild(0));
  // A foundation record (no floating child) still removes its key when disabled.
  service.RegisterBridgeTransform("home/foundation", a);
  Scenode* foundation = Node("Foundation");
  auto* record = foundation->AddComponent<HomeNodeInfoRecorder>();
  // The key can be set late here: the record has no child to register, and it needs the key only
  // when it is disabled.
  record->_prefabAddressableKey = "home/foundation";
  EXPECT_EQ(service.GetBridgeTransform("home/foundation"), a);
  record->SetEnabled(false);
  EXPECT_EQ(service.GetBridgeTransform("home/foundation"), nullptr);
  // Passes if removing an unknown key simply returns.
  service.UnRegisterBridgeTransform("never registered");
}

TEST_F(HeightFollowTest, TwoHundredFollowersRideTheirBodies) {
  StartScripts();
  HeightFollowsObj& service = Scene();
  Scenode* bridge = Bridge(kBridge, 0.75f)->node()->GetChild(0);
  // The last target is null, so every fourth follower has nothing to follow and takes the
  // unfollowed height.
  Scenode* targets[] = {service.GetBuildTransform(101), service.GetBuildTransform(102),
                        service.GetBridgeTransform(kBridge), nullptr};
  ASSERT_EQ(targets[2], bridge);
  std::vector<FollowTransformHeightComp*> followers;
  for (int i = 0; i < 200; ++i) {
    // Targets repeat every 4 followers and scales every 3, so any 12 in a row cover all pairs of
    // target and scale.
    FollowTransformHeightComp* follower = Follower("Unit" + std::to_string(i), i % 3 == 0 ? 2.0f : 1.0f);
    follower->followHeightOffset = 0.01f * static_cast<float>(i);
    follower->unFollowHeightOffset = -0.5f;
    follower->SetTargetTransform(targets[i % 4]);
    followers.push_back(follower);
  }
  // 200 followers do not fit the first 128 places, so the arrays have doubled once, to 256; the
  // target heights grow in step with the registry.
  ASSERT_EQ(HeightFollowsObj::FollowerCount(), 200);
  EXPECT_EQ(HeightFollowsObj::Capacity(), 256);
  EXPECT_EQ(HeightFollowsObj::TargetHeightsLength(), 256);
  // A rises by 0.1 and the bridge sinks by 0.2 per frame while B stays put, so a height left over
  // from an earlier frame would show up.
  for (int frame = 0; frame < 3; ++frame) {
    a->SetPosition({0, 1.5f + 0.1f * static_cast<float>(frame), 0});
    bridge->SetPosition({3, 0.75f - 0.2f * static_cast<float>(frame), 0});
    Frame();
    for (int i = 0; i < 200; ++i) {
      const Scenode* target = targets[i % 4];
      const float scale = i % 3 == 0 ? 2.0f : 1.0f;
      // The scale multiplies body height and offset together, while the unfollowed height is used
      // as it is. Follower 9 rides B at -0.25 with scale 2 and offset 0.09, which gives 2 * (-0.25
      // + 0.09) = -0.32.
      const float expected = target ? scale * (target->position().y + 0.01f * static_cast<float>(i)) : -0.5f;
      const Vector3 p = followers[static_cast<std::size_t>(i)]->node()->position();
      ASSERT_NEAR(p.y, expected, 1e-5f) << "follower " << i << " frame " << frame;
      ASSERT_EQ(p.x, 1.0f);
      ASSERT_EQ(p.z, -2.0f);
    }
  }
  // The switches: nothing is written while off, or in the other mode.
  followers[1]->node()->SetPosition({1, 42, -2});
  // The 42 set above is far from any height a follower would be given, so it survives only if the
  // frame writes nothing.
  service.enableFollowHeight = false;
  Frame();
  EXPECT_EQ(followers[1]->node()->position().y, 42.0f);
  service.enableFollowHeight = true;
  // Following is switched on again first, so that the mode alone holds the write back here.
  service.SwitchIsJobFollowHeight(false);
  Frame();
  EXPECT_EQ(followers[1]->node()->position().y, 42.0f);
  service.SwitchIsJobFollowHeight(true);
  Frame();
  // With both switches on the marker is overwritten: -0.25 + 0.01 = -0.24, at scale 1.
  EXPECT_NEAR(followers[1]->node()->position().y, b->position().y + 0.01f, 1e-5f);
}

TEST_F(HeightFollowTest, TheRegistryGrowsByDoublingAndStaysDense) {
  Scene();
  std::vector<FollowTransformHeightComp*> followers;
  // Exactly fills the first 128 places without growing; the next follower causes the doubling.
  for (int i = 0; i < 128; ++i) followers.push_back(Follower("Unit" + std::to_string(i)));
  EXPECT_EQ(HeightFollowsObj::Capacity(), 128);
  followers.push_back(Follower("Unit128"));
  EXPECT_EQ(HeightFollowsObj::Capacity(), 256);
  EXPECT_EQ(HeightFollowsObj::TargetHeightsLength(), 256);
  // Growth keeps every follower at the index it got when it was registered.
  for (int i = 0; i < 129; ++i) ASSERT_EQ(HeightFollowsObj::IndexOf(*followers[static_cast<std::size_t>(i)]), i);
  // The follower that caused the growth is given a target, to show that the new part of the arrays
  // is really used by the job.
  followers[128]->SetTargetTransform(a);
  Frame();
  EXPECT_NEAR(followers[128]->node()->position().y, 1.5f, 1e-5f);
  // Registering the same follower again keeps one entry.
  HeightFollowsObj::RegisterHeightFollower(followers[3]);
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 129);
}

TEST_F(HeightFollowTest, RemovingIndexZeroOfThreeMovesTheThirdIntoIt) {
  Scene();
  FollowTransformHeightComp* first = Follower("First");
  FollowTransformHeightComp* second = Follower("Second");
  FollowTransformHeightComp* third = Follower("Third");
  second->SetTargetTransform(b);
  third->SetTargetTransform(a);
  third->followHeightOffset = 1.0f;
  // The registry is First, Second, Third at 0, 1, 2. Removing index 0 moves the last entry into
  // the gap, so Third goes to 0 and Second stays at 1.
  first->SetEnabled(false);
  EXPECT_EQ(HeightFollowsObj::IndexOf(*first), -1);
  EXPECT_EQ(HeightFollowsObj::IndexOf(*third), 0);
  EXPECT_EQ(HeightFollowsObj::IndexOf(*second), 1);
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 2);
  first->node()->SetPosition({1, 9, -2});
  Frame();
  // 1.5 from A plus the offset of 1. A wrong result here would mean that the target did not move
  // along with the index.
  EXPECT_NEAR(third->node()->position().y, 2.5f, 1e-5f);
  EXPECT_NEAR(second->node()->position().y, -0.25f, 1e-5f);
  EXPECT_EQ(first->node()->position().y, 9.0f);  // left alone once unregistered
  // Disabling clears the target: enabled again, it follows nothing until told.
  first->SetEnabled(true);
  // Registering again appends at the end, behind the two that remained, instead of giving back the
  // old index 0.
  EXPECT_EQ(HeightFollowsObj::IndexOf(*first), 2);
  EXPECT_EQ(first->TargetTransform(), nullptr);
  // A destroyed follower's node leaves the registry with it.
  engine::Object::DestroyImmediate(second->node());
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 2);
  EXPECT_EQ(HeightFollowsObj::IndexOf(*first), 1);
  Frame();
  EXPECT_NEAR(third->node()->position().y, 2.5f, 1e-5f);
}

TEST_F(HeightFollowTest, LifecycleSecondComponentAndMissingConfig) {
  // Followers enabled before any component are not registered.
  FollowTransformHeightComp* early = Follower("Early");
  // Enabling without a component must be harmless; Early is not picked up later either, as the
  // index of -1 below shows.
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 0);
  // Without a script system the configuration is absent: one warning, no building mapped.
  HeightFollowsObj& service = Scene();
  EXPECT_EQ(logs->Count("[HeightFollowsObj] no \"BuildingConfig\" table"), 1);
  // The positions come from the scene and are mapped even so; only the table from id to building
  // depends on the configuration.
  EXPECT_EQ(service.buildTransforms.size(), 2u);
  EXPECT_TRUE(service.buildId2Transforms.empty());
  EXPECT_EQ(HeightFollowsObj::IndexOf(*early), -1);

  Scenode* other = Node("OtherScene");
  // This node is active, so the component is enabled as it is added, finds the first one in place,
  // and switches itself off.
  auto* second = other->AddComponent<HeightFollowsObj>();
  EXPECT_TRUE(logs->Contains("Multiple HeightFollowsObj components detected!"));
  EXPECT_FALSE(second->enabled());
  EXPECT_EQ(HeightFollowsObj::Instance(), &service);

  FollowTransformHeightComp* unit = Follower("Unit");
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 1);
  // Disabling drops the registry; followers come back only when they are enabled again.
  service.SetEnabled(false);
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 0);
  // The arrays are given up as well, not just emptied, so enabling the component again starts from
  // nothing.
  EXPECT_EQ(HeightFollowsObj::Capacity(), 0);
  service.SetEnabled(true);
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 0);
  // Unit was enabled all along; only a new enabling registers it with the component that has come
  // back.
  unit->SetEnabled(false);
  unit->SetEnabled(true);
  EXPECT_EQ(HeightFollowsObj::IndexOf(*unit), 0);
  // Destroying the component forgets its maps and the instance.
  engine::Object::DestroyImmediate(service.node());
  EXPECT_EQ(HeightFollowsObj::Instance(), nullptr);
  EXPECT_EQ(HeightFollowsObj::FollowerCount(), 0);
  // Follower nodes still exist at this point, and a frame without any component must still run
  // through.
  Frame();
}

TEST_F(HeightFollowTest, AScriptDrivesTheMembers) {
  // The configuration script comes first, so building 101 is known when Drive() looks it up.
  StartScripts(std::string(kConfigScript) + R"lua(
    function Drive(unit)
      local follows = HeightFollowsObj.Instance
      local a = follows:GetBuildTransform(101)
      local results = { a.name, tostring(follows:GetBuildTransform(103)) }
      follows:RegisterBridgeTransform("home/bridge_c", a)
      results[#results + 1] = follows:GetBridgeTransform("home/bridge_c").name
      follows:UnRegisterBridgeTransform("home/bridge_c")
      results[#results + 1] = tostring(follows:GetBridgeTransform("home/bridge_c"))
      unit.followHeightOffset = 0.5
      unit.unFollowHeightOffset = -1
      results[#results + 1] = unit:GetHeight()
      unit:SetTargetTransform(a)
      results[#results + 1] = unit.TargetTransform.name
      results[#results + 1] = unit:GetHeight()
      follows.enableFollowHeight = false
      results[#results + 1] = tostring(follows.enableFollowHeight)
      follows.enableFollowHeight = true
      follows:SwitchIsJobFollowHeight(true)
      results[#results + 1] = follows.buildingParentTransform.name
      return table.concat(results, " ")
    end
  )lua");
  Scene();
  FollowTransformHeightComp* unit = Follower("Unit");
  scripting::LuaState& lua = *system->luaEnv();
  // The component itself is handed over, so what Drive() changes on it is still in effect for the
  // frame below.
  lua.Global().Set("theUnit", unit);
  // In order: building 101, the unmapped 103, the bridge key before and after its removal, the
  // height without a target, the target's name, the followed height 1.5 + 0.5, the switch while
  // off, and the name of the parent node.
  EXPECT_EQ(vg::test::EvalText(lua, "Drive(theUnit)"), "A nil A nil -1.0 A 2.0 false Buildings");
  // Drive() leaves following switched on, so the job now writes the same 2.0 that GetHeight()
  // returned.
  Frame();
  EXPECT_NEAR(unit->node()->position().y, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace vg::home::test
