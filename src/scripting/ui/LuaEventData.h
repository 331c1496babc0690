#pragma once
// UI event data in Lua. Event data lives only while its event is delivered (the event system
// owns it on its stack), so a script gets a checked handle: ScopedLuaEventData pushes it and
// invalidates it when the delivery ends. Reading a kept handle afterwards is a Lua error
// ("event data is no longer valid"), never a read of freed memory.
//
// Members, by the data's kind (positions are tables {x, y}; read-only unless marked w):
//   every kind: used, Use(), selectedObject
//   pointer:    pointerId, position, delta, pressPosition, scrollDelta, button, clickCount,
//               clickTime, dragging, pointerPress, pointerEnter
//   touch:      the pointer's, pinching (w), pointerPinch (w)
//   axis:       moveVector, moveDir
//   pinch:      touches (a list of touches), pointerPinch (w), pinchStart (w), pinchEnd (w),
//               lastPinchDelta (w), pinchDelta (w), position, pressPosition, pinching (w)
// Records reached through another one (a pinch's touches and fingers) are valid as long as it.

#include <memory>
#include <string>

#include "engine/ui/EventData.h"
#include "scripting/binding/LuaRef.h"
#include "scripting/binding/LuaStack.h"

namespace vg::scripting {

class ScopedLuaEventData {
 public:
  // Pushes a handle to `data` (nil for nullptr) on L.
  ScopedLuaEventData(lua_State* L, engine::BaseEventData* data);
  ~ScopedLuaEventData();
  ScopedLuaEventData(const ScopedLuaEventData&) = delete;
  ScopedLuaEventData& operator=(const ScopedLuaEventData&) = delete;

  struct Slot {
    engine::BaseEventData* data = nullptr;
    std::shared_ptr<Slot> owner;  // the record this one was reached through, if any
  };

 private:
  std::shared_ptr<Slot> m_Slot;
};

// The event data at `index`: nullptr for nil; throws LuaArgumentError for other values and for
// handles whose delivery has ended.
engine::BaseEventData* CheckLuaEventData(lua_State* L, int index);

// Calls `function` on the main thread with a handle to `data` as its only argument (valid during
// the call). Gives the Lua error's message, or empty when the call ran or the function's state
// has closed (nothing left to call).
std::string CallWithEventData(const LuaRef& function, engine::BaseEventData* data);

template <>
struct LuaType<engine::BaseEventData*> {
  static bool Is(lua_State* L, int i);
  static engine::BaseEventData* Check(lua_State* L, int i) { return CheckLuaEventData(L, i); }
};

}  // namespace vg::scripting
