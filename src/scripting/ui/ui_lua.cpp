// Script-facing members of the UI event pieces: LuaEventTriggerV2 with Lua functions as entry
// callbacks and its entry list, the trigger ids, a button's onClick listeners, the forwarders' source components and the UI component classes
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
  // The closure keeps its own copy of the LuaRef, so it can run long after the call that
  // registered it has returned. CallWithEventData reports a failure as text, with empty text for
  // success; the text becomes an exception here because the callback itself returns nothing.
  return [function](engine::BaseEventData* data) {
    const std::string failure = CallWithEventData(function, data);
    if (!failure.empty()) throw LuaError(failure);
  };
}

// A nil callback adds an entry that claims its event without calling anything.
void AddEntry(LuaEventTriggerV2* self, int eventID, LuaFunction<void()> callback) {
  self->AddEntry(eventID, callback ? MakeLuaCallback(callback.Ref()) : LuaEventTriggerV2::Callback());
}

// ---- LuaEventTriggerV2's entry list ----

using Entry = LuaEventTriggerV2::Entry;
using EntryHandle = std::shared_ptr<Entry>;

// Triggers: a new list of the entries (the entries themselves are shared with the trigger).
LuaTable GetTriggers(LuaEventTriggerV2* self, lua_State* L) {
  const auto& entries = self->Triggers();
  lua_createtable(L, static_cast<int>(entries.size()), 0);
  // The vector counts from 0 and the Lua array from 1, so entries[0] becomes t[1]. Pushing the
  // shared handle means that t[1].eventID = x changes the trigger's own entry, while inserting
  // into or removing from t has no effect until t is assigned to Triggers.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    LuaType<EntryHandle>::Push(L, entries[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  // The reference has to be taken before the pop: once the table is off the stack, only this
  // LuaRef keeps it from being collected.
  LuaTable list{LuaRef(L, -1)};
  lua_pop(L, 1);
  return list;
}

// Triggers = list: replaces the entries (nil empties the list).
void SetTriggers(LuaEventTriggerV2* self, lua_State* L, LuaTable list) {
  // The new list is gathered here and handed over in one step at the end, so a bad entry at index
  // 3 throws while the trigger still has its previous entries. A nil list skips the reading and
  // hands over an empty vector.
  std::vector<EntryHandle> entries;
  if (list) {
    list.Push(L);
    const lua_Unsigned count = lua_rawlen(L, -1);
    for (lua_Unsigned i = 1; i <= count; ++i) {
      lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
      // Asking Is first turns a value of the wrong type into a null handle, so that the error
      // below can name its index. A hole in the list, read as nil, ends there too.
      EntryHandle entry = LuaType<EntryHandle>::Is(L, -1) ? LuaType<EntryHandle>::Check(L, -1) : nullptr;
      lua_pop(L, 1);
      if (!entry) {
        // The entry itself is already popped; this removes the list, leaving the stack at its
        // former height before the throw. The message says argument 2 because the trigger is
        // argument 1.
        lua_pop(L, 1);
        throw LuaArgumentError("bad argument #2 (list of LuaEventTriggerV2.Entry expected, entry " +
                               std::to_string(i) + " is not one)");
      }
      entries.push_back(std::move(entry));
    }
    lua_pop(L, 1);
  }
  self->SetTriggers(std::move(entries));
}

