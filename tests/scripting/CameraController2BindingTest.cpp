// The home-base camera controller from Lua: the controller in charge, glides and jumps with
// Lua callbacks (run when the rig arrives; a Lua error in one is logged as a failed callback),
// zooms, the two camera events, the tuning forwarders and the queries, all reached from scripts
// over a real rig rendered by a brain.
#include "ScriptingTest.h"

#include "core/log/GLog.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/CameraController2.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSMoveInputProvider.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::test {
namespace {

using worldrender::CameraController2;
using worldrender::LensrigRTSFreeLook;
using worldrender::LensrigRTSTransposer;

// Runs CameraController2 from Lua and checks the outcome twice: in Lua globals filled by the
// scripts, and in the C++ fields of the rig and its transposer. SetUp builds the camera node with
// its brain, while MakeHome adds the rig and controller separately, so a test can look at the
// state before a controller exists. Within a test the chunks share one LuaState, so globals such
// as home and log carry over from one chunk to the next. Calls that act at once are checked right
// after the chunk; glides and tweens need Frames first.
class CameraController2BindingTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    worldrender::RegisterWorldRenderServices();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    // A pointer resting at a screen edge would scroll the look point: keep it in the middle.
    engine::Input::SetMousePosition({960, 540});
    // The third test looks this node up by name as its follow target, so the name here and in that
    // script must stay the same.
    engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Home Camera");
    cameraNode->AddComponent<engine::Camera>();
    // A cut of zero length leaves no blend between rigs, so the rendered pose is the live rig's
    // own.
    cameraNode->AddComponent<engine::LensrigBrain>()->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0};
  }
  // The rig node "LensrigFreeLook" with its controller and force-movable provider.
  void MakeHome() {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("LensrigFreeLook");
    // The raw pointers kept in rig and controller outlive the local Ref, so they rely on the scene
    // holding on to the node.
    rig = node->AddComponent<LensrigRTSFreeLook>();
    node->AddComponent<worldrender::LensrigRTSForceMovableProvider>();
    controller = node->AddComponent<CameraController2>();
    // The home pose the controller records: elevation 45, 40 units away.
    Transposer()->m_RollYAxis.Value = 45.0f;
    Transposer()->m_ZoomAxis.Value = 40.0f;
    // The first frame runs only after both axis values are written; stepping earlier would let the
    // controller start from the defaults.
    Step();
  }
  // Returns the first pipeline component that casts to the transposer, or null if there is none.
  // It reads rig, so MakeHome must have run.
  LensrigRTSTransposer* Transposer() {
    for (engine::LensrigComponentBase* component : rig->GetComponentPipeline()) {
      if (auto* found = dynamic_cast<LensrigRTSTransposer*>(component)) return found;
    }
    return nullptr;
  }

  // Both stay null until MakeHome runs.
  LensrigRTSFreeLook* rig = nullptr;
  CameraController2* controller = nullptr;
};

