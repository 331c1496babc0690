// Every member of the gesture component and the route-line registry called from a script.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Shader.h"
#include "worldmap/core/MapGestureTestSupport.h"
#include "worldmap/lines/MapLineManager.h"

namespace vg::test {
namespace {

// The script leaves its findings in two lists. Each put appends one key=value entry to out, which
// is compared as a whole at the end, so a new put needs its entry at the same place in the
// expected text. The list done takes the name of each tween when its callback runs.
TEST_F(MapGestureTest, AScriptReachesEveryGestureAndLineMember) {
  map->SetLineMaterials({engine::Material::Create(engine::Shader::Find("Unlit/Texture"))});
  map->Init(500, 500);
  Step();
  scripting::LuaState& lua = *system->luaEnv();
  lua.Global().Set("map", map);
  // camera and lines are globals, not locals, because the later chunks use camera again.
  lua.DoString("camera = map.InteractableController lines = map.MapLineManager", "wiring");
  // The zoom calls build on each other. With a range of 12 to 50 and a default of 30, SetZoomMax
  // gives 50, RestZoom goes back to 30, SetCameraZoom(5) stops at 12 and SetCameraZoomNoClamp(8)
  // really gives 8. The three camera moves add up to 3: x + 1 and x + 2 are absolute, and the
  // delta adds 1 to the second. The heights 99 and 0 passed along are ignored, so y has moved by
  // 0.
  lua.DoString(R"(
    out = {}
    local function put(k, v) out[#out + 1] = k .. '=' .. tostring(v) end
    put('flags', tostring(camera.Dragging) .. tostring(camera.Pinching) .. tostring(camera.Moving) .. tostring(camera.InitCompleted))
    camera.ScrollSensitivity = 2; camera.DragSensitivity = 0.1; camera.PinchSensitivity = 0.5
    put('sens', camera.ScrollSensitivity .. ' ' .. string.format('%.1f %.1f', camera.DragSensitivity, camera.PinchSensitivity))
    camera.CameraZoomRange = {x = 12, y = 50}
    camera.DefaultCameraZoom = 30
    put('range', camera.CameraZoomRange.x .. ' ' .. camera.CameraZoomRange.y .. ' ' .. camera.DefaultCameraZoom)
    camera:SetZoomDefault()
    put('zoom', string.format('%.2f %.2f', camera.CurrentCameraZoom, camera:GetCurrentCameraZoom()))
    camera:SetZoomMax(); put('max', string.format('%.2f', camera:GetCurrentCameraZoom()))
    camera:RestZoom(); put('rest', string.format('%.2f', camera:GetCurrentCameraZoom()))
    camera:SetCameraZoom(5); put('clamped', string.format('%.2f', camera.CurrentCameraZoom))
    camera:SetCameraZoomNoClamp(8); put('free', string.format('%.2f', camera:GetCurrentCameraZoom()))
    camera:Zoom(4); put('scale', string.format('%.2f %.2f', camera.ScaleDistance, camera.CurrentCameraZoom))
    camera:SetMapPosition({x = 300, y = 0, z = 200}, true)
    local focus = camera:ScreenToMapPoint({x = 960, y = 540})
    put('focus', string.format('%.1f %.1f', focus.x, focus.z))
    local ground = camera:ScreenToWorldPoint({x = 960, y = 540})
    put('ground', string.format('%.1f', math.abs(ground.y)))
    local screen = camera:MapPosition2ScreenPoint(focus)
    put('screen', string.format('%.0f %.0f', screen.x, screen.y))
    local before = camera:GetCameraPosition()
    camera:Move({x = before.x + 1, y = 99, z = before.z})
    camera:SetCameraPos({x = before.x + 2, y = 0, z = before.z}, false)
    camera:SetCameraMoveDelta({x = 1, y = 0, z = 0})
    put('moved', string.format('%.1f %.1f', camera:GetCameraPosition().x - before.x, camera:GetCameraPosition().y - before.y))
    local inside = camera:CheckCameraPositionInMap({x = -500, y = before.y, z = before.z})
    put('edge', inside.x > -500)
    put('valid', tostring(camera:IsValidClickPoint({x = 10, y = 0, z = 10})) .. tostring(camera:IsValidClickPoint({x = -1, y = 0, z = 10})))
    camera:SetFarPlane(3000)
    put('line', MapInteractableController.GetValue(0, 1, 10, 3, 5))
    put('vertical', select(2, pcall(MapInteractableController.GetValue, 3, 1, 3, 2, 5)):match('x1 and x2 cannot be equal') ~= nil)
    done = {}
    camera:TweenPosition({x = 310, y = 0, z = 200}, 0.1, function() done[#done + 1] = 'pos' end)
    put('velocity', camera.Velocity.x .. ' ' .. tostring(camera.CurMoveDistance >= 0))

    lines.LineClickMultiple = 4
    local line = lines:CreateLine(7, 0.5, {x = 1, y = 1}, 1, 0.5)
    local again = lines:CreateLine(7, 2, {x = 1, y = 1}, 1, 0.5, 2)
    put('same', line == again)
    line:SetPositions({{x = 0, y = 0, z = 0}, {x = 10, y = 0, z = 0}})
    local hit, uid = lines:TryHitLine({x = 5, y = 0, z = 0.9})
    put('hit', tostring(hit) .. ' ' .. uid .. ' ' .. lines.LineClickMultiple)
    lines:UpdateLineSpeed(7, 2)
    lines:Update()
    lines:DeleteLine(7)
    hit, uid = lines:TryHitLine({x = 5, y = 0, z = 0})
    put('gone', tostring(hit) .. ' ' .. uid)
    lines:CreateLine(8, 0.5, {x = 1, y = 1}, 1, 0.5)
    lines:Release()
  )", "gestures");
  // The tween only advances with frames. Letting each one finish before the next chunk starts
  // another keeps the order in done fixed.
  for (int i = 0; i < 6; ++i) Step();
  lua.DoString(R"(
    camera:TweenZoom(20, 0.1, function() done[#done + 1] = 'zoom' end)
  )", "zoom");
  for (int i = 0; i < 6; ++i) Step();
  lua.DoString(R"(
    camera:TweenPosAndCameraZoom({x = 320, y = 0, z = 200}, 25, 0.1, function() done[#done + 1] = 'both' end)
  )", "both");
  for (int i = 0; i < 12; ++i) Step();
  // The tween is killed in the chunk that started it, before any frame could move the camera. Its
  // callback is nil, which must be accepted.
  lua.DoString("camera:TweenPosition({x = 330, y = 0, z = 200}, 1, nil) camera:KillCameraTween()", "kill");
  for (int i = 0; i < 3; ++i) Step();
  // Screen point (960, 540) is the centre of the 1920 x 1080 screen, so it meets the map at the
  // position just set, (300, 200), and converts back to the same pixel. GetValue(0, 1, 10, 3, 5)
  // reads the line from (0, 1) to (10, 3) at x = 5, which is 2. The point 0.9 beside the line is
  // hit with a click multiple of 4, and a deleted line gives false and -1. Lua prints a float with
  // its decimal point, so 2.0 and 7 also tell the number types apart.
  EXPECT_EQ(EvalText("table.concat(out, ';')"),
            "flags=falsefalsetruetrue;sens=2.0 0.1 0.5;range=12.0 50.0 30.0;zoom=30.00 30.00;max=50.00;"
            "rest=30.00;clamped=12.00;free=8.00;scale=12.00 12.00;focus=300.0 200.0;ground=0.0;screen=960 540;"
            "moved=3.0 0.0;edge=true;valid=truefalse;line=2.0;vertical=true;velocity=0.0 true;same=true;"
            "hit=true 7 4.0;gone=false -1");
  EXPECT_EQ(EvalText("table.concat(done, ' ')"), "pos zoom both");
  // The zoom is the 25 of the last finished tween; the killed one changed only the position.
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 25.0f);
  EXPECT_EQ(map->GetMapLineManager()->LineCount(), 0);
  EXPECT_EQ(cameraNode->position(), vcamNode->position()) << "the main camera follows the tweens";
}

TEST_F(MapGestureTest, AScriptDrivesTheMapCameraThroughTheMapSystem) {
  map->Init(500, 500);
  Step();
  engine::Ref<engine::Scenode> canvasNode = engine::Scenode::Create("Canvas");
  canvasNode->AddComponent<engine::RectTransform>();
  canvasNode->AddComponent<engine::Canvas>();
  auto* inside = engine::Scenode::Create("Inside", canvasNode.Get())->AddComponent<engine::RectTransform>();
  inside->SetSizeDelta({100, 100});
  auto* out = engine::Scenode::Create("Out", canvasNode.Get())->AddComponent<engine::RectTransform>();
  out->SetSizeDelta({100, 100});
  // The canvas reaches 960 to the right of its centre, and the element's right edge lies at 911 +
  // 50 = 961.
  out->SetAnchoredPosition({911, 0});  // one pixel past the right edge
  engine::Canvas::ForceUpdateCanvases();
  scripting::LuaState& lua = *system->luaEnv();
  lua.Global().Set("map", map);
  lua.Global().Set("inside", inside);
  // The script uses the name out for its result list, so the element gets another one.
  lua.Global().Set("outside", out);
  auto* vcam = controller->m_LensrigVirtualCamera.Get();
  // SetCameraZoomNoClamp(70) goes past the maximum of 50, while the reset and the default both
  // give 26. SetZoomMaxRange(10) is taken as it is, even below the minimum of 12, and is set to 60
  // again before the tweens run. The tile tween at the end is only started here and finishes in
  // the frames that follow.
  lua.DoString(R"(
    out = {}
    local function put(k, v) out[#out + 1] = k .. '=' .. tostring(v) end
    map:SetZoomRange({x = 12, y = 50})
    put('range', map:GetCameraZoomMin() .. ' ' .. map:GetCameraZoomMax() .. ' ' .. map:GetDefaultCameraZoom())
    map:SetCameraZoomMax(); put('max', string.format('%.2f', map:GetCurrentCameraZoom()))
    map:ResetCameraZoom(); put('reset', string.format('%.2f', map:GetCurrentCameraZoom()))
    map:SetCameraZoomNoClamp(70); put('free', string.format('%.2f', map:GetCurrentCameraZoom()))
    map:SetCameraZoomDefault(); put('default', string.format('%.2f', map:GetCurrentCameraZoom()))
    map:SetZoomMaxRange(10); put('maxRange', map:GetCameraZoomMax())
    map:SetZoomMaxRange(60)
    map:SetSensitivityParams(2, 0.05, 0.5, 300)
    local screen = map:MapPosition2ScreenPoint(500, 0, 500)
    put('screen', string.format('%.0f %.0f', screen.x, screen.y))
    put('motion', map:GetCameraVelocitySqr() .. ' ' .. tostring(map:GetCurMoveDistance() >= 0))
    done = {}
    map:Tween2TilePos(510, 500, 0.1, function() done[#done + 1] = 'tile' end, 2)
  )", "camera");
  EXPECT_EQ(vcam->m_Lens.FarClipPlane, 1000.0f);
  EXPECT_FLOAT_EQ(controller->DragSensitivity(), 0.05f);
  for (int i = 0; i < 6; ++i) Step();
  // The tween to tile 510 with 2 as its last argument ends at x 511, not at 510.
  EXPECT_NEAR(map->CurrentWorldPosition().x, 511.0f, 1e-2f);
  lua.DoString(R"(
    map:Tween2WorldPos({x = 500, y = 0, z = 500}, 0.1, function() done[#done + 1] = 'world' end)
  )", "world");
  for (int i = 0; i < 6; ++i) Step();
  lua.DoString(R"(
    map:TweenCameraZoom(20, 0.1, function() done[#done + 1] = 'zoom' end)
  )", "zoom");
  for (int i = 0; i < 6; ++i) Step();
  lua.DoString(R"(
    map:TweenPosAndZoom({x = 505, y = 0, z = 500}, 30, 0.1, function() done[#done + 1] = 'posZoom' end)
  )", "posZoom");
  for (int i = 0; i < 12; ++i) Step();
  // This brings the map back to x 500 and the zoom to 26, the values checked after the killed
  // tween.
  lua.DoString(R"(
    map:TweenCoordinationAndZoom(500, 500, 26, 0, 0.1, function() done[#done + 1] = 'coordZoom' end)
  )", "coordZoom");
  for (int i = 0; i < 12; ++i) Step();
  lua.DoString("map:Tween2WorldPos({x = 600, y = 0, z = 500}, 1, nil) map:KillCameraTween()", "kill");
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(EvalText("table.concat(out, ';')"),
            "range=12.0 50.0 26.0;max=50.00;reset=26.00;free=70.00;default=26.00;maxRange=10.0;screen=960 540;"
            "motion=0.0 true");
  EXPECT_EQ(EvalText("table.concat(done, ' ')"), "tile world zoom posZoom coordZoom");
  EXPECT_NEAR(map->CurrentWorldPosition().x, 500.0f, 1e-2f) << "the killed tween moved nothing";
  EXPECT_NEAR(controller->CurrentCameraZoom(), 26.0f, 1e-3f);

  // An element on screen moves nothing; one a pixel out moves the map by minDis.
  const engine::Vector3 before = Focus();
  lua.DoString("map:ClampUIInsideScreen(inside, 10, 2, 0.1)", "inside");
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_EQ(Focus(), before);
  // The shift is taken from the centre of the tile under the screen centre.
  const engine::Vector2Int tile = map->MapTilePosition();
  lua.DoString("map:ClampUIInsideScreen(outside, 10, 2, 0.1)", "outside");
  for (int i = 0; i < 6; ++i) Step();
  const engine::Vector3 shift = Focus() - engine::Vector3(tile.x + 0.5f, 0.0f, tile.y + 0.5f);
  // The length is measured over x and z together, because only the total distance has to be 2. The
  // map must move towards positive x, the side on which the element sticks out.
  EXPECT_NEAR(std::sqrt(shift.x * shift.x + shift.z * shift.z), 2.0f, 1e-2f);
  EXPECT_GT(shift.x, 0.0f);
}

}  // namespace
}  // namespace vg::test
