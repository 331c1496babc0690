// HUD followers from Lua: a script sets every property of a follower and reads it back, places
// it through SetPositionWithFloat and a target, and reads Distance and HasChanged after the frame.
#include "scripting/ScriptingTest.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/UIFollow.h"
#include "ui/layout/UIFollowSorter.h"

namespace vg::test {
namespace {

class UiFollowBindingTest : public ScriptingTest {};

TEST_F(UiFollowBindingTest, AScriptReachesEveryMemberOfAFollower) {
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  // The tag makes this the camera a follower uses when none is set: the script reads "Main Camera"
  // before it assigns one. The other camera stays untagged.
  cameraNode->SetTag("MainCamera");
  cameraNode->SetPosition({0, 0, -10});
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  engine::Ref<engine::Scenode> otherCameraNode = engine::Scenode::Create("Other Camera");
  otherCameraNode->AddComponent<engine::Camera>();
  engine::Ref<engine::Scenode> hud = engine::Scenode::Create("Hud");
  hud->AddComponent<engine::RectTransform>();
  auto* canvas = hud->AddComponent<engine::Canvas>();
  hud->AddComponent<ui::UIFollowSorter>();
  engine::Ref<engine::Scenode> marker = engine::Scenode::Create("Marker", hud.Get());
  marker->AddComponent<engine::RectTransform>();
  auto* follow = marker->AddComponent<ui::UIFollow>();
  engine::Ref<engine::Scenode> target = engine::Scenode::Create("Tower");
  target->SetPosition({0, 0, 10});

  scripting::LuaState lua;
  // Results are kept in globals so that Eval can read them after the chunk has ended. The two
  // assignments of bad enum values sit in pcall because an error there would otherwise end the
  // script early.
  lua.DoString(R"(
    f = Scenode.Find("Marker"):GetComponent("UIFollow")
    modes = { UIFollow.UIFollowMode.Transform, UIFollow.UIFollowMode.Position }
    minest = UIFollow.MINEST_DISTANCE
    f:SetPositionWithFloat(1, 2, 3)
    afterFloat = f.Mode
    p = f.Position
    f.Position = { x = 4, y = 5, z = 6 }
    p2 = f.Position
    f.Target = Scenode.Find("Tower")
    afterTarget = f.Mode
    targetName = f.Target.name
    defaultCamera = f.Camera.node.name
    f.Camera = Scenode.Find("Other Camera"):GetComponent("Camera")
    setCamera = f.Camera.node.name
    f.Camera = Scenode.Find("Main Camera"):GetComponent("Camera")
    f.Mode = UIFollow.UIFollowMode.Transform
    f.Interval = 0.25
    f.ScaleByDistance = false
    f.ScaleWithTarget = false
    f.Scale = 3
    f.Offset = { x = 7, y = 8 }
    f.SortingOrder = 4
    f.CanvasSortingOrder = 9
    f.OverrideSorting = true
    f.ForceZero = true
    values = table.concat({ f.Interval, tostring(f.ScaleByDistance), tostring(f.ScaleWithTarget), f.Scale,
                            f.Offset.x, f.Offset.y, f.SortingOrder, f.CanvasSortingOrder,
                            tostring(f.OverrideSorting), tostring(f.ForceZero) }, " ")
    badMode = pcall(function() f.Mode = 7 end)
    sorter = Scenode.Find("Hud"):GetComponent("UIFollowSorter")
    axes = { UIFollowSorter.Axis.X, UIFollowSorter.Axis.Y, UIFollowSorter.Axis.Z }
    sorter.SortAxis = UIFollowSorter.Axis.Y
    badAxis = pcall(function() sorter.SortAxis = 3 end)
  )", "follow");
  EXPECT_EQ(Eval(lua, "modes[1] .. ' ' .. modes[2]"), "0 1");
  EXPECT_EQ(Eval(lua, "math.abs(minest - 0.0001) < 1e-9"), "true");
  // Placing by position switches the follower to Position (1); assigning a target later switches
  // it back to Transform (0).
  EXPECT_EQ(Eval(lua, "afterFloat"), "1");
  EXPECT_EQ(Eval(lua, "p.x .. ' ' .. p.y .. ' ' .. p.z"), "1.0 2.0 3.0");
  EXPECT_EQ(Eval(lua, "p2.z"), "6.0");
  EXPECT_EQ(Eval(lua, "afterTarget"), "0");
  EXPECT_EQ(Eval(lua, "targetName"), "Tower");
  EXPECT_EQ(Eval(lua, "defaultCamera"), "Main Camera");
  EXPECT_EQ(Eval(lua, "setCamera"), "Other Camera");
  // Lua writes a float with a fraction and an integer without, so "3.0" and "4" also show which
  // type each property hands to the script.
  EXPECT_EQ(Eval(lua, "values"), "0.25 false false 3.0 7.0 8.0 4 9 true true");
  EXPECT_EQ(Eval(lua, "badMode"), "false");
  EXPECT_EQ(Eval(lua, "axes[1] .. axes[2] .. axes[3]"), "012");
  // Still the Y set before the refused 3, so a bad value leaves the old one in place.
  EXPECT_EQ(Eval(lua, "sorter.SortAxis"), "1");
  EXPECT_EQ(Eval(lua, "badAxis"), "false");
  // The script set the other camera and then this one again, so the C++ side has to hold the last
  // assignment.
  EXPECT_EQ(follow->Camera(), camera);
  // The follower sits on a child node, yet its canvas settings reach the Hud's canvas. The 9 comes
  // from CanvasSortingOrder and not from SortingOrder, which was 4.
  EXPECT_TRUE(canvas->overrideSorting());
  EXPECT_EQ(canvas->sortingOrder(), 9);

  Step();
  // The camera stands at z = -10 and the tower at z = 10, hence 20.
  EXPECT_EQ(Eval(lua, "f.Distance"), "20.0");
  EXPECT_EQ(Eval(lua, "f.HasChanged"), "true");
  // ForceZero wins over the Offset of (7, 8) set by the script.
  EXPECT_EQ(follow->rectTransform()->anchoredPosition(), engine::Vector2(0, 0)) << "ForceZero";
  Step();
  // Nothing moved between the two frames, so the flag falls back to false.
  EXPECT_EQ(Eval(lua, "f.HasChanged"), "false");
}

}  // namespace
}  // namespace vg::test
