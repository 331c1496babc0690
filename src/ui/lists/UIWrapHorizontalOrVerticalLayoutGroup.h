#pragma once
// Virtualised lists in one row (UIWrapHorizontalLayoutGroup) or one column
// (UIWrapVerticalLayoutGroup). The main axis is x for the row, y for the column.
//
// General mode: every index has its own size, asked of the data source at every layout pass
// (min, preferred and flexible, shared out as the engine's row and column groups do), and a
// rectangle is stored per index.
// Fixed-size mode (optimize): every item is `size` long on the main axis. Nothing is stored per
// index: an item's rectangle, the visible window and the content's size follow from the index
// and the pitch size + spacing, so a list of any length costs the same.

#include <string>
#include <vector>

#include "ui/lists/UIWrapLayoutGroup.h"

namespace vg::ui {

class UIWrapHorizontalOrVerticalLayoutGroup : public UIWrapLayoutGroup {
 public:
  float spacing() const { return m_Spacing; }
  void SetSpacing(float value);
  bool optimize() const { return m_Optimize; }
  void SetOptimize(bool value);
  float size() const { return m_Size; }
  void SetSize(float value);
  bool childForceExpandWidth() const { return m_ChildForceExpandWidth; }
  void SetChildForceExpandWidth(bool value);
  bool childForceExpandHeight() const { return m_ChildForceExpandHeight; }
  void SetChildForceExpandHeight(bool value);
  bool childControlWidth() const { return m_ChildControlWidth; }
  void SetChildControlWidth(bool value);
  bool childControlHeight() const { return m_ChildControlHeight; }
  void SetChildControlHeight(bool value);
  // Copied into the base's useAsyncUpdate and itemsPerFrame on enable (the scripts' useAsyncUpdate
  // of this group).
  bool GetUseAsyncUpdate() const { return m_UseAsyncUpdate; }
  void SetUseAsyncUpdate(bool value);
  int useAsyncUpdateNum() const { return m_UseAsyncUpdateNum; }
  void SetUseAsyncUpdateNum(int value);
  // Names of the scripts' size functions, kept for the scripts.
  const std::string& itemPreferredWidthFunc() const { return m_ItemPreferredWidthFunc; }
  void SetItemPreferredWidthFunc(std::string value) { m_ItemPreferredWidthFunc = std::move(value); }
  const std::string& itemPreferredHeightFunc() const { return m_ItemPreferredHeightFunc; }
  void SetItemPreferredHeightFunc(std::string value) { m_ItemPreferredHeightFunc = std::move(value); }

  bool GetItemRect(int index, engine::Rect& rect) const override;
  void OnEnable() override;

 protected:
  explicit UIWrapHorizontalOrVerticalLayoutGroup(bool isVertical) : m_IsVertical(isVertical) {}

  void InitRectChildren() override;
  bool CheckUpdateItemData(const engine::Rect& rect, bool force) override;
  int RectLineAxis() const override { return m_IsVertical ? 1 : 0; }

  // Totals of one axis, and (general mode) the rectangles on it.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
  void GetChildSizes(int index, int axis, bool controlSize, bool childForceExpand, float& min, float& preferred,
                     float& flexible);

  float m_Spacing = 0;
  bool m_Optimize = false;
  float m_Size = 100;
  bool m_ChildForceExpandWidth = true;
  bool m_ChildForceExpandHeight = true;
  bool m_ChildControlWidth = true;
  bool m_ChildControlHeight = true;
  bool m_UseAsyncUpdate = true;
  int m_UseAsyncUpdateNum = 5;
  std::string m_ItemPreferredWidthFunc = "getItemPreferredWidth";
  std::string m_ItemPreferredHeightFunc = "getItemPreferredHeight";

 private:
  friend void RegisterListGroupTypes();
  int MainAxis() const { return m_IsVertical ? 1 : 0; }
  float Pitch() const { return m_Size + m_Spacing; }
  // Where the first slot starts on the main axis, from the content's top or left edge.
  float FixedStart() const;

  bool m_IsVertical;
  // General mode: (min, preferred, flexible) of every entry on axis m_SizesAxis, from the input
  // step for the placement step that follows it (-1: none kept).
  std::vector<float> m_Sizes;
  int m_SizesAxis = -1;
};

class UIWrapHorizontalLayoutGroup final : public UIWrapHorizontalOrVerticalLayoutGroup {
 public:
  UIWrapHorizontalLayoutGroup() : UIWrapHorizontalOrVerticalLayoutGroup(false) {}
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
  // From the left edge of `left`'s rectangle to the right edge of `right`'s; 0 when either has
  // none.
  float GetItemsLengthInRange(int left, int right) const;
};

class UIWrapVerticalLayoutGroup final : public UIWrapHorizontalOrVerticalLayoutGroup {
 public:
  UIWrapVerticalLayoutGroup() : UIWrapHorizontalOrVerticalLayoutGroup(true) {}
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace vg::ui
