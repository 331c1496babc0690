// Script-facing members of the soft-keyboard height, the chat keyboard adaptation and drag and
// drop: KeyboardHeightManager's two settings (EnableKeyboardDebugLog, KeyboardHeightOffset) and
// its two heights; AdaptMobileKeyboard's operations (what templates bind to controls); the
// Draggable's settings, its detection state and the listeners of its script events (start,
// dragging with the pointer event's data, end and detection; Lua functions added as the window
// templates would), with DragMode; and DragEdgeDetection's viewport. Lua listeners run on the
// main thread; a Lua error in one is logged, never thrown into the drag.
#include <initializer_list>
#include <string>
#include <utility>

#include <lua.hpp>

#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/ui/LuaEventData.h"
#include "scripting/wrap/Wraps.h"
#include "ui/input/DragEdgeDetection.h"
#include "ui/input/Draggable.h"
#include "ui/keyboard/AdaptMobileKeyboard.h"
#include "ui/keyboard/KeyboardHeightManager.h"

namespace vg::scripting {

namespace {

using ui::KR::AdaptMobileKeyboard;
using ui::KR::KeyboardHeightManager;
using ui::KR::UISystem::DragEdgeDetection;
using ui::KR::UISystem::Draggable;
using Mode = Draggable::DragMode;

// ---- KeyboardHeightManager ----

bool DebugLog() { return KeyboardHeightManager::EnableKeyboardDebugLog(); }
void SetDebugLog(bool enable) { KeyboardHeightManager::SetEnableKeyboardDebugLog(enable); }
int Offset() { return KeyboardHeightManager::KeyboardHeightOffset(); }
void SetOffset(int offset) { KeyboardHeightManager::SetKeyboardHeightOffset(offset); }
int GetHeight() { return KeyboardHeightManager::GetHeight(); }
int GetRelativeHeight(engine::RectTransform* rect) { return KeyboardHeightManager::GetRelativeHeight(rect); }

// ---- AdaptMobileKeyboard ----

void SetOnFolded(AdaptMobileKeyboard* self, LuaFunction<void()> fn) {
  if (!fn) {
    self->setOnFoldedAction(nullptr);
    return;
  }
  self->setOnFoldedAction([fn = std::move(fn)] {
    try {
      fn();
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  });
}
bool IsFolded(AdaptMobileKeyboard* self) { return self->IsFolded(); }

// ---- Draggable ----

LuaTable DragModes(lua_State* L) {
  lua_createtable(L, 0, 3);
  for (const auto& [name, value] : {std::pair{"None", Mode::None}, std::pair{"Link", Mode::Link}, std::pair{"Copy", Mode::Copy}}) {
    lua_pushinteger(L, static_cast<int>(value));
    lua_setfield(L, -2, name);
  }
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

int GetDragMode(Draggable* self) { return static_cast<int>(self->dragMode()); }
void SetDragMode(Draggable* self, int mode) {
  if (mode < static_cast<int>(Mode::None) || mode > static_cast<int>(Mode::Copy)) {
    throw LuaArgumentError("bad argument #1 (DragMode 0 None, 1 Link or 2 Copy expected)");
  }
  self->SetDragMode(static_cast<Mode>(mode));
}

// A handler made by `make` (from the key of the Lua function at 2) added to one script event of
// the item; removed again when the state closes.
template <auto Member, class Make>
void AddScriptListener(Draggable* self, lua_State* L, Make make) {
  static const char tag = 0;
  engine::DelegateKey key = LuaHandlerKey(L, 2, &tag);
  key.words[2] ^= static_cast<std::uintptr_t>(self->GetInstanceID()) * 0x9E3779B97F4A7C15ull;
  auto handler = make(key);
  (self->*Member).Add(handler);
  if (LuaState* state = LuaState::From(L)) {
    state->TrackSubscription(key, [ref = engine::Ref<Draggable>(self), handler] {
      if (Draggable* alive = ref.Get()) (alive->*Member).Remove(handler);
    });
  }
}

template <auto Member, class... Args>
void AddPlainListener(Draggable* self, lua_State* L, LuaFunction<void(Args...)> listener) {
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  AddScriptListener<Member>(self, L, [&](engine::DelegateKey key) {
    return MakeLuaHandler<Args...>(std::move(listener), key);
  });
}

void AddStartDrag(Draggable* self, lua_State* L, LuaFunction<void(Draggable*)> fn) {
  AddPlainListener<&Draggable::m_StartDragLuaEvent, Draggable*>(self, L, std::move(fn));
}
void AddEndDrag(Draggable* self, lua_State* L, LuaFunction<void(bool, Draggable*)> fn) {
  AddPlainListener<&Draggable::m_EndDragLuaEvent, bool, Draggable*>(self, L, std::move(fn));
}
void AddDetection(Draggable* self, lua_State* L, LuaFunction<void(bool)> fn) {
  AddPlainListener<&Draggable::m_DetectionLuaEvent, bool>(self, L, std::move(fn));
}

// The dragging listener gets the pointer event as event data (LuaEventData.h), valid during the
// call only. Drags come from the event system, on the main thread.
void AddDragging(Draggable* self, lua_State* L, LuaFunction<void()> fn) {
  if (!fn) throw LuaArgumentError("bad argument #2 (function expected)");
  AddScriptListener<&Draggable::m_DraggingLuaEvent>(self, L, [&](engine::DelegateKey key) {
    return Draggable::DraggingEvent::Handler::WithKey(
        [function = fn.Ref()](engine::PointerEventData* data) {
          const std::string failure = CallWithEventData(function, data);
          if (!failure.empty()) LogHandlerFailure(LuaError(failure));
        },
        key);
  });
}

}  // namespace

void BindUiKeyboardTypes() {
  BindClass<KeyboardHeightManager>("KeyboardHeightManager")
      .StaticProperty<&DebugLog, &SetDebugLog>("EnableKeyboardDebugLog")
      .StaticProperty<&Offset, &SetOffset>("KeyboardHeightOffset")
      .Static<&GetHeight>("GetHeight")
      .Static<&GetRelativeHeight>("GetRelativeHeight");
  BindClass<AdaptMobileKeyboard, engine::Behaviour>("AdaptMobileKeyboard")
      .Method<&SetOnFolded>("setOnFoldedAction")
      .Property<&IsFolded>("IsFolded")
      .Method<&AdaptMobileKeyboard::SetNeedResetByStatus>("SetNeedResetByStatus")
      .Method<&AdaptMobileKeyboard::SetNeedResetByInversionStatus>("SetNeedResetByInversionStatus")
      .Method<&AdaptMobileKeyboard::RequestResetAfterKeyboard>("RequestResetAfterKeyboard")
      .Method<&AdaptMobileKeyboard::ResetPos>("ResetPos")
      .Method<&AdaptMobileKeyboard::DismissKeyboardForExternalUI>("DismissKeyboardForExternalUI");
  BindClass<Draggable, engine::Behaviour>("Draggable")
      .StaticProperty<&DragModes>("DragMode")
      .Property<&GetDragMode, &SetDragMode>("dragMode")
      .Property<&Draggable::container, &Draggable::SetContainer>("container")
      .Property<&Draggable::draggingParent, &Draggable::SetDraggingParent>("draggingParent")
      .Property<&Draggable::transformDetenction, &Draggable::SetTransformDetenction>("transformDetenction")
      .Property<&Draggable::dragThreshold, &Draggable::SetDragThreshold>("dragThreshold")
      .Property<&Draggable::deltaMove, &Draggable::SetDeltaMove>("deltaMove")
      .Property<&Draggable::deltaAdd, &Draggable::SetDeltaAdd>("deltaAdd")
      .Property<&Draggable::dropDestroy, &Draggable::SetDropDestroy>("dropDestroy")
      .Property<&Draggable::detectionHide, &Draggable::SetDetectionHide>("detectionHide")
      .Property<&Draggable::insideDetection, &Draggable::SetInsideDetection>("insideDetection")
      .Property<&Draggable::viewRect>("viewRect")
      .Property<&Draggable::canvasGroup>("canvasGroup")
      .Method<&AddStartDrag>("AddStartDragLuaListener")
      .Method<&AddDragging>("AddDraggingLuaListener")
      .Method<&AddEndDrag>("AddEndDragLuaListener")
      .Method<&AddDetection>("AddDetectionLuaListener");
  BindClass<DragEdgeDetection, engine::Behaviour>("DragEdgeDetection")
      .Property<&DragEdgeDetection::viewport, &DragEdgeDetection::SetViewport>("viewport")
      .Property<&DragEdgeDetection::viewRect>("viewRect");
}

}  // namespace vg::scripting