// Turns an empty handle into a script error instead of a null dereference. The result is const, so
// the setters call this for the check alone and then write through the shared handle.
const Entry& LiveEntry(const EntryHandle& entry) {
  if (!entry) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return *entry;
}
int EntryEventId(const EntryHandle& entry) { return static_cast<int>(LiveEntry(entry).eventID); }
void SetEntryEventId(const EntryHandle& entry, int eventID) {
  LiveEntry(entry);
  // The number comes straight from a script, so it is checked before the cast: 0 to
  // kLuaEventTriggerTypeCount - 1 pass, while -1 or the count itself throws and leaves the entry
  // as it was.
  if (eventID < 0 || eventID >= kLuaEventTriggerTypeCount) {
    throw LuaArgumentError("Invalid enum value " + std::to_string(eventID));
  }
  entry->eventID = static_cast<LuaEventTriggerType>(eventID);
}
void SetEntryCallback(const EntryHandle& entry, LuaFunction<void()> callback) {
  LiveEntry(entry);
  // Uses the same wrapper as AddEntry, so both ways of setting a callback treat errors alike.
  // Assigning nil stores an empty callback, which EntryCallback reads back as nil.
  entry->callback = callback ? MakeLuaCallback(callback.Ref()) : LuaEventTriggerV2::Callback();
}
// entry.callback: a function that calls the entry's callback with event data (nil for none).
int CallEntryCallback(lua_State* L) {
  // Upvalue 1 is the entry that EntryCallback bound into the closure, so the script passes the
  // event data as argument 1. The closure shares ownership of the entry, which therefore outlives
  // its removal from the trigger.
  const EntryHandle entry = LuaType<EntryHandle>::Check(L, lua_upvalueindex(1));
  engine::BaseEventData* data = LuaType<engine::BaseEventData*>::Check(L, 1);
  // Called through a copy, because the Lua function may assign entry.callback while it runs, and
  // that would otherwise destroy the function object being executed.
  LuaEventTriggerV2::Callback callback = LiveEntry(entry).callback;
  if (callback) callback(data);
  return 0;
}
int EntryCallback(lua_State* L) {
  const EntryHandle entry = LuaType<EntryHandle>::Check(L, 1);
  // Decided when the property is read, so a script can test "if entry.callback then"; a closure
  // would count as true even with nothing behind it.
  if (!LiveEntry(entry).callback) {
    lua_pushnil(L);
    return 1;
  }
  // The closure binds the entry in slot 1 and not the callback, which is looked up at call time: a
  // closure read before entry.callback was replaced calls the replacement. Each read builds a new
  // closure, so the results of two reads are not equal.
  lua_pushvalue(L, 1);
  lua_pushcclosure(L, &Protect<&CallEntryCallback>, 1);
  return 1;
}

// ---- Button.onClick ----

// The click event of one button; the button is reached through a Ref on every call, so a
// script that keeps the event of a destroyed button gets a clear error.
struct ButtonClickEvent {
  engine::Ref<engine::Button> button;
};
using ClickHandle = std::shared_ptr<ButtonClickEvent>;
// Passed by address to LuaHandlerKey as the mark of click listeners. Adding and removing have to
// use the same one, so ClickKey is the one place that names it.
const char kClickTag = 0;

engine::Button& LiveButton(const ClickHandle& event) {
  if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
  // The pointer is looked up again for each operation and is meant for that operation only. Keep
  // the handle, not the reference returned here.
  engine::Button* button = event->button.Get();
  if (button == nullptr) {
    throw LuaArgumentError("the button has been destroyed, instance id " +
                           std::to_string(event->button.GetInstanceID()));
  }
  return *button;
}

ClickHandle ButtonOnClick(engine::Button* self) {
  // Each read of onClick makes a new handle. A listener added through one handle can be removed
  // through another, since ClickKey builds on the function, the tag and the button's id and not on
  // the handle.
  return std::make_shared<ButtonClickEvent>(ButtonClickEvent{engine::Ref<engine::Button>(self)});
}

engine::DelegateKey ClickKey(lua_State* L, const engine::Button& button) {
  // Slot 2 is the listener: the event is in slot 1, and the lua_State parameter takes no slot.
  // This works only while the script's arguments are still in place, so call it from the bound
  // functions themselves.
  engine::DelegateKey key = LuaHandlerKey(L, 2, &kClickTag);
  // Mixes the button into the key, so one Lua function added to two buttons gets two keys and
  // dropping the record of one leaves the other's. The multiplier is odd, so in 64-bit arithmetic
  // different ids give different products.
  key.words[2] ^= static_cast<std::uintptr_t>(button.GetInstanceID()) * 0x9E3779B97F4A7C15ull;
  return key;
}

