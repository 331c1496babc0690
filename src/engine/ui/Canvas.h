#pragma once
// A UI canvas: the node under which UI elements are laid out. Headless, it draws nothing; it
// marks the node so the application can tell root canvases from nested ones. Render modes,
// scaling and sorting belong here when the UI needs them.

#include "engine/scene/Component.h"

namespace vg::engine {

class Canvas final : public Component {
 public:
  // True when no ancestor node carries a canvas.
  bool isRootCanvas() const;
};

}  // namespace vg::engine
