// Script-facing members of the UI event pieces: LuaEventTriggerV2 with Lua functions as entry
// callbacks, the trigger ids, the forwarders' source components and the UI component classes
// that those return. The forwarders' LuaEvent fields stay C++-only: no Lua function can be
// attached to a LuaEvent.
#include <string>

#include <lua.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/Lua.h"
#include "scripting/ui/LuaButtonEventHandler.h"
#include "scripting/ui/LuaEventData.h"
#include "scripting/ui/LuaEventTriggerV2.h"
#include "scripting/ui/LuaGlyInputFieldEventHandler.h"
#include "scripting/ui/LuaPageSwiperEventHandler.h"
#include "scripting/ui/LuaStringEventHandler.h"
#include "scripting/ui/LuaVisibleChangedEventHandler.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using Type = LuaEventTriggerType;

// The entry callback of a Lua function: called with the event data as its only argument. A Lua
// error comes back as LuaError, so it travels on to whoever delivered the event.
LuaEventTriggerV2::Callback MakeLuaCallback(LuaRef function) {
  return [function](engine::BaseEventData* data) {
    lua_State* L = function.State();
    if (L == nullptr) return;  // the state has closed: nothing left to call
    VG_LUA_ASSERT_MAIN_THREAD();
    const int top = lua_gettop(L);
    std::string failure;
    {
      function.Push(L);
      ScopedLuaEventData scoped(L, data);
      if (lua_pcall(L, 1, 0, 0) != LUA_OK) failure = ErrorMessageAt(L, -1);
      lua_settop(L, top);
    }
    if (!failure.empty()) throw LuaError(failure);
  };
}

// A nil callback adds an entry that claims its event without calling anything.
void AddEntry(LuaEventTriggerV2* self, int eventID, LuaFunction<void()> callback) {
  self->AddEntry(eventID, callback ? MakeLuaCallback(callback.Ref()) : LuaEventTriggerV2::Callback());
}

template <class Data>
Data& Require(engine::BaseEventData* data) {
  if (data == nullptr) throw LuaArgumentError("bad argument #2 (event data expected, got nil)");
  return engine::ExecuteEvents::ValidateEventData<Data>(*data);
}

#define VG_RAISE(Method, Data) \
  void Raise##Method(LuaEventTriggerV2* self, engine::BaseEventData* data) { self->Method(Require<Data>(data)); }
VG_RAISE(OnInitializePotentialPinch, TouchEventData)
VG_RAISE(OnBeginPinch, PinchEventData)
VG_RAISE(OnPinch, PinchEventData)
VG_RAISE(OnEndPinch, PinchEventData)
VG_RAISE(OnBeginDrag, engine::PointerEventData)
VG_RAISE(OnCancel, engine::BaseEventData)
VG_RAISE(OnDeselect, engine::BaseEventData)
VG_RAISE(OnDrag, engine::PointerEventData)
VG_RAISE(OnDrop, engine::PointerEventData)
VG_RAISE(OnEndDrag, engine::PointerEventData)
VG_RAISE(OnInitializePotentialDrag, engine::PointerEventData)
VG_RAISE(OnMove, engine::AxisEventData)
VG_RAISE(OnPointerClick, engine::PointerEventData)
VG_RAISE(OnPointerDown, engine::PointerEventData)
VG_RAISE(OnPointerEnter, engine::PointerEventData)
VG_RAISE(OnPointerExit, engine::PointerEventData)
VG_RAISE(OnPointerUp, engine::PointerEventData)
VG_RAISE(OnScroll, engine::PointerEventData)
VG_RAISE(OnSelect, engine::BaseEventData)
VG_RAISE(OnSubmit, engine::BaseEventData)
VG_RAISE(OnUpdateSelected, engine::BaseEventData)
#undef VG_RAISE

UIView* View(LuaVisibleChangedEventHandler* self) { return self->View(); }
engine::Button* Button(LuaButtonEventHandler* self) { return self->Button(); }
PageSwiper* Swiper(LuaPageSwiperEventHandler* self) { return self->PageSwiper(); }
engine::InputField* Field(LuaGlyInputFieldEventHandler* self) { return self->InputField(); }