TEST_F(CameraController2BindingTest, AScriptGlidesJumpsAndZoomsWithCallbacksAndHearsTheCameraEvents) {
  scripting::LuaState lua;
  // The value is copied into a global now, because Instance stops being nil once MakeHome has
  // added the controller.
  lua.DoString("before = CameraController2.Instance", "none yet");
  EXPECT_EQ(Eval(lua, "before"), "nil");
  MakeHome();
  // The zoom starts inside the glide's callback, after the glide has written its log entry, so the
  // order of the two entries proves the chaining. Arrival is accepted within 0.1 units on the
  // ground plane, but the height must be exactly 0. The move listener has a name because
  // RemoveListener later needs the same function value.
  lua.DoString(R"(
    home = CameraController2.Instance
    log = {}
    moves, turns = 0, 0
    onMove = function() moves = moves + 1 end
    home.onTranslationChanged:AddListener(onMove)
    home.onRotationChanged:AddListener(function() turns = turns + 1 end)
    home:MoveTo({x = 12, y = 0, z = 34}, true, function()
      local at = home:GetCameraPostion()
      local dx, dz = at.x - 12, at.z - 34
      log[#log + 1] = "glide " .. tostring(at.y == 0 and math.sqrt(dx * dx + dz * dz) <= 0.1)
      home:ZoomTo(50, false, function() log[#log + 1] = "zoom " .. home:GetZoom() end)
    end)
  )", "glide");
  EXPECT_EQ(Eval(lua, "home == Scenode.Find('LensrigFreeLook'):GetComponent('CameraController2')"), "true");
  // Sixty frames must cover both the glide and the zoom that begins when it arrives.
  Frames(60);
  EXPECT_EQ(Eval(lua, "table.concat(log, ', ')"), "glide true, zoom 50.0");
  // Only a lower bound is checked, since the number of events depends on how many frames the
  // movement takes.
  EXPECT_EQ(Eval(lua, "moves > 0 and turns > 0"), "true");

  // A jump runs its callback within the call, then the pending move-and-zoom one.
  lua.DoString(R"(
    log = {}
    home:MoveAndZoomTo({x = 1, y = 0, z = 1}, 30, 0.5, function() log[#log + 1] = "move and zoom" end)
    home:MoveTo({x = 50, y = 0, z = 60}, false, function() log[#log + 1] = "jump" end)
    jumped = table.concat(log, ', ')
    home.onTranslationChanged:RemoveListener(onMove)
    movesBefore = moves
    home:MoveTo({x = 55, y = 0, z = 60}, false, nil)
  )", "jump");
  // The log was joined inside the same chunk, before any frame could run, so both callbacks must
  // have fired during the MoveTo call. The interrupted move still gets its callback, after the
  // jump's own.
  EXPECT_EQ(Eval(lua, "jumped"), "jump, move and zoom");
  EXPECT_EQ(Eval(lua, "moves == movesBefore"), "true") << "the listener was removed";
  // The second jump passed nil as its callback and must still move the look point from 50 to 55.
  EXPECT_FLOAT_EQ(rig->m_XAxis.Value, 55.0f);

  // The zoom-and-move, the pose and the tween forms.
  lua.DoString(R"(
    log = {}
    home:MoveTo({x = 20, y = 0, z = 20}, 70, function() log[#log + 1] = "moved to zoom" end)
  )", "move with zoom");
  Frames(60);
  EXPECT_EQ(Eval(lua, "table.concat(log, ', ')"), "moved to zoom");
  // A number as the second argument is a target zoom, where a boolean chooses between glide and
  // jump. The value is reached by gliding, hence the tolerance.
  EXPECT_NEAR(Transposer()->m_ZoomAxis.Value, 70.0f, 0.1f);
  // Without a callback this form takes effect within the call: roll X 15, roll Y 45 and zoom 60
  // are read back with no frame in between.
  lua.DoString("home:MoveTo({x = 3, y = 0, z = 4}, 15, 45, 60)", "pose");
  EXPECT_FLOAT_EQ(Transposer()->m_RollXAxis.Value, 15.0f);
  EXPECT_FLOAT_EQ(Transposer()->m_RollYAxis.Value, 45.0f);
  EXPECT_EQ(Eval(lua, "home:GetZoom()"), "60.0");
  // The numbers come in the same order as in the pose form, but the rig travels there over the
  // following frames.
  lua.DoString(R"(
    log = {}
    home:TweenTo({x = 8, y = 0, z = 9}, 30, 40, 55, function() log[#log + 1] = "tweened" end)
  )", "tween");
  Frames(60);
  EXPECT_EQ(Eval(lua, "table.concat(log, ', ')"), "tweened");
  EXPECT_NEAR(Transposer()->m_RollXAxis.Value, 30.0f, 0.1f);
  lua.DoString("home:SetInitPosition(false)", "home");
  // The tween aimed at rolls of 30 and 40, so a reading of 0.0 cannot be left over from it.
  EXPECT_EQ(Eval(lua, "home:GetCurrentRollY()"), "0.0");
  // std::to_string writes six decimals, so this exact comparison suits values such as 0 or 45 that
  // survive the rounding.
  EXPECT_EQ(Eval(lua, "home:GetInitRollX() == " + std::to_string(Transposer()->m_RollXAxis.Value)), "true");
}

TEST_F(CameraController2BindingTest, ALuaErrorInACallbackIsLoggedAsAFailedCallback) {
  MakeHome();
  scripting::LuaState lua;
  // The counter goes up before the error is raised, so it counts attempts, including failed ones.
  lua.DoString(R"(
    calls = 0
    CameraController2.Instance:MoveTo({x = 1, y = 0, z = 1}, false, function()
      calls = calls + 1
      error("no way home")
    end)
  )", "failing");
  EXPECT_EQ(Eval(lua, "calls"), "1");
  ASSERT_EQ(logs->Count("Move Recentering callback failed: "), 1) << testing::PrintToString(logs->Messages());
  EXPECT_EQ(logs->Count("no way home"), 1);
  // A callback still pending after its failure would run again in these frames and raise the count
  // to 2.
  Frames(3);
  EXPECT_EQ(Eval(lua, "calls"), "1") << "dropped after it failed";
}

TEST_F(CameraController2BindingTest, TheTuningForwardersAndQueriesReachTheRigFromAScript) {
  MakeHome();
  scripting::LuaState lua;
  // Order matters for the zoom limits: zoomRange is read while they are 15 and 90, then
  // SetZoomRange makes them 20 and 80, and the single setters leave 25 and 85. The rotation passed
  // to GetTargetPosition is a quaternion with x = sin 22.5° and w = cos 22.5°, a 45° turn about
  // the X axis.
  lua.DoString(R"(
    home = CameraController2.Instance
    home:SetZoomParams(40, 15, 90)
    zoomRange = home:GetZoomMinValue() .. ".." .. home:GetZoomMaxValue()
    home:SetZoomRange(20, 80); home:SetZoomMinValue(25); home:SetZoomMaxValue(85)
    home:EnableRotation(false)
    home:SetTransposerZoomAxisSpeed(3)
    home:SetTransposerZoomRecenteringTime(0.4)
    home:SetTransposerZoomDecalTime(0.25)
    home:SetTransposerMoveSpeed(2)
    home:SetTransposerMoveDecalTime(1.5)
    home:SetAxisRecenteringTime(0.3)
    ax, ay, az = home:GetAxisRecenteringTime()
    home:SetCameraBounds({{x = 0, y = 0}, {x = 0, y = 100}, {x = 100, y = 100}, {x = 100, y = 0}})
    home:SetMovable(false, true)
    home:StopCurrentZoomRecentering()
    home:ResetMovement()
    CameraController2.ForceMovable = true
    forced = CameraController2.IsPointerOverUIDraggable(true)
    free = home:GetHomeSceneCameraFreeLook() == home.vcam
    dragging = home:IsDragging()
    interacting = home:IsReceiveInteraction()
    target = home:GetTargetPosition({x = 0, y = 10, z = -10}, {x = 0.3826834, y = 0, z = 0, w = 0.9238795})
    recentering = home:GetTransposerZoomRecenteringTime()
    initRollY = home:GetInitRollY()
  )", "tuning");
  // A float 0.4 widened to a Lua number is not exactly 0.4, so it is compared as text with one
  // decimal.
  EXPECT_EQ(Eval(lua, "string.format('%.1f', recentering)"), "0.4");
  // In Lua, "a and b" yields b when a is true, so the answer "number" confirms both the equality
  // and the type.
  EXPECT_EQ(Eval(lua, "initRollY == home:GetInitRollY() and type(initRollY)"), "number");
  EXPECT_EQ(Eval(lua, "zoomRange"), "15.0..90.0");
  LensrigRTSTransposer* transposer = Transposer();
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.m_MinValue, 25.0f);
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.m_MaxValue, 85.0f);
  // EnableRotation(false) shows up as a top speed of zero on both rolls.
  EXPECT_FLOAT_EQ(transposer->m_RollXAxis.m_MaxSpeed, 0.0f);
  EXPECT_FLOAT_EQ(transposer->m_RollYAxis.m_MaxSpeed, 0.0f);
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.m_MaxSpeed, 3.0f);
  EXPECT_FLOAT_EQ(transposer->GetZoomRecenteringTime(), 0.4f);
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.m_DecelTime, 0.25f);
  EXPECT_FLOAT_EQ(rig->m_ZAxis.m_MaxSpeed, 2.0f);
  EXPECT_FLOAT_EQ(rig->m_XAxis.m_DecelTime, 1.5f);
  // One number was set and three are read back, one for each axis.
  EXPECT_EQ(Eval(lua, "string.format('%.1f %.1f %.1f', ax, ay, az)"), "0.3 0.3 0.3");
  EXPECT_EQ(rig->InputProvider().boundsPoints().size(), 4u);
  EXPECT_TRUE(CameraController2::ForceMovable());
  EXPECT_EQ(Eval(lua, "forced"), "false");
  EXPECT_EQ(Eval(lua, "free"), "true");
  EXPECT_EQ(Eval(lua, "dragging"), "false");
  EXPECT_EQ(Eval(lua, "interacting"), "false");
  // Looking down 45° from (0, 10, -10) the ray meets the ground at the origin.
  EXPECT_EQ(Eval(lua, "string.format('%.2f %.2f %.2f', target.x, target.y, target.z)"), "0.00 0.00 0.00");

  // A forced pose puts the rig there at once, its look point where that pose looks at the
  // ground; turning off the rolls' speeds and dropping every listener.
  lua.DoString(R"(
    home:ForceCameraPosition({x = 0, y = 10, z = -10}, {x = 0.3826834, y = 0, z = 0, w = 0.9238795})
    home:SetTransposerSpeedToZero()
    moved = 0
    home.onTranslationChanged:AddListener(function() moved = moved + 1 end)
    home.onTranslationChanged:RemoveAllListeners()
  )", "forced");
  EXPECT_NEAR(rig->node()->position().y, 10.0f, 1e-4f);
  EXPECT_NEAR(rig->node()->position().z, -10.0f, 1e-4f);
  // The look point is computed from the pose: 10 units up at 45° reaches 10 units forward, so z
  // goes from -10 to 0.
  EXPECT_NEAR(rig->m_XAxis.Value, 0.0f, 1e-3f);
  EXPECT_NEAR(rig->m_ZAxis.Value, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(transposer->m_RollXAxis.m_MaxSpeed, 0.0f);
  EXPECT_FLOAT_EQ(transposer->m_RollYAxis.m_MaxSpeed, 0.0f);
  // A jump raises the translation event, so a surviving listener would have counted it.
  lua.DoString("home:MoveTo({x = 30, y = 0, z = 30}, false, nil)", "jump");
  Frames(3);
  EXPECT_EQ(Eval(lua, "moved"), "0") << "no listener left";

  // The followed name is read before following is closed, and the rig is disabled last, once the
  // other calls are done.
  lua.DoString(R"(
    home:SetTransposerBackZoomAxisSpeed()
    home:SetTransposerSpeedToInitValue()
    home:SetMovable(true, false)
    home:FollowToTargetTrans(Scenode.Find("Home Camera"), true)
    followed = home.vcam.Follow.name
    home:CloseFollowToTargetTrans()
    home:SetLensrigIsEnable(false)
  )", "restore");
  // The zoom speed had been set to 3 and the roll speeds to 0; both return to 10.
  EXPECT_FLOAT_EQ(transposer->m_ZoomAxis.m_MaxSpeed, 10.0f);
  EXPECT_FLOAT_EQ(transposer->m_RollXAxis.m_MaxSpeed, 10.0f);
  EXPECT_EQ(Eval(lua, "followed"), "Home Camera");
  // The spelling must match the logged text exactly, or the count drops to 0.
  EXPECT_EQ(logs->Count("Cameara Follow Target"), 1);
  EXPECT_EQ(logs->Count("Cameara Stop Follow Target"), 1);
  EXPECT_FALSE(rig->enabled());
  EXPECT_FALSE(controller->brain()->enabled()) << "the brain that renders the rig too";
}

}  // namespace
}  // namespace vg::test
