#pragma once

namespace vg::ui {

// Registers the grid list with a detail row (MixLoopDataContent, its panel listener
// "MixLoopDataContent.RectTransformChangeListener") and its items (MixLoopItem) with the
// TypeRegistry. Idempotent; called by RegisterUiServices.
void RegisterMixLoopTypes();

}  // namespace vg::ui
