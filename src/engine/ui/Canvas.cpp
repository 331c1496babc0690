#include "engine/ui/Canvas.h"

#include "engine/scene/Scenode.h"

namespace vg::engine {

bool Canvas::isRootCanvas() const {
  if (node() == nullptr) return true;
  for (const Scenode* ancestor = node()->parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
    if (ancestor->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

}  // namespace vg::engine
