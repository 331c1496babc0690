#pragma once
// The base of the UI's controls: interactable or not (also through the canvas groups above),
// selectable through the event system, and tracking whether the pointer is inside and down.
//
// Visual state (normal, highlighted, pressed, selected, disabled): with the ColorTint
// transition the target graphic's renderer tint fades to the state's colour (times the
// multiplier) over fadeDuration on unscaled time; entering from enabling is instant, and
// disabling clears the tint back to white at once.
//
// Navigation: a move event while selected selects a neighbour. Explicit names the four
// neighbours; Horizontal, Vertical and Automatic (both) pick the enabled, interactable
// selectable whose centre lies most in the move's direction, scored by how far along that
// direction over its squared distance from this rectangle's edge; with wrapAround (Horizontal
// or Vertical only) a move past the last one selects the farthest one the other way.

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class Graphic;
class Selectable;

struct Navigation {
  enum class Mode : int { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  bool wrapAround = false;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;
};

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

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
  enum class Transition : int { None = 0, ColorTint = 1 };

  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool interactable);
  // Interactable here and allowed by every canvas group above.
  bool IsInteractable() const;
  // The graphic the transition tints; the node's own graphic unless one was set.
  const Ref<Graphic>& targetGraphic() const { return m_TargetGraphic; }
  void SetTargetGraphic(Ref<Graphic> graphic);

  Transition transition() const { return m_Transition; }
  void SetTransition(Transition transition);
  const ColorBlock& colors() const { return m_Colors; }
  void SetColors(const ColorBlock& colors);
  const Navigation& navigation() const { return m_Navigation; }
  void SetNavigation(const Navigation& navigation) { m_Navigation = navigation; }

  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return m_PointerInside; }
  bool isPointerDown() const { return m_PointerDown; }
  bool hasSelection() const { return m_HasSelection; }
  // Makes this the event system's selection.
  virtual void Select();

  // The neighbour a move would select (null for none), by the navigation rules above.
  virtual Selectable* FindSelectableOnLeft();
  virtual Selectable* FindSelectableOnRight();
  virtual Selectable* FindSelectableOnUp();
  virtual Selectable* FindSelectableOnDown();
  // The best candidate in world direction `dir`.
  Selectable* FindSelectable(Vector3 dir);

  void OnMove(AxisEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCanvasGroupChanged() override;
  void OnTransformParentChanged() override { m_GroupsChecked = false; }

 protected:
  Selectable() = default;
  // Shows `state` (instantly or with the transition's fade).
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransitionToSelectionState() { DoStateTransition(currentSelectionState(), false); }
  // Selects `target` when it is active (a move's result).
  void Navigate(AxisEventData& eventData, Selectable* target);

 private:
  friend void RegisterUiTypes();
  void ResolveTargetGraphic();
  // The explicit neighbour, or the best one in local direction `localDir` when the mode has `axis`.
  Selectable* FindOn(const Ref<Selectable>& explicitTarget, Navigation::Mode axis, Vector3 localDir);

  bool m_Interactable = true;
  Transition m_Transition = Transition::ColorTint;
  ColorBlock m_Colors;
  Navigation m_Navigation;
  Ref<Graphic> m_TargetGraphic;
  std::string m_TargetGraphicPath;  // from data: a node below this one ("" for none)
  bool m_PointerInside = false;
  bool m_PointerDown = false;
  bool m_HasSelection = false;
  mutable bool m_GroupsChecked = false;
  mutable bool m_GroupsAllow = true;
};

}  // namespace vg::engine
