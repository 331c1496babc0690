// The UI mesh shapes as the scripts reach them: the object group's list, SetObjectActive and
// HideAll, the polygon mesh's collider, follow switch and SyncCollider, and the sliced fill
// found and switched as a component.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scripting/ScriptingTest.h"
#include "ui/layout/ImageFilledWithSliced.h"
#include "ui/layout/ScenodeGroup.h"
#include "ui/layout/UIPolygonMesh.h"

namespace vg::test {
namespace {

class UiMeshesBindingTest : public LuaStateTest {};

// The C++ side builds the nodes and keeps raw pointers to their components, the script changes
// them through the bindings, and the checks compare both views. A value that only Lua can see is
// read back with Run, so the script leaves it in a global.
TEST_F(UiMeshesBindingTest, AScriptSwitchesTheGroupAndSetsUpThePolygon) {
  engine::Ref<engine::Scenode> tabs = engine::Scenode::Create("Tabs");
  auto* group = tabs->AddComponent<ui::ScenodeGroup>();
  for (const char* name : {"A", "B", "C"}) engine::Scenode::Create(name, tabs.Get());

  engine::Ref<engine::Scenode> root = engine::Scenode::Create("Root");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  engine::Ref<engine::Scenode> shape = engine::Scenode::Create("Shape", root.Get());
  shape->AddComponent<engine::RectTransform>();
  auto* polygon = shape->AddComponent<ui::UIPolygonMesh>();
  auto* collider = shape->AddComponent<engine::PolygonCollider2D>();
  shape->AddComponent<engine::Image>();
  auto* fill = shape->AddComponent<ui::ImageFilledWithSliced>();
  Step();

  // The variables here are globals on purpose: group is used again by the two later chunks, and
  // count and second are read by Run after the chunk has ended.
  state->DoString(R"(
    group = Scenode.Find("Tabs"):GetComponent("ScenodeGroup")
    group.objects = { Scenode.Find("Tabs/A"), Scenode.Find("Tabs/B"), Scenode.Find("Tabs/C") }
    count = #group.objects
    second = group.objects[2].name
    group:SetObjectActive(2)
  )", "group");
  // SetObjectActive counts from 0 while the Lua list counts from 1. Index 2 is therefore C, the
  // child GetChild(2), although group.objects[2] in the same script is B.
  EXPECT_EQ(group->lastIndex(), 2);
  EXPECT_TRUE(tabs->GetChild(2)->activeSelf());
  EXPECT_FALSE(tabs->GetChild(0)->activeSelf());
  // The bad assignment comes last and inside pcall, so its error ends up in ok and problem instead
  // of ending the chunk.
  state->DoString(R"(
    group:HideAll()

    local shape = Scenode.Find("Root/Shape")
    polygon = shape:GetComponent("UIPolygonMesh")
    hadCollider = tostring(polygon.Polygon2D ~= nil)
    polygon.Polygon2D = shape:GetComponent("PolygonCollider2D")
    polygon.needUpdateColliderWhenPosChanged = true
    follows = tostring(polygon.needUpdateColliderWhenPosChanged)
    polygon:SyncCollider()
    shape:GetComponent("ImageFilledWithSliced").enabled = false
    ok, problem = pcall(function() group.objects = { 1 } end)
  )", "meshes");
  EXPECT_EQ(Run("count"), "3");
  EXPECT_EQ(Run("second"), "B");
  EXPECT_EQ(Run("hadCollider"), "false");
  EXPECT_EQ(Run("follows"), "true");
  EXPECT_EQ(polygon->polygon2D(), collider);
  EXPECT_TRUE(polygon->needUpdateColliderWhenPosChanged());
  EXPECT_FALSE(fill->enabled());
  // HideAll puts the index back from 2 to -1, the value for no object shown.
  EXPECT_EQ(group->lastIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs->GetChild(i)->activeSelf()) << i;
  EXPECT_EQ(Run("ok"), "false");
  EXPECT_NE(Run("problem").find("objects[1] is not a live scene object"), std::string::npos) << Run("problem");
  EXPECT_EQ(group->objects().size(), 3u) << "a refused list changes nothing";

  // Showing A by index proves that the group still works with the three objects it had before the
  // refused list.
  state->DoString("group:SetObjectActive(0)", "show");
  EXPECT_TRUE(tabs->GetChild(0)->activeSelf());
  EXPECT_FALSE(tabs->GetChild(1)->activeSelf());
}

}  // namespace
}  // namespace vg::test
