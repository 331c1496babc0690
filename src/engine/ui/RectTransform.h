#pragma once
// The rectangle of a UI element. The stand-in keeps only what the application reads: the size
// of the element (its sizeDelta, with the pivot at the centre). Anchors, pivots and layout are
// where this class grows when the UI needs them.

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class RectTransform final : public Component {
 public:
  Vector2 sizeDelta{100, 100};

  // The element's rectangle in its own space, centred on the pivot.
  Rect rect() const;
};

}  // namespace vg::engine
