#pragma once
// Registers the UI component types and their serialized fields, so scene files and node
// templates can describe screens. Idempotent; RegisterEngineTypes calls it.
//
// Field forms: vectors as [x, y], colours as [r, g, b, a] or "#RRGGBBAA", enums by number,
// padding as {"left": .., "right": .., "top": .., "bottom": ..}. A scroll view names its
// content and viewport by path below its own node ("m_Content": "Viewport/Content").

#include <nlohmann/json_fwd.hpp>

namespace vg::engine {

struct RectOffset;

void RegisterUiTypes();

// The padding form above, for the layout groups that other libraries register.
void from_json(const nlohmann::json& j, RectOffset& o);

}  // namespace vg::engine
