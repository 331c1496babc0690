#pragma once
// Item geometry of a virtualised list in the space of another rectangle, for pop-ups that point
// at an item. Margins are given as a rectangle whose x min, x max, y min and y max are the left,
// right, bottom and top margins.

#include "engine/math/Rect.h"

namespace vg::engine {
class RectTransform;
}

namespace vg::ui {

class UIWrapLayoutGroup;

class UIWrapUtility {
 public:
  // The item rectangle of `index` (zero for an unknown index) in `rect`'s local space.
  static engine::Rect GetItemRectInRectangle(engine::RectTransform* rect, UIWrapLayoutGroup* layoutGroup, int index);
  // The same, moved (on each axis where it is smaller than `rect`) to lie inside `rect` less the
  // margins.
  static engine::Rect GetInsideItemRectInRectangle(engine::RectTransform* rect, UIWrapLayoutGroup* layoutGroup,
                                                   int index, engine::Rect margins);
  // Places `rect` over the item, inside its parent less the margins; nothing without a parent
  // rectangle.
  static void FollowItemInsideInRectangle(engine::RectTransform* rect, UIWrapLayoutGroup* layoutGroup, int index,
                                          engine::Rect margins);
};

}  // namespace vg::ui
