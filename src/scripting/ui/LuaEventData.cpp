#include "scripting/ui/LuaEventData.h"

#include <cstring>
#include <new>
#include <string_view>

#include "engine/scene/Scenode.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/StackGuard.h"
#include "engine/ui/PinchEvents.h"

namespace vg::scripting {

namespace {
using Slot = ScopedLuaEventData::Slot;
constexpr const char* kMetatableName = "vg.EventData";

std::shared_ptr<Slot>* ToSlot(lua_State* L, int index) {
  return static_cast<std::shared_ptr<Slot>*>(luaL_testudata(L, index, kMetatableName));
}

engine::BaseEventData& LiveData(lua_State* L, int index) {
  std::shared_ptr<Slot>* slot = ToSlot(L, index);
  if (slot == nullptr) ThrowArgumentError(L, index, "event data");
  // A record reached through another one (a pinch's fingers) lives as long as that one's event.
  if (*slot == nullptr || (*slot)->data == nullptr || ((*slot)->owner && (*slot)->owner->data == nullptr)) {
    throw LuaArgumentError("event data is no longer valid: its event has been delivered");
  }
  return *(*slot)->data;
}

void PushVector(lua_State* L, const engine::Vector2& v) {
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, v.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, v.y);
  lua_setfield(L, -2, "y");
}

void PushMetatable(lua_State* L);

// A handle to `data` that is valid while the handle at index 1 is.
void PushNested(lua_State* L, engine::BaseEventData* data) {
  if (data == nullptr) {
    lua_pushnil(L);
    return;
  }
  const std::shared_ptr<Slot>& parent = *ToSlot(L, 1);
  auto slot = std::make_shared<Slot>(Slot{data, parent->owner ? parent->owner : parent});
  void* memory = lua_newuserdatauv(L, sizeof(std::shared_ptr<Slot>), 0);
  new (memory) std::shared_ptr<Slot>(std::move(slot));
  PushMetatable(L);
  lua_setmetatable(L, -2);
}

int Use(lua_State* L) {
  LiveData(L, 1).Use();
  return 0;
}

bool PushPointerMember(lua_State* L, const engine::PointerEventData& d, std::string_view key) {
  if (key == "pointerId") PushValue(L, d.pointerId);
  else if (key == "position") PushVector(L, d.position);
  else if (key == "delta") PushVector(L, d.delta);
  else if (key == "pressPosition") PushVector(L, d.pressPosition);
  else if (key == "scrollDelta") PushVector(L, d.scrollDelta);
  else if (key == "button") PushValue(L, d.button);
  else if (key == "clickCount") PushValue(L, d.clickCount);
  else if (key == "clickTime") PushValue(L, d.clickTime);
  else if (key == "dragging") PushValue(L, d.dragging);
  else if (key == "pointerPress") PushObject(L, d.pointerPress.Get());
  else if (key == "pointerEnter") PushObject(L, d.pointerEnter.Get());
  else if (const auto* touch = dynamic_cast<const engine::TouchEventData*>(&d)) {
    if (key == "pinching") PushValue(L, touch->pinching);
    else if (key == "pointerPinch") PushObject(L, touch->pointerPinch.Get());
    else return false;
  } else {
    return false;
  }
  return true;
}

bool PushPinchMember(lua_State* L, const engine::PinchEventData& pinch, std::string_view key) {
  if (key == "touches") {
    lua_createtable(L, static_cast<int>(pinch.touches.size()), 0);
    for (std::size_t i = 0; i < pinch.touches.size(); ++i) {
      PushNested(L, pinch.touches[i]);
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
  } else if (key == "pointerPinch") PushObject(L, pinch.pointerPinch.Get());
  else if (key == "pinchStart") PushNested(L, pinch.pinchStart);
  else if (key == "pinchEnd") PushNested(L, pinch.pinchEnd);
  else if (key == "lastPinchDelta") PushVector(L, pinch.lastPinchDelta);
  else if (key == "pinchDelta") PushVector(L, pinch.pinchDelta);
  else if (key == "position") PushVector(L, pinch.position());
  else if (key == "pressPosition") PushVector(L, pinch.pressPosition());
  else if (key == "pinching") PushValue(L, pinch.pinching());
  else return false;
  return true;
}

engine::TouchEventData* CheckTouch(lua_State* L, int index) {
  engine::BaseEventData* data = CheckLuaEventData(L, index);
  if (data == nullptr) return nullptr;
  if (auto* touch = dynamic_cast<engine::TouchEventData*>(data)) return touch;
  throw LuaArgumentError("bad argument #3 (touch event data expected)");
}

// __newindex: (data, key, value). Only the pinch members are writable.
int NewIndex(lua_State* L) {
  engine::BaseEventData& data = LiveData(L, 1);
  const std::string_view key = lua_type(L, 2) == LUA_TSTRING ? LuaType<std::string_view>::Check(L, 2) : "";
  if (auto* touch = dynamic_cast<engine::TouchEventData*>(&data)) {
    if (key == "pinching") {
      touch->pinching = lua_toboolean(L, 3) != 0;
      return 0;
    }
    if (key == "pointerPinch") {
      touch->pointerPinch = engine::Ref<engine::Scenode>(LuaType<engine::Scenode*>::Check(L, 3));
      return 0;
    }
  } else if (auto* pinch = dynamic_cast<engine::PinchEventData*>(&data)) {
    if (key == "pointerPinch") {
      pinch->pointerPinch = engine::Ref<engine::Scenode>(LuaType<engine::Scenode*>::Check(L, 3));
      return 0;
    }
    if (key == "pinchStart" || key == "pinchEnd") {
      (key == "pinchStart" ? pinch->pinchStart : pinch->pinchEnd) = CheckTouch(L, 3);
      return 0;
    }
    if (key == "lastPinchDelta" || key == "pinchDelta") {
      (key == "pinchDelta" ? pinch->pinchDelta : pinch->lastPinchDelta) = LuaType<engine::Vector2>::Check(L, 3);
      return 0;
    }
    if (key == "pinching") {
      pinch->SetPinching(lua_toboolean(L, 3) != 0);
      return 0;
    }
  }
  return luaL_error(L, "event data member '%s' is read-only or unknown", lua_tostring(L, 2));
}

bool PushKindMember(lua_State* L, engine::BaseEventData& data, std::string_view key) {
  if (const auto* pointer = dynamic_cast<const engine::PointerEventData*>(&data)) {
    return PushPointerMember(L, *pointer, key);
  }
  if (const auto* axis = dynamic_cast<const engine::AxisEventData*>(&data)) {
    if (key == "moveVector") PushVector(L, axis->moveVector);
    else if (key == "moveDir") PushValue(L, axis->moveDir);
    else return false;
    return true;
  }
  if (const auto* pinch = dynamic_cast<const engine::PinchEventData*>(&data)) return PushPinchMember(L, *pinch, key);
  return false;
}

// __index: (data, key). Unknown keys give nil, as for any Lua object.
int Index(lua_State* L) {
  engine::BaseEventData& data = LiveData(L, 1);
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  const std::string_view key = LuaType<std::string_view>::Check(L, 2);
  if (key == "used") PushValue(L, data.used());
  else if (key == "Use") PushBoundFunction(L, &Protect<&Use>, "EventData.Use");
  else if (key == "selectedObject") PushObject(L, data.selectedObject());
  else if (!PushKindMember(L, data, key)) lua_pushnil(L);
  return 1;
}

int Collect(lua_State* L) {
  if (std::shared_ptr<Slot>* slot = ToSlot(L, 1)) slot->~shared_ptr<Slot>();
  return 0;
}

void PushMetatable(lua_State* L) {
  if (luaL_newmetatable(L, kMetatableName) != 0) {
    PushBoundFunction(L, &Protect<&Index>, "EventData");
    lua_setfield(L, -2, "__index");
    PushBoundFunction(L, &Protect<&NewIndex>, "EventData");
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, &Collect);
    lua_setfield(L, -2, "__gc");
  }
}
}  // namespace

