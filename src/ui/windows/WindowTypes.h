#pragma once

namespace vg::ui {

// Registers the window system's types (UIRoot, UICanvasLayer, UIView, UIPanel,
// PreLoadComponent) with their template fields. Idempotent.
void RegisterWindowTypes();

}  // namespace vg::ui
