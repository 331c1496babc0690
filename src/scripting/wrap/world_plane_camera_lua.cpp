// Script-facing plane camera: the controller with its settings, moves, tweens, modes, two
// change callbacks and ground queries; its settings asset; the field-of-view adaptors; the swirl
// path. Rays travel as tables {origin = {x, y, z}, direction = {x, y, z}}.
//
//   local plane = CameraController.Instance
//   plane:TryRefreshSetting(0)
//   plane:AddCameraPosChangeFunc(function() print(plane.Camera) end)
//   plane:EnterFollowMode({x = 5, y = 0, z = 5}, "CLOSE_FOLLOW")
//   plane:SetLimitPosition({{x = 0, y = 0}, {x = 0, y = 100}, {x = 100, y = 100}, {x = 100, y = 0}})
//   plane:UpdateAndSaveLimitData()
//   plane.SettingData:Save()
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/log/Logger.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/wrap/LuaPointList.h"
#include "scripting/wrap/Wraps.h"
#include "worldrender/cameras/CameraController.h"
#include "worldrender/cameras/CameraHFovAdaptor.h"
#include "worldrender/cameras/CameraSettingData.h"
#include "worldrender/cameras/LensrigSwirlPath.h"

namespace vg::scripting {

namespace {

using engine::Ray;
using engine::Vector2;
using engine::Vector3;
using worldrender::CameraController;
using worldrender::CameraHFovAdaptor;
using worldrender::CameraHFovBaseAdaptor;
using worldrender::CameraMoveType;
using worldrender::CameraSettingData;
using worldrender::CameraSettingFields;
using worldrender::LensrigSwirlPath;
using worldrender::VirtualCameraHFovAdaptor;

// ---- the settings asset ----

template <auto Member>
auto GetSetting(const CameraSettingData* self) {
  // CameraSettingData has to be, or derive from, CameraSettingFields for this member pointer to
  // apply to it. The plain auto return type gives the binder a copy of the value and not a
  // reference into the asset.
  return self->*Member;
}
// The parameter type is worked out from the member itself, so one template serves the float, bool
// and vector settings and a changed field type needs no change here. The write touches only the
// asset in memory: this setter calls neither Save nor the controller's ApplySetting.
template <auto Member>
void SetSetting(CameraSettingData* self, std::decay_t<decltype(std::declval<CameraSettingFields>().*Member)> value) {
  self->*Member = value;
}

// ---- points and rays ----

LuaTable NewTable(lua_State* L) {
  // The reference is taken while the table is on top of the stack, and the pop then leaves the
  // stack as it was found. Callers can therefore use this in the middle of their own stack work
  // without adjusting their indexes.
  lua_newtable(L);
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

// Uses the same two keys that RayOf reads, so a ray a script got from GetCameraForwardRay can be
// handed straight back to GetLandIntersectionByRay. Renaming a key here means renaming it there
// too.
LuaTable RayTable(lua_State* L, const Ray& ray) {
  LuaTable table = NewTable(L);
  table.Set("origin", ray.origin());
  table.Set("direction", ray.direction());
  return table;
}

// Turns a script's table back into a Ray, or throws. There is no default for a missing part, so
// {origin = {x = 0, y = 10, z = 0}} alone is refused and not read as a ray with a zero direction.
Ray RayOf(const LuaTable& table) {
  // An unset table is refused first, because the Get calls below need a real one to read from.
  if (!table) throw LuaArgumentError("a ray must be a table {origin =, direction =}");
  const std::optional<Vector3> origin = table.Get<Vector3>("origin");
  const std::optional<Vector3> direction = table.Get<Vector3>("direction");
  if (!origin || !direction) throw LuaArgumentError("a ray needs an origin and a direction {x =, y =, z =}");
  return Ray(*origin, *direction);
}

// A limit polygon from a script, refused whole when longer than the settings file takes.
std::vector<Vector2> PointsOf(lua_State* L, const LuaTable& points, const char* what) {
  // The length is checked before ReadPointList runs, so an overlong list costs no conversion and
  // no partial polygon is built. The limit is cast to lua_Integer to keep the comparison signed on
  // both sides.
  const lua_Integer count = PointListLength(L, points);
  if (count > static_cast<lua_Integer>(worldrender::kCameraSettingMaxLimitPoints)) {
    // The label is the name the script used, "limitPosition" for the asset or "SetLimitPosition"
    // for the controller, so the message shows which of the two calls was refused.
    throw LuaArgumentError(std::string(what) + ": " + std::to_string(count) + " points is more than a limit polygon takes (" +
                           std::to_string(worldrender::kCameraSettingMaxLimitPoints) + ")");
  }
  return ReadPointList(L, points, std::string(what) + ":");
}

// Builds a fresh list of {x, y} values counted from 1, as Lua expects. An empty vector gives an
// empty table, not nil, so a script can take its length without a check.
LuaTable PointsTable(lua_State* L, const std::vector<Vector2>& points) {
  LuaTable table = NewTable(L);
  // The table goes on the stack once for the whole loop, and the single pop after the loop matches
  // this push.
  table.Push(L);
  for (std::size_t i = 0; i < points.size(); ++i) {
    LuaType<Vector2>::Push(L, points[i]);
    // The point is on top and the table just under it, hence -2. lua_rawseti pops the point, which
    // brings the table back to the top for the next round. points[0] lands at key 1 and points[3]
    // at key 4.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_pop(L, 1);
  return table;
}

// Each read converts the polygon again, so a script that changes an element of the returned table
// changes only its own copy. To alter the asset it must assign the whole list back to
// limitPosition.
LuaTable SettingLimitPosition(lua_State* L, const CameraSettingData* self) { return PointsTable(L, self->limitPosition); }
void SetSettingLimitPosition(CameraSettingData* self, lua_State* L, LuaTable points) {
  // PointsOf may throw, and it runs before the assignment, so a refused list leaves the earlier
  // polygon in place.
  self->limitPosition = PointsOf(L, points, "limitPosition");
}

// ---- the controller ----

CameraController::Callback Completion(LuaFunction<void()> fn) {
  // An unset function becomes an empty Callback instead of a lambda around something that cannot
  // be called. The controller can then tell that no completion was asked for.
  if (!fn) return {};
  // The lambda takes the Lua function over by move, so the script's function stays referenced for
  // as long as the controller keeps the callback, for example until a tween ends.
  return [fn = std::move(fn)] { fn(); };
}

CameraController* Instance() { return CameraController::Instance(); }

CameraSettingData* SettingData(const CameraController* self) { return self->SettingData(); }
int CurSettingIndex(const CameraController* self) { return self->curSettingIndex(); }
// Valid indexes for GetSettingOption run from 0 to this count minus 1, unlike the Lua lists
// returned elsewhere in these bindings, which start at 1.
int SettingOptionCount(const CameraController* self) { return static_cast<int>(self->SettingOptions.size()); }
CameraSettingData* GetSettingOption(const CameraController* self, int index) {
  // An index out of range gives a null result and not an error. With three options, 0 to 2 are
  // valid while -1 and 3 return null. The negative test must come before the cast to size_t, which
  // would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(self->SettingOptions.size())) return nullptr;
  return self->SettingOptions[static_cast<std::size_t>(index)].Get();
}
void AddSettingOption(CameraController* self, CameraSettingData* setting) {
  // Refusing null here means a script cannot put an empty entry in the list. The message says
  // argument 2 because self counts as the first when a script calls with a colon.
  if (setting == nullptr) throw LuaArgumentError("bad argument #2 (CameraSettingData expected)");
  // The new setting goes to the end, so its index is the count from before the call: with two
  // options present it becomes number 2. Adding does not select it; a script does that separately.
  self->SettingOptions.emplace_back(setting);
}

// This wrapper and the next two exist because a script function must pass through Completion
// before the controller can take it as a callback. The other arguments go on unchanged.
void SetTransPosition(CameraController* self, Vector3 pos, bool isAnim, LuaFunction<void()> callback) {
  self->setTransPosition(pos, isAnim, Completion(std::move(callback)));
}
void MoveToTargetPos(CameraController* self, Vector3 pos, bool isAnim, LuaFunction<void()> callback) {
  self->MoveToTargetPos(pos, isAnim, Completion(std::move(callback)));
}
void TweenToLength(CameraController* self, float length, float duration, LuaFunction<void()> callback) {
  self->TweenToLength(length, duration, Completion(std::move(callback)));
}
void ZoomCamera(CameraController* self, float offset, float speed, Vector2 inputPosition) {
  self->ZoomCamera(offset, speed, inputPosition);
}

// One of three functions bound under the single script name EnterFollowMode. They differ in their
// first argument: a point here, a node in FollowNode, and just the event name in FollowInPlace. A
// further overload needs an argument list that can be told apart from these.
void FollowPoint(CameraController* self, Vector3 targetPos, std::string exitEventName) {
  self->EnterFollowMode(targetPos, exitEventName);
}
void FollowNode(CameraController* self, engine::Scenode* target, std::string exitEventName) {
  // The point overload shares the script name, so the message names both kinds of argument that
  // would have been accepted.
  if (target == nullptr) throw LuaArgumentError("bad argument #2 (a node or a point expected)");
  self->EnterFollowMode(target, exitEventName);
}
void FollowInPlace(CameraController* self, std::string exitEventName) { self->EnterFollowMode(exitEventName); }
int MoveType(const CameraController* self) { return static_cast<int>(self->MoveType()); }

// Only the addresses of these two tags are used, never their value. Being separate objects they
// have different addresses, so one Lua function registered for both position and rotation changes
// gets two different keys.
const char kPosTag = 0;
const char kRotationTag = 0;

// A callback from a script; `replace` drops the ones before it.
void Listen(CameraController* self, lua_State* L, LuaFunction<void()> fn, bool rotation, bool replace) {
  // The check comes before the key is built, since the key is made from the same argument and
  // needs a real function there.
  if (!fn) throw LuaArgumentError("bad argument #2 (function expected)");
  // Index 2 is the function's place on the Lua stack, self being at 1. Every binding that calls
  // Listen must therefore keep the function as its first argument after self.
  engine::DelegateKey key = LuaHandlerKey(L, 2, rotation ? &kRotationTag : &kPosTag);
  // Mixes the controller's instance id into the key, so the same function added to two controllers
  // counts as two handlers. The multiplier is odd, so different ids give different 64-bit
  // products; an id of 0 would leave the word as it was.
  key.words[2] ^= static_cast<std::uintptr_t>(self->GetInstanceID()) * 0x9E3779B97F4A7C15ull;
  auto handler = MakeLuaHandler<>(std::move(fn), key);
  if (rotation) {
    // Both calls receive the same keyed handler; replace only chooses between the controller's
    // setting and adding functions.
    replace ? self->CameraRotationChangeFunc(handler) : self->AddCameraRotationChangeFunc(handler);
  } else {
    replace ? self->CameraPosChangeFunc(handler) : self->AddCameraPosChangeFunc(handler);
  }
}
// Despite its name, CameraPosChangeFunc is a method that scripts call with a function, not a
// property. After AddCameraPosChangeFunc(f), a call to CameraPosChangeFunc(g) leaves g alone in
// the list.
void SetPosChangeFunc(CameraController* self, lua_State* L, LuaFunction<void()> fn) { Listen(self, L, std::move(fn), false, true); }
void SetRotationChangeFunc(CameraController* self, lua_State* L, LuaFunction<void()> fn) {
  Listen(self, L, std::move(fn), true, true);
}
// The adding form keeps earlier callbacks, so independent scripts can each listen without removing
// one another's.
void AddPosChangeFunc(CameraController* self, lua_State* L, LuaFunction<void()> fn) { Listen(self, L, std::move(fn), false, false); }
void AddRotationChangeFunc(CameraController* self, lua_State* L, LuaFunction<void()> fn) {
  Listen(self, L, std::move(fn), true, false);
}

engine::Camera* CameraOf(CameraController* self) { return self->Camera(); }
Vector3 MoveStartLandPosition(const CameraController* self) { return self->MoveStartLandPosition(); }
Vector3 CurrLandPosition(const CameraController* self) { return self->CurrLandPosition(); }
bool CameraIsMove(const CameraController* self) { return self->CameraIsMove(); }
bool CameraIsSlideing(const CameraController* self) { return self->CameraIsSlideing(); }
bool IsMoved(const CameraController* self) { return self->IsMoved(); }
bool IsCanMove(const CameraController* self) { return self->IsCanMove(); }
// Scripts learn only whether an input module is present; the module itself is not handed to them.
bool HasInputModule(CameraController* self) { return self->InputModule() != nullptr; }
LuaTable FourHornRays(CameraController* self, lua_State* L) {
  LuaTable table = NewTable(L);
  // The rays are kept in the order the controller returns them, so rays[0] becomes entry 1 and a
  // script can rely on position to tell the corners apart.
  const std::vector<Ray> rays = self->GetCameraFourHornRay();
  for (std::size_t i = 0; i < rays.size(); ++i) {
    // Each round pushes the outer table, then the ray's table, stores it, and pops the outer one
    // again. The stack is level between rounds, and RayTable, which uses the stack itself, leaves
    // it level too.
    table.Push(L);
    RayTable(L, rays[i]).Push(L);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    lua_pop(L, 1);
  }
  return table;
}
LuaTable ForwardRay(CameraController* self, lua_State* L) { return RayTable(L, self->GetCameraForwardRay()); }
// RayOf checks the table first, so a malformed ray raises an error before the controller is asked
// anything.
Vector3 LandIntersection(const CameraController* self, LuaTable ray) { return self->GetLandIntersectionByRay(RayOf(ray)); }
LuaTable RegistInitQuaternion(const CameraController* self, lua_State* L) {
  // The quaternion goes out as a plain table with x, y, z and w. It is a snapshot, so writing to
  // those fields does not turn the camera.
  const engine::Quaternion q = self->getRegistInitQuaternion();
  LuaTable table = NewTable(L);
  table.Set("x", q.x);
  table.Set("y", q.y);
  table.Set("z", q.z);
  table.Set("w", q.w);
  return table;
}
// Gives the script a new table on each call. Changes to it have no effect until the list is passed
// to SetLimitPosition.
LuaTable LimitPosition(const CameraController* self, lua_State* L) { return PointsTable(L, self->LimitPosition()); }
void SetLimitPosition(CameraController* self, lua_State* L, LuaTable points) {
  // The whole list is converted and checked before the controller is called, so a list that is too
  // long leaves the current limits standing.
  self->SetLimitPosition(PointsOf(L, points, "SetLimitPosition"));
}

// ---- the adaptors ----

float HorizontalFov(const CameraHFovBaseAdaptor* self) { return self->horizontalFieldOfView(); }
// The field-of-view wrappers take the base adaptor, so this one set serves both derived adaptors.
// Values are passed on as given.
void SetHorizontalFov(CameraHFovBaseAdaptor* self, float value) { self->SetHorizontalFieldOfView(value); }
float MinFov(const CameraHFovBaseAdaptor* self) { return self->minFieldOfView(); }
void SetMinFov(CameraHFovBaseAdaptor* self, float value) { self->SetMinFieldOfView(value); }
float MaxFov(const CameraHFovBaseAdaptor* self) { return self->maxFieldOfView(); }
void SetMaxFov(CameraHFovBaseAdaptor* self, float value) { self->SetMaxFieldOfView(value); }

}  // namespace

// Registers the types under the names scripts use. Those strings are a contract: changing one
// breaks scripts at run time, with nothing reported when this code is compiled. The base adaptor
// is bound ahead of the two classes that name it as their parent.
void BindWorldPlaneCameraTypes() {
  BindEnum<CameraMoveType>("CameraMoveType", {{"Normal", CameraMoveType::Normal},
                                              {"ScreenMarginDrag", CameraMoveType::ScreenMarginDrag},
                                              {"Follow", CameraMoveType::Follow}});
  // Most settings go through the GetSetting and SetSetting templates. limitPosition has its own
  // pair because a list needs table conversion and a length check. The names repeat the C++ fields
  // exactly, including the spelling of maxAnglar and the capital in ZoomSpeedTouch.
  BindClass<CameraSettingData, engine::Object>("CameraSettingData")
      .Property<&GetSetting<&CameraSettingFields::planePosition>, &SetSetting<&CameraSettingFields::planePosition>>(
          "planePosition")
      .Property<&GetSetting<&CameraSettingFields::cameraMaxLength>, &SetSetting<&CameraSettingFields::cameraMaxLength>>(
          "cameraMaxLength")
      .Property<&GetSetting<&CameraSettingFields::cameraMinLength>, &SetSetting<&CameraSettingFields::cameraMinLength>>(
          "cameraMinLength")
      .Property<&GetSetting<&CameraSettingFields::cameraBeginLength>,
                &SetSetting<&CameraSettingFields::cameraBeginLength>>("cameraBeginLength")
      .Property<&GetSetting<&CameraSettingFields::zoomSpeedMouse>, &SetSetting<&CameraSettingFields::zoomSpeedMouse>>(
          "zoomSpeedMouse")
      .Property<&GetSetting<&CameraSettingFields::ZoomSpeedTouch>, &SetSetting<&CameraSettingFields::ZoomSpeedTouch>>(
          "ZoomSpeedTouch")
      .Property<&SettingLimitPosition, &SetSettingLimitPosition>("limitPosition")
      .Property<&GetSetting<&CameraSettingFields::damp>, &SetSetting<&CameraSettingFields::damp>>("damp")
      .Property<&GetSetting<&CameraSettingFields::maxAnglar>, &SetSetting<&CameraSettingFields::maxAnglar>>("maxAnglar")
      .Property<&GetSetting<&CameraSettingFields::minAnglar>, &SetSetting<&CameraSettingFields::minAnglar>>("minAnglar")
      .Property<&GetSetting<&CameraSettingFields::ZoomIsCameraCenter>,
                &SetSetting<&CameraSettingFields::ZoomIsCameraCenter>>("ZoomIsCameraCenter")
      .Property<&GetSetting<&CameraSettingFields::CameraBeginRotationDistance>,
                &SetSetting<&CameraSettingFields::CameraBeginRotationDistance>>("CameraBeginRotationDistance")
      .Method<&CameraSettingData::Save>("Save")
      .Method<&CameraSettingData::Load>("Load");
  // A property given one accessor is read-only, so scripts change settings through the object
  // SettingData returns and cannot swap that object. IsMoved is read without a call while
  // GetCameraIsMoved needs one. Spellings such as GetMouseInputPoistion and CameraIsSlideing are
  // what scripts must write.
  BindClass<CameraController, engine::Behaviour>("CameraController")
      .StaticProperty<&Instance>("Instance")
      .StaticProperty<&CameraController::Enabled, &CameraController::SetEnabled>("Enabled")
      .Property<&SettingData>("SettingData")
      .Property<&CurSettingIndex>("curSettingIndex")
      .Property<&SettingOptionCount>("SettingOptionCount")
      .Method<&GetSettingOption>("GetSettingOption")
      .Method<&AddSettingOption>("AddSettingOption")
      .Field<&CameraController::ScreenMarginValue>("ScreenMarginValue")
      .Field<&CameraController::ScreenSpeedValue>("ScreenSpeedValue")
      .Field<&CameraController::initVector>("initVector")
      .Field<&CameraController::initRotation>("initRotation")
      .Method<&CameraController::TryRefreshSetting>("TryRefreshSetting")
      .Method<&CameraController::ApplySetting>("ApplySetting")
      .Method<&CameraController::UpdateRay>("UpdateRay")
      .Method<&CameraController::UpdateAndSaveLimitData>("UpdateAndSaveLimitData")
      .Method<&SetTransPosition>("setTransPosition")
      .Method<&CameraController::SetInitPosition>("SetInitPosition")
      .Method<&MoveToTargetPos>("MoveToTargetPos")
      .Method<&CameraController::MoveCameraToTargetLength>("MoveCameraToTargetLength")
      .Method<&CameraController::CheckAndMoveToTargetDistance>("CheckAndMoveToTargetDistance")
      .Method<&CameraController::RotateCamera>("RotateCamera")
      .Method<&ZoomCamera>("ZoomCamera")
      .Method<&CameraController::RotateAroundWithCenter>("RotateAroundWithCenter")
      .Method<&CameraController::RotateAround>("RotateAround")
      .Method<&CameraController::TweenToTargetAndLength>("TweenToTargetAndLength")
      .Method<&CameraController::TweenToTarget>("TweenToTarget")
      .Method<&CameraController::TweenToTargetPosAndRotationInitRotation>("TweenToTargetPosAndRotationInitRotation")
      .Method<&CameraController::TweenToTargetPosAndRotation>("TweenToTargetPosAndRotation")
      .Method<&TweenToLength>("TweenToLength")
      .Method<&CameraController::TweenBack>("TweenBack")
      .Method<&CameraController::ResetCameraHeight>("ResetCameraHeight")
      .Method<&CameraController::StopTween>("StopTween")
      .Method<&CameraController::BeforeMove>("BeforeMove")
      .Method<&CameraController::ResetCameraSpeed>("ResetCameraSpeed")
      .Method<&FollowPoint, &FollowNode, &FollowInPlace>("EnterFollowMode")
      .Method<&CameraController::ExitFollowMode>("ExitFollowMode")
      .Method<&CameraController::SetCameraNormalType>("SetCameraNormalType")
      .Method<&CameraController::SetCameraScreenMarginDragType>("SetCameraScreenMarginDragType")
      .Property<&MoveType>("MoveType")
      .Method<&CameraController::SetRotateAroundIsEnable>("SetRotateAroundIsEnable")
      .Method<&SetPosChangeFunc>("CameraPosChangeFunc")
      .Method<&SetRotationChangeFunc>("CameraRotationChangeFunc")
      .Method<&AddPosChangeFunc>("AddCameraPosChangeFunc")
      .Method<&AddRotationChangeFunc>("AddCameraRotationChangeFunc")
      .Property<&CameraOf>("Camera")
      .Property<&MoveStartLandPosition>("MoveStartLandPosition")
      .Property<&CurrLandPosition>("CurrLandPosition")
      .Property<&CameraIsMove>("CameraIsMove")
      .Property<&CameraIsSlideing>("CameraIsSlideing")
      .Property<&IsMoved>("IsMoved")
      .Method<&CameraController::GetCameraIsMoved>("GetCameraIsMoved")
      .Property<&IsCanMove>("IsCanMove")
      .Property<&HasInputModule>("HasInputModule")
      .Method<&RegistInitQuaternion>("getRegistInitQuaternion")
      .Method<&CameraController::GetMarginLengthByIndex>("GetMarginLengthByIndex")
      .Method<&CameraController::CheckCameraZoomDistance>("CheckCameraZoomDistance")
      .Method<&FourHornRays>("GetCameraFourHornRay")
      .Method<&CameraController::GetMouseInputPoistion>("GetMouseInputPoistion")
      .Method<&CameraController::ScreenPositionToPlanePosition>("ScreenPositionToPlanePosition")
      .Method<&LandIntersection>("GetLandIntersectionByRay")
      .Method<&CameraController::GetCameraForwardToLandDistance>("GetCameraForwardToLandDistance")
      .Method<&ForwardRay>("GetCameraForwardRay")
      .Method<&CameraController::GetCurrLandAngle>("GetCurrLandAngle")
      .Method<&LimitPosition>("GetLimitPosition")
      .Method<&SetLimitPosition>("SetLimitPosition");
  BindClass<CameraHFovBaseAdaptor, engine::Behaviour>("CameraHFovBaseAdaptor")
      .Property<&HorizontalFov, &SetHorizontalFov>("horizontalFieldOfView")
      .Property<&MinFov, &SetMinFov>("minFieldOfView")
      .Property<&MaxFov, &SetMaxFov>("maxFieldOfView")
      .Method<&CameraHFovBaseAdaptor::SetDirty>("SetDirty")
      .Method<&CameraHFovBaseAdaptor::OnResolutionChanged>("OnResolutionChanged");
  // This adaptor and the next add no members of their own; scripts reach the shared properties,
  // SetDirty and OnResolutionChanged through the base class bound above.
  BindClass<CameraHFovAdaptor, CameraHFovBaseAdaptor>("CameraHFovAdaptor");
  BindClass<VirtualCameraHFovAdaptor, CameraHFovBaseAdaptor>("VirtualCameraHFovAdaptor");
  // The distances, heights and reverse flag are bound as plain fields, so a script's write goes
  // straight into the member with no setter in between.
  BindClass<LensrigSwirlPath, engine::Behaviour>("LensrigSwirlPath")
      .Field<&LensrigSwirlPath::reverse>("reverse")
      .Field<&LensrigSwirlPath::minDistance>("minDistance")
      .Field<&LensrigSwirlPath::maxDistance>("maxDistance")
      .Field<&LensrigSwirlPath::minHeight>("minHeight")
      .Field<&LensrigSwirlPath::maxHeight>("maxHeight")
      .Method<&LensrigSwirlPath::EvaluatePosition>("EvaluatePosition");
}

}  // namespace vg::scripting
