// Script-facing members of the tappable scroll view (JobComponent: SetOnEndDrag, SetOnClick,
// OnEndDrag, OnPointerClick, RemoveAllListeners). The touch and pinch records reach the scripts
// as event data (LuaEventData.h).
#include <functional>
#include <utility>

#include "engine/ui/EventData.h"
#include "engine/ui/ExecuteEvents.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/ui/LuaEventData.h"
#include "scripting/wrap/Wraps.h"
#include "ui/input/JobComponent.h"

namespace vg::scripting {

namespace {
using ui::JobComponent;

void SetOnEndDrag(JobComponent* self, LuaFunction<void()> fn) { self->SetOnEndDrag(StoredCallback(std::move(fn))); }
void SetOnClick(JobComponent* self, LuaFunction<void()> fn) { self->SetOnClick(StoredCallback(std::move(fn))); }

// Turns the pointer a script passes into the reference both event handlers below need. Nil has to
// be refused before the next step, since ValidateEventData is handed *data and dereferencing a
// null pointer is undefined. The throw also happens before the component is entered, so a bad call
// leaves its drag and click state alone.
engine::PointerEventData& RequirePointer(engine::BaseEventData* data) {
  if (data == nullptr) throw LuaArgumentError("bad argument #1 (pointer event data expected, got nil)");
  return engine::ExecuteEvents::ValidateEventData<engine::PointerEventData>(*data);
}
void OnEndDrag(JobComponent* self, engine::BaseEventData* data) { self->OnEndDrag(RequirePointer(data)); }
void OnPointerClick(JobComponent* self, engine::BaseEventData* data) { self->OnPointerClick(RequirePointer(data)); }
}  // namespace

void BindUiInputTypes() {
  // ScrollRect is named as the base class, so only what JobComponent adds is listed.
  // RemoveAllListeners is bound straight to the member because it needs no callback wrapping or
  // event check.
  BindClass<JobComponent, engine::ScrollRect>("JobComponent")
      .Method<&SetOnEndDrag>("SetOnEndDrag")
      .Method<&SetOnClick>("SetOnClick")
      .Method<&OnEndDrag>("OnEndDrag")
      .Method<&OnPointerClick>("OnPointerClick")
      .Method<&JobComponent::RemoveAllListeners>("RemoveAllListeners");
}

}  // namespace vg::scripting
