// Script-facing members of the screen adaptation: the full-screen fitter's class state (IsFull,
// Ratio), its state event (read, listened to and replaced), its validity check and its two
// layout steps (which do nothing).
#include <memory>
#include <string>

#include <lua.hpp>

#include "engine/ui/UIBehaviour.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "ui/windows/AspectFullFitter.h"

namespace vg::scripting {

namespace {

using ui::AspectFullFitter;

// The state event of one fitter, reached through a Ref on every call, so a script that keeps the
// event of a destroyed fitter gets a clear error.
struct FitterStateEvent {
  engine::Ref<AspectFullFitter> fitter;
};
using StateEventHandle = std::shared_ptr<FitterStateEvent>;
const char kStateTag = 0;

AspectFullFitter& LiveFitter(const StateEventHandle& event) {
  if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
  AspectFullFitter* fitter = event->fitter.Get();
  if (fitter == nullptr) {
    throw LuaArgumentError("the fitter has been destroyed, instance id " + std::to_string(event->fitter.GetInstanceID()));
  }
  return *fitter;
}

engine::DelegateKey StateKey(lua_State* L, const AspectFullFitter& fitter) {
  engine::DelegateKey key = LuaHandlerKey(L, 2, &kStateTag);
  key.words[2] ^= static_cast<std::uintptr_t>(fitter.GetInstanceID()) * 0x9E3779B97F4A7C15ull;
  return key;
}

void AddStateListener(const StateEventHandle& event, lua_State* L, LuaFunction<void(bool)> listener) {
  AspectFullFitter& fitter = LiveFitter(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = StateKey(L, fitter);
  auto handler = MakeLuaHandler<bool>(std::move(listener), key);
  fitter.StateChangeEvent().Add(handler);
  if (LuaState* state = LuaState::From(L)) {
    state->TrackSubscription(key, [ref = event->fitter, handler] {
      if (AspectFullFitter* alive = ref.Get()) alive->StateChangeEvent().Remove(handler);
    });
  }
}

void RemoveStateListener(const StateEventHandle& event, lua_State* L, LuaFunction<void(bool)> listener) {
  AspectFullFitter& fitter = LiveFitter(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = StateKey(L, fitter);
  fitter.StateChangeEvent().Remove(engine::Delegate<void(bool)>::WithKey([](bool) {}, key));
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

void RemoveAllStateListeners(const StateEventHandle& event) { LiveFitter(event).StateChangeEvent().Clear(); }
void InvokeState(const StateEventHandle& event, bool isFull) { LiveFitter(event).StateChangeEvent().Invoke(isFull); }

StateEventHandle GetStateChangeEvent(AspectFullFitter* self) {
  return std::make_shared<FitterStateEvent>(FitterStateEvent{engine::Ref<AspectFullFitter>(self)});
}

// StateChangeEvent = other fitter's event: takes a copy of what that event holds from data;
// nil replaces it with an empty event.
void SetStateChangeEvent(AspectFullFitter* self, StateEventHandle other) {
  if (!other) {
    self->SetStateChangeEvent(engine::PersistentEvent<bool>());
    return;
  }
  AspectFullFitter& source = LiveFitter(other);
  if (&source != self) self->SetStateChangeEvent(source.StateChangeEvent());
}

void SetLayoutHorizontal(AspectFullFitter* self) { self->SetLayoutHorizontal(); }
void SetLayoutVertical(AspectFullFitter* self) { self->SetLayoutVertical(); }

}  // namespace

void BindUiLayoutTypes() {
  BindSharedHandle<FitterStateEvent>("AspectFullFitter.StateChangeEvent")
      .Method<&AddStateListener>("AddListener")
      .Method<&RemoveStateListener>("RemoveListener")
      .Method<&RemoveAllStateListeners>("RemoveAllListeners")
      .Method<&InvokeState>("Invoke");
  BindClass<AspectFullFitter, engine::Behaviour>("AspectFullFitter")
      .StaticProperty<&AspectFullFitter::IsFull>("IsFull")
      .StaticProperty<&AspectFullFitter::Ratio>("Ratio")
      .Property<&GetStateChangeEvent, &SetStateChangeEvent>("StateChangeEvent")
      .Method<&AspectFullFitter::IsComponentValidOnObject>("IsComponentValidOnObject")
      .Method<&SetLayoutHorizontal>("SetLayoutHorizontal")
      .Method<&SetLayoutVertical>("SetLayoutVertical");
}

}  // namespace vg::scripting
