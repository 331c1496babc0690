#pragma once

namespace vg::ui {

// Registers the drag and drop behaviours (Draggable, DragEdgeDetection) with the TypeRegistry,
// with their template settings. Idempotent.
void RegisterDragTypes();

}  // namespace vg::ui
