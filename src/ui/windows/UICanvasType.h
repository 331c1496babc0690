#pragma once
// The layer types of the UI root, in stacking order (Follow lowest, GM highest), and the
// backdrop settings of a panel.

#include <string_view>

namespace vg::ui {

enum class UICanvasType : int { Follow = 0, Auto = 1, Fixed = 2, GM = 3 };

enum class UIMaskType : int { None = 0, Default = 1, Transparency = 2, Blur = 3 };

enum class UIMaskBlurColor : int { None = 0, Default = 1, WarmColor = 2, BackAlpha1Color = 3, CustomColor = 4 };

// The enumeration name ("Fixed"); the number for a value outside it.
std::string_view CanvasTypeName(UICanvasType type);

}  // namespace vg::ui