void AddClickListener(const ClickHandle& event, lua_State* L, LuaFunction<void()> listener) {
  engine::Button& button = LiveButton(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = ClickKey(L, button);
  auto handler = MakeLuaHandler<>(std::move(listener), key);
  button.onClick.Add(handler);
  // Records the subscription with the Lua state, under the handler's key and with the step that
  // undoes it. That step captures a Ref and not a pointer, because the button may be destroyed
  // first; then there is nothing left to remove.
  if (LuaState* state = LuaState::From(L)) {
    state->TrackSubscription(key, [ref = event->button, handler] {
      if (engine::Button* alive = ref.Get()) alive->onClick.Remove(handler);
    });
  }
}

void RemoveClickListener(const ClickHandle& event, lua_State* L, LuaFunction<void()> listener) {
  engine::Button& button = LiveButton(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = ClickKey(L, button);
  // The stored handler is matched by its key, so this delegate needs no real body. The key must be
  // built exactly as in AddClickListener.
  button.onClick.Remove(engine::Delegate<void()>::WithKey([] {}, key));
  // Drops the record that AddClickListener made, so the state does not hold on to an undo step for
  // a listener that is gone.
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

// Empties the button's whole onClick delegate, not just what one script or one handle added.
void RemoveAllClickListeners(const ClickHandle& event) { LiveButton(event).onClick.Clear(); }

template <class Data>
Data& Require(engine::BaseEventData* data) {
  // Tested first because the next line dereferences the pointer. ValidateEventData then turns the
  // base reference into the type that the raised method takes.
  if (data == nullptr) throw LuaArgumentError("bad argument #2 (event data expected, got nil)");
  return engine::ExecuteEvents::ValidateEventData<Data>(*data);
}

// Generates one wrapper per event: RaiseOnMove, for example, requires AxisEventData and then calls
// self->OnMove. A new event needs a line below and a matching Method line in BindTriggerTypes.
#define VG_RAISE(Method, Data) \
  void Raise##Method(LuaEventTriggerV2* self, engine::BaseEventData* data) { self->Method(Require<Data>(data)); }
VG_RAISE(OnInitializePotentialPinch, engine::TouchEventData)
VG_RAISE(OnBeginPinch, engine::PinchEventData)
VG_RAISE(OnPinch, engine::PinchEventData)
VG_RAISE(OnEndPinch, engine::PinchEventData)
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

ui::UIView* View(LuaVisibleChangedEventHandler* self) { return self->View(); }
engine::Button* Button(LuaButtonEventHandler* self) { return self->Button(); }
PageSwiper* Swiper(LuaPageSwiperEventHandler* self) { return self->PageSwiper(); }
engine::InputField* Field(LuaGlyInputFieldEventHandler* self) { return self->InputField(); }

void BindTriggerTypes() {
  // Scripts reach the ids by these names. A value added to LuaEventTriggerType has to be listed
  // here too, while the range check in SetEntryEventId follows kLuaEventTriggerTypeCount.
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

  // The On... names are bound to the Raise wrappers because the trigger's own methods take
  // references to specific event data types, while a script hands over a base pointer that may be
  // nil.
  BindClass<LuaEventTriggerV2, engine::Behaviour>("LuaEventTriggerV2")
      .Method<&AddEntry>("AddEntry")
      .Method<&LuaEventTriggerV2::RemoveAllListeners>("RemoveAllListeners")
      .Property<&GetTriggers, &SetTriggers>("Triggers")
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
  // The callback getter is a raw Lua function because it returns either nil or a closure that it
  // builds on the stack; the setter takes an ordinary typed argument and goes through
  // BindFunction.
  BindSharedHandle<Entry>("LuaEventTriggerV2.Entry")
      .Property<&EntryEventId, &SetEntryEventId>("eventID")
      .CustomProperty<&EntryCallback, BindFunction<&SetEntryCallback>()>("callback");
  using engine::Behaviour;
  BindSharedHandle<ButtonClickEvent>("Button.ButtonClickedEvent")
      .Method<&AddClickListener>("AddListener")
      .Method<&RemoveClickListener>("RemoveListener")
      .Method<&RemoveAllClickListeners>("RemoveAllListeners");
  BindClass<engine::Button, Behaviour>("Button").Property<&ButtonOnClick>("onClick");
  // Bound without members, so that the component returned by a forwarder's InputField property has
  // a script class of its own. PageSwiper below is bound for the same use.
  BindClass<engine::InputField, Behaviour>("InputField");
  BindClass<PageSwiper, Behaviour>("PageSwiper");
  // A behaviour, so that its script class wins over Behaviour for a canvas pushed as a component.
  BindClass<engine::Canvas, Behaviour>("Canvas").Property<&engine::Canvas::isRootCanvas>("isRootCanvas");
  BindClass<engine::RectTransform, engine::Component>("RectTransform");

  BindUiWindowTypes();
  BindTriggerTypes();
  // The forwarders' properties are given a getter alone, so scripts can read the source component
  // but not replace it.
  BindClass<LuaVisibleChangedEventHandler, Behaviour>("LuaVisibleChangedEventHandler").Property<&View>("View");
  BindClass<LuaButtonEventHandler, Behaviour>("LuaButtonEventHandler").Property<&Button>("Button");
  BindClass<LuaPageSwiperEventHandler, Behaviour>("LuaPageSwiperEventHandler").Property<&Swiper>("PageSwiper");
  BindClass<LuaStringEventHandler, Behaviour>("LuaStringEventHandler");
  BindClass<LuaGlyInputFieldEventHandler, Behaviour>("LuaGlyInputFieldEventHandler").Property<&Field>("InputField");
}

}  // namespace vg::scripting
