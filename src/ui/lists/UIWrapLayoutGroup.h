#pragma once
// The base of the virtualised list layout groups. (Declaration in progress: only what the data
// source calls is here so far.)

#include <functional>

#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

class UIWrapLayoutGroup : public engine::UIBehaviour {
 public:
  // Invalidates the layout: the next layout pass sizes the rectangles for the current data.
  virtual void SetDirty();
  // Hides the item of `index`, slides the items after it into its space once the data changed,
  // then lays the list out again and calls `callback`.
  void AnimateRemoveItem(float addDuration, int index, std::function<void()> callback);
};

}  // namespace vg::ui
