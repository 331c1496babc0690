#pragma once
// The base of the UI's controls: interactable or not (also through the canvas groups above),
// selectable through the event system, and tracking whether the pointer is inside and down.
// Its visual state (normal, highlighted, pressed, selected, disabled) is recorded for the
// transition a renderer would draw.

#include "engine/object/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class Graphic;

class Selectable : public UIBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool interactable);
  // Interactable here and allowed by every canvas group above.
  bool IsInteractable() const;
  const Ref<Graphic>& targetGraphic() const { return m_TargetGraphic; }
  void SetTargetGraphic(Ref<Graphic> graphic) { m_TargetGraphic = std::move(graphic); }

  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return m_PointerInside; }
  bool isPointerDown() const { return m_PointerDown; }
  bool hasSelection() const { return m_HasSelection; }
  // Makes this the event system's selection.
  virtual void Select();

  void OnMove(AxisEventData& eventData) override {}
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnCanvasGroupChanged() override { m_GroupsChecked = false; }
  void OnTransformParentChanged() override { m_GroupsChecked = false; }

 protected:
  Selectable() = default;

 private:
  friend void RegisterUiTypes();
  bool m_Interactable = true;
  Ref<Graphic> m_TargetGraphic;
  bool m_PointerInside = false;
  bool m_PointerDown = false;
  bool m_HasSelection = false;
  mutable bool m_GroupsChecked = false;
  mutable bool m_GroupsAllow = true;
};

}  // namespace vg::engine
