#include "engine/ui/RectTransform.h"

namespace vg::engine {

Rect RectTransform::rect() const {
  return Rect(-sizeDelta.x / 2.0f, -sizeDelta.y / 2.0f, sizeDelta.x, sizeDelta.y);
}

}  // namespace vg::engine
