// The plane camera from Lua: the controller and its settings asset, moves with callbacks, the two
// change callbacks, follow mode in its three forms, the limit polygon with its log line and a bad
// point refused by name, rays as tables; the field-of-view adaptor and the swirl path.
#include "ScriptingTest.h"

#include "engine/app/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/CameraController.h"
#include "worldrender/cameras/CameraHFovAdaptor.h"
#include "worldrender/cameras/CameraSettingData.h"
#include "worldrender/cameras/LensrigSwirlPath.h"

namespace vg::test {
namespace {

using worldrender::CameraController;
using worldrender::CameraSettingData;

// Shared scene for the plane camera tests. The nodes are found again by name from the scripts, so
// "PlaneCamera" and "EventSystem" must keep their names; the second one also serves as a node to
// follow.
class PlaneCameraBindingTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    worldrender::RegisterWorldRenderServices();
    engine::Ref<engine::Scenode> events = engine::Scenode::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("PlaneCamera");
    // From 40 up and 40 back, a pitch of 45 degrees aims the camera down at the origin, so its
    // forward ray meets the ground plane y = 0.
    node->SetPositionAndRotation({0, 40, -40}, engine::Quaternion::Euler(45, 0, 0));
    node->AddComponent<engine::Camera>();
    node->AddComponent<worldrender::CameraHFovAdaptor>();
    controller = node->AddComponent<CameraController>();
    // The two settings differ only in their begin length, which lets a test see which of them is
    // in use. Both allow distances from 10 to 100.
    for (float begin : {30.0f, 50.0f}) {
      engine::Ref<CameraSettingData> settings = engine::Object::Create<CameraSettingData>();
      settings->cameraMinLength = 10.0f;
      settings->cameraMaxLength = 100.0f;
      settings->cameraBeginLength = begin;
      controller->SettingOptions.push_back(settings);
    }
    // The controller gets its frames only after both settings are in its list.
    Frames(12);
  }

  // Points to the component on the scene node and does not own it. It lets a test compare the C++
  // side with what a script was told.
  CameraController* controller = nullptr;
};

