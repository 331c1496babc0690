#pragma once
// Marks a layout controller's own rectangle for rebuilding while it is active, except inside
// the layout pass itself (where its own changes come back as dimension changes).

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRuntime.h"

namespace vg::ui {

inline void MarkOwnLayoutDirty(const engine::UIBehaviour& behaviour) {
  if (!behaviour.IsActive()) return;
  if (engine::UIRuntime* ui = engine::UIRuntime::Active(); ui == nullptr || ui->IsRebuildingLayout()) return;
  engine::LayoutRebuilder::MarkLayoutForRebuild(behaviour.rectTransform());
}

}  // namespace vg::ui
