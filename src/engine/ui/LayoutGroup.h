#pragma once
// Layout groups size and place their children (the active child rect transforms that do not
// ignore layout), and report the sizes they need to their own parent.
//
// Children are placed from the top-left: the group drives their anchors (top-left), their
// anchored positions and, where it controls their size, their size deltas.
// HorizontalOrVerticalLayoutGroup: children in a row (or a column) with spacing; along the
// group's axis each child gets its min size, grows towards its preferred size as space allows,
// then shares the rest by flexible size; across the axis it fills the inner size (up to its
// preferred size unless it is flexible). Child alignment places what is left over.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

enum class TextAnchor : int {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding() const { return m_Padding; }
  void SetPadding(RectOffset padding);
  TextAnchor childAlignment() const { return m_ChildAlignment; }
  void SetChildAlignment(TextAnchor alignment);

  // Collects the children taking part; subclasses then compute their sizes.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return m_TotalMinSize.x; }
  float preferredWidth() const override { return m_TotalPreferredSize.x; }
  float flexibleWidth() const override { return m_TotalFlexibleSize.x; }
  float minHeight() const override { return m_TotalMinSize.y; }
  float preferredHeight() const override { return m_TotalPreferredSize.y; }
  float flexibleHeight() const override { return m_TotalFlexibleSize.y; }
  int layoutPriority() const override { return 0; }

  const std::vector<RectTransform*>& rectChildren() const { return m_RectChildren; }

  void OnEnable() override { SetDirty(); }
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

 protected:
  LayoutGroup() = default;
  float GetTotalMinSize(int axis) const { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
  float GetTotalPreferredSize(int axis) const { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
  float GetTotalFlexibleSize(int axis) const { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
  // The offset from the start edge that aligns content of that size in the group.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Places a child along one axis, and sizes it in the second form.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float scaleFactor = 1.0f);
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor);
  void SetDirty();
  // The width or height of this group's rectangle.
  float OwnSize(int axis) const;

  RectOffset m_Padding;
  TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
  std::vector<RectTransform*> m_RectChildren;
  DrivenRectTransformTracker m_Tracker;

 private:
  friend void RegisterUiTypes();
  Vector2 m_TotalMinSize{0, 0};
  Vector2 m_TotalPreferredSize{0, 0};
  Vector2 m_TotalFlexibleSize{0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace vg::engine