void BindTriggerTypes() {
  BindEnum<Type>("LuaEventTriggerType",
                 {{"PointerEnter", Type::PointerEnter},
                  {"PointerExit", Type::PointerExit},
                  {"PointerDown", Type::PointerDown},
                  {"PointerUp", Type::PointerUp},
                  {"PointerClick", Type::PointerClick},
                  {"Drag", Type::Drag},
                  {"Drop", Type::Drop},
                  {"Scroll", Type::Scroll},
                  {"UpdateSelected", Type::UpdateSelected},
                  {"Select", Type::Select},
                  {"Deselect", Type::Deselect},
                  {"Move", Type::Move},
                  {"InitializePotentialDrag", Type::InitializePotentialDrag},
                  {"BeginDrag", Type::BeginDrag},
                  {"EndDrag", Type::EndDrag},
                  {"Submit", Type::Submit},
                  {"Cancel", Type::Cancel},
                  {"InitializePotentialPinch", Type::InitializePotentialPinch},
                  {"BeginPinch", Type::BeginPinch},
                  {"Pinch", Type::Pinch},
                  {"EndPinch", Type::EndPinch}});

  BindClass<LuaEventTriggerV2, engine::Behaviour>("LuaEventTriggerV2")
      .Method<&AddEntry>("AddEntry")
      .Method<&LuaEventTriggerV2::RemoveAllListeners>("RemoveAllListeners")
      .Method<&RaiseOnInitializePotentialPinch>("OnInitializePotentialPinch")
      .Method<&RaiseOnBeginPinch>("OnBeginPinch")
      .Method<&RaiseOnPinch>("OnPinch")
      .Method<&RaiseOnEndPinch>("OnEndPinch")
      .Method<&RaiseOnBeginDrag>("OnBeginDrag")
      .Method<&RaiseOnCancel>("OnCancel")
      .Method<&RaiseOnDeselect>("OnDeselect")
      .Method<&RaiseOnDrag>("OnDrag")
      .Method<&RaiseOnDrop>("OnDrop")
      .Method<&RaiseOnEndDrag>("OnEndDrag")
      .Method<&RaiseOnInitializePotentialDrag>("OnInitializePotentialDrag")
      .Method<&RaiseOnMove>("OnMove")
      .Method<&RaiseOnPointerClick>("OnPointerClick")
      .Method<&RaiseOnPointerDown>("OnPointerDown")
      .Method<&RaiseOnPointerEnter>("OnPointerEnter")
      .Method<&RaiseOnPointerExit>("OnPointerExit")
      .Method<&RaiseOnPointerUp>("OnPointerUp")
      .Method<&RaiseOnScroll>("OnScroll")
      .Method<&RaiseOnSelect>("OnSelect")
      .Method<&RaiseOnSubmit>("OnSubmit")
      .Method<&RaiseOnUpdateSelected>("OnUpdateSelected");
}
}  // namespace

void BindUiTypes() {
  using engine::Behaviour;
  BindClass<engine::Button, Behaviour>("Button");
  BindClass<engine::InputField, Behaviour>("InputField");
  BindClass<UIView, Behaviour>("UIView");
  BindClass<PageSwiper, Behaviour>("PageSwiper");
  BindClass<engine::Canvas, engine::Component>("Canvas").Property<&engine::Canvas::isRootCanvas>("isRootCanvas");
  BindClass<engine::RectTransform, engine::Component>("RectTransform");

  BindTriggerTypes();
  BindClass<LuaVisibleChangedEventHandler, Behaviour>("LuaVisibleChangedEventHandler").Property<&View>("View");
  BindClass<LuaButtonEventHandler, Behaviour>("LuaButtonEventHandler").Property<&Button>("Button");
  BindClass<LuaPageSwiperEventHandler, Behaviour>("LuaPageSwiperEventHandler").Property<&Swiper>("PageSwiper");
  BindClass<LuaStringEventHandler, Behaviour>("LuaStringEventHandler");
  BindClass<LuaGlyInputFieldEventHandler, Behaviour>("LuaGlyInputFieldEventHandler").Property<&Field>("InputField");
}

}  // namespace vg::scripting
