#pragma once
// Layout rebuilds and layout queries.
//
// MarkLayoutForRebuild(rect) finds the layout root of `rect` (the topmost of the chain of
// parents that are layout groups) and queues it for the next canvas update; nothing is queued
// when neither the rect nor a parent group controls any layout. A rebuild of a root runs, over
// the root's subtree:
//   1. CalculateLayoutInputHorizontal  children before parents
//   2. SetLayoutHorizontal             parents before children; fitters before groups
//   3. CalculateLayoutInputVertical
//   4. SetLayoutVertical
// Graphics rebuild after every layout root is done (the canvas update's render stage).

#include "engine/ui/CanvasElement.h"
#include "engine/ui/LayoutInterfaces.h"

namespace vg::engine {

class RectTransform;

class LayoutRebuilder {
 public:
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Runs every stage for the subtree of `layoutRoot` now.
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
  // One stage of the canvas update (only the Layout stage does work).
  static void Rebuild(RectTransform& layoutRoot, CanvasUpdate stage);
};

class LayoutUtility {
 public:
  static float GetMinWidth(const RectTransform* rect);
  static float GetPreferredWidth(const RectTransform* rect);
  static float GetFlexibleWidth(const RectTransform* rect);
  static float GetMinHeight(const RectTransform* rect);
  static float GetPreferredHeight(const RectTransform* rect);
  static float GetFlexibleHeight(const RectTransform* rect);
  // axis 0: width, 1: height.
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);

 private:
  static float Property(const RectTransform* rect, float (*get)(const ILayoutElement&), float defaultValue);
};

}  // namespace vg::engine
