#pragma once
// The base of the UI's behaviours: a behaviour that hears about its rectangle, its canvas group
// and its place under canvases. RectTransform, CanvasGroup and the node hierarchy call these
// notifications; each is called guarded, so one failing element does not stop the others.

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class RectTransform;

class UIBehaviour : public Behaviour {
 public:
  // Active and enabled: the UI's own test for taking part in layout, drawing and events.
  virtual bool IsActive() const { return isActiveAndEnabled(); }

  // The node's rectangle changed size or shape (declared by Behaviour: non-UI behaviours hear it too).
  void OnRectTransformDimensionsChange() override {}
  // A canvas group on the node or above it changed.
  virtual void OnCanvasGroupChanged() {}
  // The node (or an ancestor) moved to another parent.
  virtual void OnTransformParentChanged() {}
  // A canvas above the node appeared, went away or changed its mode.
  virtual void OnCanvasHierarchyChanged() {}

  // The node's RectTransform (remembered once found).
  RectTransform* rectTransform() const;

 protected:
  UIBehaviour() = default;
  // UI elements take no per-frame calls; the few that do (the event system, the canvas
  // scaler, scroll views) say so.
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void NodeParentChanged() override;
  mutable Ref<RectTransform> m_RectTransform;
};

// Calls `hook` on every UI behaviour of the node, guarded.
void NotifyUIBehaviours(Scenode* node, void (UIBehaviour::*hook)());
// The same for every behaviour of the node, UI or not.
void NotifyBehaviours(Scenode* node, void (Behaviour::*hook)());
// The same for the node and every node below it.
void NotifyUIBehavioursInChildren(Scenode* node, void (UIBehaviour::*hook)());

}  // namespace vg::engine
