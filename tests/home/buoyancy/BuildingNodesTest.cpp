// The building slot index over a built hierarchy (slots, furniture, decorations, widgets, gaps),
// its lookups, a rebuild after a lookup, a disable, and the interior renderer switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "home/HomeServices.h"
#include "home/buoyancy/BuildingNodeCollector.h"
#include "home/buoyancy/BuildingRoofLinkedHider.h"
#include "support/EngineTest.h"

namespace vg::home::test {
namespace {

using engine::Scenode;

class BuildingNodesTest : public vg::test::EngineTest {
 protected:
  // The Ref returned by Create is a temporary that ends with this statement, so the raw pointer
  // relies on the scene tree keeping the node alive.
  Scenode* Child(Scenode* parent, const std::string& name) {
    return Scenode::Create(name, parent).Get();
  }
  // Slots "0" … "16"; slot 5 has four furniture anchors and two decorations; slot 3 has no
  // furniture parent; every slot but 9 has a widget; "17" lies beyond the slot count.
  Scenode* Hierarchy() {
    // Slot and anchor numbers go into the node names, as in "f5_2", so a lookup's result can be
    // checked by name alone.
    Scenode* root = Scenode::Create("buildings").Get();
    for (int i = 0; i <= 17; ++i) {
      Scenode* slot = Child(root, std::to_string(i));
      if (i != 3) {
        Scenode* furniture = Child(slot, "FurnitureParent");
        for (int f = 0; f < (i == 5 ? 4 : 1); ++f) Child(furniture, "f" + std::to_string(i) + "_" + std::to_string(f));
      }
      if (i == 5) {
        Scenode* decorations = Child(slot, "DecorationRoot");
        Child(decorations, "d5_0");
        Child(decorations, "d5_1");
      }
      if (i != 9) Child(slot, "BuildingWidget");
    }
    return root;
  }
};

// Gives a missing node a printable name, so hits and misses can share one table of expected
// strings.
const char* NameOf(const Scenode* node) { return node != nullptr ? node->GetName().c_str() : "null"; }

TEST_F(BuildingNodesTest, CollectsSlotsAndLooksUpAnchors) {
  Scenode* root = Hierarchy();
  BuildingNodeCollector* collector = root->AddComponent<BuildingNodeCollector>();
  collector->CollectNodes();
  ASSERT_EQ(collector->buildingNodeList->size(), 17u);
  // Each entry's id equals its position, which holds only because a slot with missing parts still
  // gets an entry. Slot 3 is kept with an empty furniture list.
  for (int i = 0; i < 17; ++i) EXPECT_EQ((*collector->buildingNodeList)[i].bNodeId, i);
  EXPECT_TRUE((*collector->buildingNodeList)[3].furnitureNode.empty());
  EXPECT_EQ((*collector->buildingNodeList)[5].decorationNode.size(), 2u);

  struct Lookup {
    int building, anchor;
    const char *furniture, *decoration;
  };
  // Furniture and decorations are looked up separately: slot 5 has four anchors but two
  // decorations, so anchor 2 finds only furniture. Anchor 4, building 17 and building -1 are out
  // of range and give null instead of failing.
  const std::vector<Lookup> lookups{
      {5, 2, "f5_2", "null"}, {5, 1, "f5_1", "d5_1"}, {5, 0, "f5_0", "d5_0"}, {5, 4, "null", "null"},
      {3, 0, "null", "null"}, {0, 0, "f0_0", "null"}, {17, 0, "null", "null"}, {-1, 0, "null", "null"},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(::testing::Message() << l.building << "/" << l.anchor);
    EXPECT_STREQ(NameOf(collector->GetFurnitureRootByPos(l.building, l.anchor)), l.furniture);
    EXPECT_STREQ(NameOf(collector->GetDecorationRootByPos(l.building, l.anchor)), l.decoration);
  }
  EXPECT_STREQ(NameOf(collector->GetBuildingWidgetByPos(4)), "BuildingWidget");
  EXPECT_EQ(collector->GetBuildingWidgetByPos(9), nullptr);
  // Nothing is collected again after this, so the lookup itself has to notice that the node it
  // recorded is gone.
  engine::Object::DestroyImmediate(root->FindChild("4/BuildingWidget"));
  EXPECT_EQ(collector->GetBuildingWidgetByPos(4), nullptr) << "a destroyed widget";
}

TEST_F(BuildingNodesTest, RebuildingDropsTheMapAndADisableClearsIt) {
  Scenode* root = Hierarchy();
  BuildingNodeCollector* collector = root->AddComponent<BuildingNodeCollector>();
  collector->CollectNodes();
  // This lookup has to come before the rebuild: it makes the collector answer from its map once,
  // so a map left over from the first collection would show up below.
  ASSERT_STREQ(NameOf(collector->GetFurnitureRootByPos(5, 3)), "f5_3");

  engine::Object::DestroyImmediate(root->FindChild("5/FurnitureParent"));
  Scenode* replacement = Child(root->FindChild("5"), "FurnitureParent");
  // The replacement has a single anchor, so index 3, which answered before, must now give null.
  Child(replacement, "new0");
  collector->CollectNodes();
  EXPECT_STREQ(NameOf(collector->GetFurnitureRootByPos(5, 0)), "new0") << "the rebuilt list answers";
  EXPECT_EQ(collector->GetFurnitureRootByPos(5, 3), nullptr);

  // A list changed by hand reaches the lookups once a disable has dropped the map.
  collector->buildingNodeList->erase(collector->buildingNodeList->begin() + 5);
  // The erased entry is still found, since lookups go through the map and not the list.
  EXPECT_STREQ(NameOf(collector->GetFurnitureRootByPos(5, 0)), "new0");
  collector->SetEnabled(false);
  collector->SetEnabled(true);
  // After the erase, list position 5 holds slot 6. Null rather than "f6_0" shows that the lookup
  // goes by building id and not by position.
  EXPECT_EQ(collector->GetFurnitureRootByPos(5, 0), nullptr);

  // The list is an optional, and collecting does not create it when it is unset.
  collector->buildingNodeList.reset();
  collector->CollectNodes();
  EXPECT_FALSE(collector->buildingNodeList.has_value()) << "no list, nothing collected";
}

TEST_F(BuildingNodesTest, InteriorVisibilitySwitchesTheLiveRenderers) {
  RegisterHomeServices();
  Scenode* building = Scenode::Create("building").Get();
  BuildingRoofLinkedHider* hider = building->AddComponent<BuildingRoofLinkedHider>();
  std::vector<engine::MeshRenderer*> renderers;
  for (int i = 0; i < 3; ++i) {
    renderers.push_back(Child(building, "roof" + std::to_string(i))->AddComponent<engine::MeshRenderer>());
    hider->m_InteriorRenderers.push_back(renderers.back());
  }
  // The hider's list still has an entry for this renderer. The switch has to pass over it and go
  // on to the third one, and the test does not touch renderers[1] again.
  engine::Object::DestroyImmediate(renderers[1]->node());
  // Showing the interior turns the listed renderers off, and hiding it turns them back on, so the
  // flag is the reverse of their enabled state.
  hider->SetInteriorVisible(true);
  EXPECT_FALSE(renderers[0]->enabled());
  EXPECT_FALSE(renderers[2]->enabled());
  hider->SetInteriorVisible(false);
  EXPECT_TRUE(renderers[0]->enabled());
  EXPECT_TRUE(renderers[2]->enabled());
}

}  // namespace
}  // namespace vg::home::test
