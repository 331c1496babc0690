#pragma once
// A virtualised list in equal cells. Index 0 takes the start corner; Axis::Horizontal fills a
// row before the next, Axis::Vertical a column. The constraint fixes the number of columns or
// rows, or (Flexible) takes as many as the content's size holds; with SelfAdaptionSpacing the
// horizontal gap is derived from the width, equal at both edges and between cells. A refresh
// after a layout pass goes one grid line per batch (AsyncCountMode::RowColumn) or a set count.
//
// When a cell and its gap take no room along a line (cell + spacing <= 0 with Flexible), every
// item goes into one line.

#include "engine/math/Vector2.h"
#include "ui/lists/AsyncCountMode.h"
#include "ui/lists/UIWrapLayoutGroup.h"

namespace vg::ui {

class UIWrapGridLayoutGroup final : public UIWrapLayoutGroup {
 public:
  enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis : int { Horizontal = 0, Vertical = 1 };
  enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return m_StartCorner; }
  void SetStartCorner(Corner value);
  Axis startAxis() const { return m_StartAxis; }
  void SetStartAxis(Axis value);
  engine::Vector2 cellSize() const { return m_CellSize; }
  void SetCellSize(engine::Vector2 value);
  bool AgreeWithXToY() const { return m_AgreeWithXToY; }
  void SetAgreeWithXToY(bool value);
  bool SelfAdaptionSpacing() const { return m_SelfAdaptionSpacing; }
  void SetSelfAdaptionSpacing(bool value);
  engine::Vector2 spacing() const { return m_Spacing; }
  void SetSpacing(engine::Vector2 value);
  Constraint constraint() const { return m_Constraint; }
  void SetConstraint(Constraint value);
  int constraintCount() const { return m_ConstraintCount; }
  // Values below 2 become 1.
  void SetConstraintCount(int value);
  bool itemUseAsyncUpdate() const { return m_UseAsyncUpdate; }
  void SetItemUseAsyncUpdate(bool value);
  AsyncCountMode asyncCountMode() const { return m_AsyncCountMode; }
  void SetAsyncCountMode(AsyncCountMode value);
  int asyncFixedCount() const { return m_AsyncFixedCount; }
  // Values below 2 become 1.
  void SetAsyncFixedCount(int value);

  // The number of columns.
  int cellCountX() const;
  // The width the cells may use: the content's width less the padding and a gap on each side.
  float allItemLength() const;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override {}
  // Places every cell, on both axes (the content is sized by now).
  void SetLayoutVertical() override;

 protected:
  int RectLineLength() const override { return m_PerLine; }
  int RectLineAxis() const override { return m_StartAxis == Axis::Horizontal ? 1 : 0; }

 private:
  friend void RegisterListGroupTypes();
  // The counts that follow the content's size (Flexible).
  int FlexibleColumns() const;
  int FlexibleRows() const;
  // The horizontal gap for `columns` columns.
  float HorizontalGap(int columns) const;

  Corner m_StartCorner = Corner::UpperLeft;
  Axis m_StartAxis = Axis::Horizontal;
  engine::Vector2 m_CellSize{100, 100};
  bool m_SelfAdaptionSpacing = false;
  bool m_AgreeWithXToY = false;
  engine::Vector2 m_Spacing{0, 0};
  Constraint m_Constraint = Constraint::Flexible;
  int m_ConstraintCount = 2;
  bool m_UseAsyncUpdate = true;
  AsyncCountMode m_AsyncCountMode = AsyncCountMode::RowColumn;
  int m_AsyncFixedCount = 1;
  // Cells per line of the last pass.
  int m_PerLine = 1;
};

}  // namespace vg::ui
