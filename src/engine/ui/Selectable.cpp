/*
 * Keeps flags for pointer and selection, reduces them with the interactable setting to one state,
 * and tints the target graphic for it. Event handlers change a flag and then re-evaluate, so the
 * picture follows from the flags and not from the event. Enabling adds the control to the
 * UIRuntime list that FindSelectable scans for neighbours, and disabling removes it. Selection is
 * requested from the EventSystem, while m_HasSelection changes in OnSelect, OnDeselect, OnEnable
 * and OnDisable.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

namespace {
// Where a ray from the rect's centre in local direction `dir` leaves the rect (its centre for
// no direction or no rect).
Vector3 PointOnRectEdge(const RectTransform* rect, Vector2 dir) {
  if (rect == nullptr) return Vector3(0, 0, 0);
  const Rect r = rect->rect();
  // Scaling the longer component to 1 puts the point on an edge: (0.5, 0.25) becomes (1, 0.5),
  // which on a 100 by 40 rectangle lies 50 right of and 10 above the centre. A zero direction
  // skips the division and stays at the centre.
  const float longest = std::max(std::fabs(dir.x), std::fabs(dir.y));
  if (longest > 0) dir = dir / longest;
  return Vector3(r.center().x + r.width * dir.x * 0.5f, r.center().y + r.height * dir.y * 0.5f, 0);
}
}  // namespace

void Selectable::SetInteractable(bool interactable) {
  if (m_Interactable == interactable) return;
  m_Interactable = interactable;
  // Leaving interactable also gives up the selection.
  if (!interactable) {
    // m_Interactable is already false here, so a state evaluated while the selection is being
    // dropped comes out as Disabled.
    if (EventSystem* system = EventSystem::current(); system != nullptr && system->currentSelectedGameObject() == node()) {
      system->SetSelectedGameObject(nullptr);
    }
  }
  if (isActiveAndEnabled()) EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const {
  // The canvas groups' answer is cached until OnCanvasGroupChanged, OnTransformParentChanged or
  // OnEnable clears the flag. A new way for the groups above to change must clear it too, or this
  // returns a stale answer.
  if (!m_GroupsChecked) {
    m_GroupsAllow = CanvasGroup::AllowsInteraction(node());
    m_GroupsChecked = true;
  }
  return m_Interactable && m_GroupsAllow;
}

void Selectable::SetTargetGraphic(Ref<Graphic> graphic) {
  m_TargetGraphic = std::move(graphic);
  // Without this, a path still waiting for its node would later replace the graphic set here.
  m_TargetGraphicPath.clear();
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::SetTransition(Transition transition) {
  if (m_Transition == transition) return;
  m_Transition = transition;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::SetColors(const ColorBlock& colors) {
  m_Colors = colors;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::ResolveTargetGraphic() {
  if (!m_TargetGraphicPath.empty()) {
    // A node from data may be built after this component: keep looking until it is there.
    Scenode* n = node()->FindChild(m_TargetGraphicPath);
    // Returning here, before the fallback below, keeps the node's own graphic from being taken
    // while the named one is still to be built.
    if (n == nullptr) return;
    m_TargetGraphic = Ref<Graphic>(n->GetComponent<Graphic>());
    m_TargetGraphicPath.clear();
  }
  // Also reached when the named node exists but has no Graphic, so the control then tints its own.
  if (!m_TargetGraphic.IsAlive()) m_TargetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order sets the priority: a selected control under the pointer shows Selected, not
  // Highlighted, and a disabled one shows Disabled even while pressed.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!node()->activeInHierarchy() || m_Transition != Transition::ColorTint) return;
  // Retried at each transition, since the named node may have appeared after Awake and OnEnable
  // looked for it.
  if (!m_TargetGraphicPath.empty()) ResolveTargetGraphic();
  Graphic* graphic = m_TargetGraphic.Get();
  if (graphic == nullptr) return;
  Color tint = m_Colors.normalColor;
  switch (state) {
    case SelectionState::Normal: tint = m_Colors.normalColor; break;
    case SelectionState::Highlighted: tint = m_Colors.highlightedColor; break;
    case SelectionState::Pressed: tint = m_Colors.pressedColor; break;
    case SelectionState::Selected: tint = m_Colors.selectedColor; break;
    case SelectionState::Disabled: tint = m_Colors.disabledColor; break;
  }
  graphic->CrossFadeColor(tint * m_Colors.colorMultiplier, instant ? 0.0f : m_Colors.fadeDuration, true, true);
}

void Selectable::Select() {
  EventSystem* system = EventSystem::current();
  // A request made while the event system is already changing its selection is dropped, not
  // queued.
  if (system == nullptr || system->alreadySelecting()) return;
  system->SetSelectedGameObject(node());
}

Selectable* Selectable::FindSelectable(Vector3 dir) {
  UIRuntime* ui = UIRuntime::Find();
  if (ui == nullptr || dir.sqrMagnitude() <= 0) return nullptr;
  dir = dir.normalized();
  // The edge point is computed in the node's own space, so the world direction is rotated back
  // first; TransformPoint then returns the result to world space.
  const Vector3 localDir = Quaternion::Inverse(node()->rotation()) * dir;
  const Vector3 from = node()->TransformPoint(PointOnRectEdge(rectTransform(), Vector2(localDir.x, localDir.y)));
  const bool wrap = m_Navigation.wrapAround &&
                    (m_Navigation.mode == Navigation::Mode::Horizontal || m_Navigation.mode == Navigation::Mode::Vertical);
  // Starting at minus infinity lets the first eligible candidate win whatever its score.
  float bestScore = -std::numeric_limits<float>::infinity();
  float bestFurthestScore = -std::numeric_limits<float>::infinity();
  Selectable* best = nullptr;
  Selectable* bestFurthest = nullptr;
  for (Selectable* candidate : ui->selectables()) {
    if (candidate == this || !candidate->IsInteractable() || candidate->m_Navigation.mode == Navigation::Mode::None) {
      continue;
    }
    const RectTransform* rect = candidate->rectTransform();
    const Vector3 centre = rect ? Vector3(rect->rect().center().x, rect->rect().center().y, 0) : Vector3(0, 0, 0);
    const Vector3 toCandidate = candidate->node()->TransformPoint(centre) - from;
    const float along = Vector3::Dot(dir, toCandidate);
    if (wrap && along < 0) {
      // Candidates behind score higher the farther they are: 3 units straight back gives 3 * 9 =
      // 27, 1 unit gives 1. They are kept apart from those ahead and used only if none is ahead.
      const float score = -along * toCandidate.sqrMagnitude();
      if (score > bestFurthestScore) {
        bestFurthestScore = score;
        bestFurthest = candidate;
      }
      continue;
    }
    // Drops candidates exactly sideways, and also one at zero distance, which would divide by zero
    // below.
    if (along <= 0) continue;
    // Favours near and well-aligned centres: 10 units straight ahead scores 10 / 100 = 0.1, while
    // 10 ahead and 10 aside scores 10 / 200 = 0.05.
    const float score = along / toCandidate.sqrMagnitude();
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return wrap && best == nullptr ? bestFurthest : best;
}

Selectable* Selectable::FindOn(const Ref<Selectable>& explicitTarget, Navigation::Mode axis, Vector3 localDir) {
  // Explicit has to be handled before the bit test, because its value 4 shares no bit with
  // Horizontal (1) or Vertical (2). Automatic is 3 and passes for both axes. The named neighbour
  // is returned without the interactable check that FindSelectable applies.
  if (m_Navigation.mode == Navigation::Mode::Explicit) return explicitTarget.Get();
  if ((static_cast<int>(m_Navigation.mode) & static_cast<int>(axis)) == 0) return nullptr;
  return FindSelectable(node()->rotation() * localDir);
}

Selectable* Selectable::FindSelectableOnLeft() {
  return FindOn(m_Navigation.selectOnLeft, Navigation::Mode::Horizontal, Vector3(-1, 0, 0));
}
Selectable* Selectable::FindSelectableOnRight() {
  return FindOn(m_Navigation.selectOnRight, Navigation::Mode::Horizontal, Vector3(1, 0, 0));
}
Selectable* Selectable::FindSelectableOnUp() {
  return FindOn(m_Navigation.selectOnUp, Navigation::Mode::Vertical, Vector3(0, 1, 0));
}
Selectable* Selectable::FindSelectableOnDown() {
  return FindOn(m_Navigation.selectOnDown, Navigation::Mode::Vertical, Vector3(0, -1, 0));
}

void Selectable::Navigate(AxisEventData& eventData, Selectable* target) {
  // With no active target the selection stays where it is.
  if (target == nullptr || !target->IsActive()) return;
  if (EventSystem* system = eventData.eventSystem() ? eventData.eventSystem() : EventSystem::current()) {
    system->SetSelectedGameObject(target->node(), &eventData);
  }
}

void Selectable::OnMove(AxisEventData& eventData) {
  switch (eventData.moveDir) {
    // These lookups are virtual, so a subclass such as Scrollbar can withhold a neighbour in a
    // given direction.
    case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
    case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
    case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
  }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Selection comes before m_PointerDown is set, so the evaluation at the end is the one that
  // shows Pressed. The flag is set even when the control is not interactable, but the state then
  // remains Disabled.
  if (IsInteractable() && m_Navigation.mode != Navigation::Mode::None) {
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(node(), &eventData);
  }
  m_PointerDown = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_PointerDown = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_PointerInside = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  // Leaving while the button is held still shows Pressed, because m_PointerDown is cleared only by
  // the release, OnEnable or OnDisable.
  m_PointerInside = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  m_HasSelection = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  m_HasSelection = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnCanvasGroupChanged() {
  // The old answer must be read before the cache is cleared; afterwards both reads would give the
  // new one and no change would be seen.
  const bool was = IsInteractable();
  m_GroupsChecked = false;
  if (was != IsInteractable() && isActiveAndEnabled()) EvaluateAndTransitionToSelectionState();
}

void Selectable::Awake() { ResolveTargetGraphic(); }

void Selectable::OnEnable() {
  m_GroupsChecked = false;
  ResolveTargetGraphic();
  if (UIRuntime* ui = UIRuntime::Active()) ui->AddSelectable(this);
  // OnDisable clears the flag without touching the event system's selection, so a control that is
  // still selected picks it up again here.
  if (EventSystem* system = EventSystem::current(); system != nullptr && system->currentSelectedGameObject() == node()) {
    m_HasSelection = true;
  }
  m_PointerDown = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  if (UIRuntime* ui = UIRuntime::Find()) ui->RemoveSelectable(this);
  m_PointerInside = false;
  m_PointerDown = false;
  m_HasSelection = false;
  // Back to an untinted graphic at once.
  if (m_Transition == Transition::ColorTint) {
    // Called directly because DoStateTransition would apply a state's colour, and does nothing
    // once the node is inactive.
    if (Graphic* graphic = m_TargetGraphic.Get()) graphic->CrossFadeColor(Color(1, 1, 1, 1), 0, true, true);
  }
}

}  // namespace vg::engine
