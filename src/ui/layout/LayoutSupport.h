#pragma once
// Small checks the layout components share.

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRuntime.h"

namespace vg::ui {

// Marks a layout controller's own rectangle for rebuilding while it is active, except inside
// the layout pass itself (where its own changes come back as dimension changes).
inline void MarkOwnLayoutDirty(const engine::UIBehaviour& behaviour) {
  if (!behaviour.IsActive()) return;
  if (engine::UIRuntime* ui = engine::UIRuntime::Active(); ui == nullptr || ui->IsRebuildingLayout()) return;
  engine::LayoutRebuilder::MarkLayoutForRebuild(behaviour.rectTransform());
}

// A fitter may not drive the rectangle of a root canvas that is not in world space (the canvas
// sets that one from the screen).
inline bool IsValidFitterObject(const engine::Component& component) {
  const engine::Canvas* canvas = component.GetComponent<engine::Canvas>();
  return canvas == nullptr || !canvas->isRootCanvas() || canvas->renderMode() == engine::RenderMode::WorldSpace;
}

}  // namespace vg::ui