// The callbacks append to a Lua list, so their order can be checked as well as the fact that they
// ran. The position callback only counts, because the number of moves is not fixed by the test.
TEST_F(PlaneCameraBindingTest, AScriptMovesTheCameraAndHearsItsCallbacks) {
  scripting::LuaState lua;
  lua.DoString(R"(
    plane = CameraController.Instance
    settings = plane.SettingData
    log = {}
    moves = 0
    plane:AddCameraPosChangeFunc(function() moves = moves + 1 end)
    plane:CameraRotationChangeFunc(function() log[#log + 1] = "turned" end)
    plane:setTransPosition({x = 10.5, y = 40, z = 3}, false, function() log[#log + 1] = "placed" end)
    placed = plane.Camera.node.position.x
    plane:RotateAroundWithCenter(0)
    plane:RotateAroundWithCenter(10)
    inRange = plane:CheckAndMoveToTargetDistance(5, false, false)
    distance = plane:GetCameraForwardToLandDistance()
  )", "moves");
  EXPECT_EQ(Eval(lua, "plane == Scenode.Find('PlaneCamera'):GetComponent('CameraController')"), "true");
  // The index counts from zero: 1 of 2 is the second setting, the one whose begin length is 50.
  EXPECT_EQ(Eval(lua, "plane.curSettingIndex .. ' of ' .. plane.SettingOptionCount"), "1 of 2");
  EXPECT_EQ(Eval(lua, "settings.cameraBeginLength"), "50.0");
  EXPECT_EQ(Eval(lua, "placed"), "10.5");
  // "placed" is logged before the rotations start, so with false as its second argument
  // setTransPosition has called back by then. The two rotation calls, by 0 and by 10, leave a
  // single "turned" between them.
  EXPECT_EQ(Eval(lua, "table.concat(log, ', ')"), "placed, turned");
  EXPECT_EQ(Eval(lua, "moves >= 1"), "true");
  // The requested distance of 5 lies below the minimum of 10. The call reports false, yet the
  // camera still moves and ends at the limit, which the measured distance of 10 confirms.
  EXPECT_EQ(Eval(lua, "inRange"), "false");
  EXPECT_EQ(Eval(lua, "math.abs(distance - 10) < 1e-3"), "true");
  EXPECT_EQ(Eval(lua, "plane.MoveType == CameraMoveType.Normal"), "true");

  // The settings asset from a script, stored and read back.
  lua.DoString(R"(
    settings.damp = 42
    settings.limitPosition = {{x = 0, y = 0}, {x = 0, y = 50}, {x = 50, y = 50}, {x = 50, y = 0}}
    saved = settings:Save()
    settings.damp = 1
    loaded = settings:Load()
  )", "settings");
  // damp is overwritten with 1 between Save and Load, so reading 42 again shows that Load brought
  // back the stored value and not merely left the field alone.
  EXPECT_EQ(Eval(lua, "tostring(saved) .. ' ' .. tostring(loaded) .. ' ' .. settings.damp"), "true true 42.0");
  // Lua lists count from 1, so limitPosition[2] is the second point, {0, 50}.
  EXPECT_EQ(Eval(lua, "#settings.limitPosition .. ' ' .. settings.limitPosition[2].y"), "4 50.0");
}

// Follow mode is entered with a point, with a node and with an empty string, one after another
// without leaving it in between. A single ExitFollowMode is then enough to return to Normal.
TEST_F(PlaneCameraBindingTest, FollowModeTheLimitPolygonAndRaysFromAScript) {
  scripting::LuaState lua;
  lua.DoString(R"(
    plane = CameraController.Instance
    plane:EnterFollowMode({x = 5, y = 0, z = 5}, "PLANE_FOLLOW_END")
    following = plane.MoveType == CameraMoveType.Follow
    plane:EnterFollowMode(Scenode.Find("EventSystem"), "PLANE_FOLLOW_END")
    plane:EnterFollowMode("")
    plane:ExitFollowMode()
    back = plane.MoveType == CameraMoveType.Normal
    plane:SetLimitPosition({{x = 0, y = 0}, {x = 0, y = 100}, {x = 100, y = 100}, {x = 100, y = 0}})
    plane:UpdateAndSaveLimitData()
    edge = plane:GetMarginLengthByIndex(1)
    rays = plane:GetCameraFourHornRay()
    forward = plane:GetCameraForwardRay()
    ground = plane:GetLandIntersectionByRay(forward)
  )", "follow");
  EXPECT_EQ(Eval(lua, "following and back"), "true");
  EXPECT_TRUE(logs->Contains("保存边界信息成功"));
  // The polygon is a square with sides of 100, so the expected length is the same whichever side
  // index 1 selects.
  EXPECT_EQ(Eval(lua, "edge"), "100.0");
  EXPECT_EQ(Eval(lua, "#plane.SettingData.limitPosition"), "4") << "stored into the settings";
  // One ray for each corner of the view. The camera looks down at a steep angle, so the first of
  // them has a negative y direction.
  EXPECT_EQ(Eval(lua, "#rays .. ' ' .. tostring(rays[1].direction.y < 0)"), "4 true");
  EXPECT_EQ(Eval(lua, "math.abs(ground.y) < 1e-4"), "true");

  // Eval takes an expression, so the statements are wrapped in a function that is called on the
  // spot. The pcall turns the raised error into a message that can be returned.
  const std::string refused = Eval(lua, R"((function()
    local ok, message = pcall(function() plane:SetLimitPosition({{x = 0, y = 0}, 7}) end)
    return message end)())");
  // The position in the message counts from 1 as Lua does: the number 7 is the second entry. The
  // text is searched for, not compared whole, so anything around it does not matter.
  EXPECT_NE(refused.find("SetLimitPosition: point 2 is not a point"), std::string::npos) << refused;
  // The first entry was a valid point, but it did not replace anything: the four points set
  // earlier are still there.
  EXPECT_EQ(controller->LimitPosition().size(), 4u) << "the list is refused whole";
}

// The path is only evaluated, so a bare node carrying the component is enough. The camera and its
// adaptor come from the fixture.
TEST_F(PlaneCameraBindingTest, TheAdaptorAndTheSwirlPathFromAScript) {
  engine::Ref<engine::Scenode> swirl = engine::Scenode::Create("Swirl");
  swirl->AddComponent<worldrender::LensrigSwirlPath>();
  scripting::LuaState lua;
  lua.DoString(R"(
    local node = Scenode.Find("PlaneCamera")
    adaptor = node:GetComponent("CameraHFovAdaptor")
    camera = node:GetComponent("Camera")
    before = string.format("%.1f", camera.fieldOfView)
    adaptor.horizontalFieldOfView = 60
    path = Scenode.Find("Swirl"):GetComponent("LensrigSwirlPath")
    path.maxDistance = 4
    atEnd = path:EvaluatePosition(1)
  )", "adaptor");
  EXPECT_EQ(Eval(lua, "before"), "30.0");
  Step();
  // A horizontal angle of 60 degrees on a 16:9 view gives a vertical angle of 2 * atan(tan(30) * 9
  // / 16), about 35.98 degrees, shown as 36.0. The Step before it gives the adaptor a frame in
  // which to apply the new value.
  EXPECT_EQ(Eval(lua, "string.format('%.1f', camera.fieldOfView)"), "36.0");
  EXPECT_EQ(Eval(lua, "atEnd.z .. ' ' .. atEnd.y"), "4.0 2.0");
}

}  // namespace
}  // namespace vg::test
