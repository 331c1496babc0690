#include "scripting/ui/LuaEventTriggerHandlers.h"

namespace vg::scripting {

TriggerTypeMappings MakeTriggerTypeMappings() {
  using T = LuaEventTriggerType;
  return {
      {typeid(engine::IPointerEnterHandler), T::PointerEnter},
      {typeid(engine::IPointerExitHandler), T::PointerExit},
      {typeid(engine::IPointerDownHandler), T::PointerDown},
      {typeid(engine::IPointerUpHandler), T::PointerUp},
      {typeid(engine::IPointerClickHandler), T::PointerClick},
      {typeid(engine::IDragHandler), T::Drag},
      {typeid(engine::IDropHandler), T::Drop},
      {typeid(engine::IScrollHandler), T::Scroll},
      {typeid(engine::IUpdateSelectedHandler), T::UpdateSelected},
      {typeid(engine::ISelectHandler), T::Select},
      {typeid(engine::IDeselectHandler), T::Deselect},
      {typeid(engine::IMoveHandler), T::Move},
      {typeid(engine::IInitializePotentialDragHandler), T::InitializePotentialDrag},
      {typeid(engine::IBeginDragHandler), T::BeginDrag},
      {typeid(engine::IEndDragHandler), T::EndDrag},
      {typeid(engine::ISubmitHandler), T::Submit},
      {typeid(engine::ICancelHandler), T::Cancel},
      {typeid(engine::IInitializePotentialPinchHandler), T::InitializePotentialPinch},
      {typeid(engine::IBeginPinchHandler), T::BeginPinch},
      {typeid(engine::IPinchHandler), T::Pinch},
      {typeid(engine::IEndPinchHandler), T::EndPinch},
  };
}

const TriggerTypeMappings LuaEventTriggerHandlers::s_TriggerTypeMappings = MakeTriggerTypeMappings();

bool LuaEventTriggerHandlers::CanIgnore(const std::type_info& handlerKind) const {
  const TriggerTypeMappings& mappings = s_TriggerTypeMappings;
  const auto found = mappings.find(std::type_index(handlerKind));
  if (found == mappings.end()) return true;
  return !HasTrigger(found->second);
}

}  // namespace vg::scripting
