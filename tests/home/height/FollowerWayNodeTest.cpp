// The unit height follower choosing its body from the way node it walks to, on the demo graph:
// building nodes follow the building's body, bridge nodes the bridge's, other nodes nothing.
#include <gtest/gtest.h>

#include "../waynodes/WayNodeTest.h"
#include "home/height/HeightFollowsObj.h"
#include "home/units/FollowTransformHeightComp.h"

namespace vg::home::test {
namespace {

class FollowerWayNodeTest : public WayNodeTest {};

TEST_F(FollowerWayNodeTest, TheNodeChoosesTheBody) {
  WayNodePathManager& ways = Load();
  ASSERT_EQ(ways.GetLinkBuildingIdByNodeID(102), 1);
  ASSERT_EQ(ways.GetLinkBridgeAddressByNodeID(32), kBridgeAddress);
  engine::Ref<engine::Scenode> scene = engine::Scenode::Create("HomeScene");
  HeightFollowsObj* follows = scene->AddComponent<HeightFollowsObj>();
  engine::Ref<engine::Scenode> building = engine::Scenode::Create("Building1", scene.Get());
  engine::Ref<engine::Scenode> bridge = engine::Scenode::Create("Bridge", scene.Get());
  follows->buildId2Transforms[1] = building.Get();
  follows->RegisterBridgeTransform(kBridgeAddress, bridge.Get());
  engine::Ref<engine::Scenode> unitNode = engine::Scenode::Create("Unit", scene.Get());
  unitNode->SetLocalScale({1, 2, 1});
  FollowTransformHeightComp* unit = unitNode->AddComponent<FollowTransformHeightComp>();
  EXPECT_EQ(unit->scaleY(), 2.0f);

  struct Step {
    int node;
    engine::Scenode* target;
    int buildId;
    const char* bridge;
  } steps[] = {
      {102, building.Get(), 1, ""},        // inside building 1
      {0, building.Get(), 1, ""},          // ids 0 and -1 change nothing
      {-1, building.Get(), 1, ""},
      {103, building.Get(), 1, ""},        // the same building: kept
      {32, bridge.Get(), -1, kBridgeAddress},
      {33, bridge.Get(), -1, kBridgeAddress},
      {12, nullptr, -1, ""},               // a plain road node: nothing followed
  };
  for (const Step& s : steps) {
    unit->UpdateWayNodeId(s.node);
    EXPECT_EQ(unit->TargetTransform(), s.target) << s.node;
    EXPECT_EQ(unit->buildId(), s.buildId) << s.node;
    EXPECT_EQ(unit->bridgeAddress(), s.bridge) << s.node;
  }
  unit->unFollowHeightOffset = 0.125f;
  EXPECT_EQ(unit->GetHeight(), 0.125f);
  // With scaleY 2, a body at y 1.5 and an offset of 0.25 the height is 3.5.
  building->SetPosition({0, 1.5f, 0});
  unit->followHeightOffset = 0.25f;
  unit->UpdateWayNodeId(102);
  EXPECT_EQ(unit->GetHeight(), 3.5f);
  // The same node again after the target is lost is processed again.
  unit->SetTargetTransform(nullptr);
  EXPECT_EQ(unit->followNodeId(), 0);
  unit->UpdateWayNodeId(102);
  EXPECT_EQ(unit->TargetTransform(), building.Get());
  unit->SetTargetTransform(nullptr);
  unit->UpdateWayNodeId(32);
  unit->SetTargetTransform(nullptr);
  unit->UpdateWayNodeId(32);
  EXPECT_EQ(unit->TargetTransform(), bridge.Get());
  engine::Object::DestroyImmediate(scene.Get());
}

}  // namespace
}  // namespace vg::home::test