ScopedLuaEventData::ScopedLuaEventData(lua_State* L, engine::BaseEventData* data) {
  StackGuard guard(L, 1);
  if (data == nullptr) {
    lua_pushnil(L);
    return;
  }
  m_Slot = std::make_shared<Slot>(Slot{data});
  void* memory = lua_newuserdatauv(L, sizeof(std::shared_ptr<Slot>), 0);
  new (memory) std::shared_ptr<Slot>(m_Slot);
  PushMetatable(L);
  lua_setmetatable(L, -2);
}

ScopedLuaEventData::~ScopedLuaEventData() {
  if (m_Slot) m_Slot->data = nullptr;
}

bool LuaType<engine::BaseEventData*>::Is(lua_State* L, int i) {
  return lua_isnil(L, i) || ToSlot(L, i) != nullptr;
}

engine::BaseEventData* CheckLuaEventData(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  return &LiveData(L, index);
}

std::string CallWithEventData(const LuaRef& function, engine::BaseEventData* data) {
  lua_State* L = function.State();
  if (L == nullptr) return {};
  VG_LUA_ASSERT_MAIN_THREAD();
  const int top = lua_gettop(L);
  std::string failure;
  {
    function.Push(L);
    ScopedLuaEventData scoped(L, data);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) failure = ErrorMessageAt(L, -1);
    lua_settop(L, top);
  }
  return failure;
}

}  // namespace vg::scripting
