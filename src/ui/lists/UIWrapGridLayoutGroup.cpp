/*
 * Lays out a list's items in a grid of equal cells. The two input passes report the grid's size
 * from the data length and the constraint, then SetLayoutVertical turns each index into a column
 * and row and writes its rectangle on both axes. With a Flexible constraint the counts come from
 * the content's current size, so the vertical input pass relies on the width being settled by
 * then. The setters mark the layout dirty only when the stored value changes.
 */
#include "ui/lists/UIWrapGridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "core/util/SetPropertyUtility.h"

namespace vg::ui {

using engine::Vector2;
using SetProperty = core::SetPropertyUtility;

namespace {

// ⌈length / count − 0.001⌉, the line count of `length` items at `count` per line.
int LinesFor(int length, int count) {
  if (count < 1) return 0;
  // 10 items at 3 per line give ceil(3.332) = 4 lines, 9 give ceil(2.999) = 3, and an empty list
  // gives 0.
  return static_cast<int>(std::ceil(static_cast<double>(length) / count - 0.001));
}

// Cells of `cell` with gaps of `gap` that fit into `available`; at least 1. Cells taking no room
// fit without end: the caller decides what that means.
int FittingCells(float available, float cell, float gap, int unbounded) {
  if (cell + gap <= 0) return unbounded;
  // n cells need n * cell + (n - 1) * gap, so one extra gap is added to the available room before
  // dividing by cell + gap. With 320 available, cells of 100 and gaps of 10 this is 330.001 / 110,
  // so 3 cells; the 0.001 keeps an exact fit from being lost to rounding.
  const double fit = std::floor((static_cast<double>(available) + gap + 0.001) / (static_cast<double>(cell) + gap));
  // The limits apply while the value is still a double, because converting one beyond the range of
  // int is undefined.
  return static_cast<int>(std::clamp(fit, 1.0, static_cast<double>(1 << 30)));
}

}  // namespace

void UIWrapGridLayoutGroup::SetStartCorner(Corner value) {
  if (SetProperty::SetStruct(m_StartCorner, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetStartAxis(Axis value) {
  if (SetProperty::SetStruct(m_StartAxis, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetCellSize(Vector2 value) {
  if (SetProperty::SetVector2(m_CellSize, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetAgreeWithXToY(bool value) {
  if (SetProperty::SetStruct(m_AgreeWithXToY, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetSelfAdaptionSpacing(bool value) {
  if (SetProperty::SetStruct(m_SelfAdaptionSpacing, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetSpacing(Vector2 value) {
  if (SetProperty::SetVector2(m_Spacing, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetConstraint(Constraint value) {
  if (SetProperty::SetStruct(m_Constraint, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetConstraintCount(int value) {
  // The value is limited before the comparison, so passing 0 while 1 is stored marks nothing
  // dirty. A count of at least 1 also keeps LinesFor on its dividing path.
  if (SetProperty::SetStruct(m_ConstraintCount, value < 2 ? 1 : value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetItemUseAsyncUpdate(bool value) {
  if (SetProperty::SetStruct(m_UseAsyncUpdate, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetAsyncCountMode(AsyncCountMode value) {
  if (SetProperty::SetStruct(m_AsyncCountMode, value)) SetDirty();
}
void UIWrapGridLayoutGroup::SetAsyncFixedCount(int value) {
  if (SetProperty::SetStruct(m_AsyncFixedCount, value < 2 ? 1 : value)) SetDirty();
}

// The count follows the content's present width, so it can differ between two calls if the content
// is resized in between.
int UIWrapGridLayoutGroup::FlexibleColumns() const {
  const engine::Rect content = ContentRect();
  // All items in one line when a cell takes no room.
  return FittingCells(content.width - static_cast<float>(m_Padding.horizontal()), m_CellSize.x, m_Spacing.x,
                      std::max(1, dataContent().Length()));
}

int UIWrapGridLayoutGroup::FlexibleRows() const {
  const engine::Rect content = ContentRect();
  return FittingCells(content.height - static_cast<float>(m_Padding.vertical()), m_CellSize.y, m_Spacing.y,
                      std::max(1, dataContent().Length()));
}

float UIWrapGridLayoutGroup::HorizontalGap(int columns) const {
  if (!m_SelfAdaptionSpacing) return m_Spacing.x;
  const float width = ContentRect().width;
  // The room left by the cells is split over columns + 1 gaps, the two edges included: an inner
  // width of 340 with 3 columns of 100 leaves 40, so each gap is 10. The divisor stays positive
  // even for 0 columns.
  return (width - static_cast<float>(m_Padding.horizontal()) - m_CellSize.x * static_cast<float>(columns)) /
         static_cast<float>(columns + 1);
}

int UIWrapGridLayoutGroup::cellCountX() const {
  switch (m_Constraint) {
    // With fixed rows the columns follow from the data: 10 items in 3 rows need 4 columns.
    case Constraint::FixedRowCount: return LinesFor(dataContent().Length(), m_ConstraintCount);
    case Constraint::FixedColumnCount: return m_ConstraintCount;
    case Constraint::Flexible: break;
  }
  return FlexibleColumns();
}

float UIWrapGridLayoutGroup::allItemLength() const {
  const int columns = m_Constraint == Constraint::Flexible ? FlexibleColumns() : 1;
  return ContentRect().width - static_cast<float>(m_Padding.horizontal()) - 2.0f * HorizontalGap(columns);
}

void UIWrapGridLayoutGroup::CalculateLayoutInputHorizontal() {
  UIWrapLayoutGroup::CalculateLayoutInputHorizontal();
  const int length = dataContent().Length();
  int minColumns = 0;
  int preferredColumns = 0;
  switch (m_Constraint) {
    case Constraint::FixedColumnCount:
      minColumns = preferredColumns = m_ConstraintCount;
      break;
    case Constraint::FixedRowCount:
      minColumns = preferredColumns = LinesFor(length, m_ConstraintCount);
      break;
    case Constraint::Flexible:
      minColumns = 1;
      // A Flexible grid asks for a roughly square shape: 10 items prefer ceil(3.16) = 4 columns,
      // while the minimum stays at one.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(length))));
      break;
  }
  const float padding = static_cast<float>(m_Padding.horizontal());
  const float pitch = m_CellSize.x + m_Spacing.x;
  // Each column brings a cell and a gap, and the last gap is taken off again: 3 columns of 100
  // with spacing 10 need 320 plus the padding.
  SetLayoutInputForAxis(padding + pitch * static_cast<float>(minColumns) - m_Spacing.x,
                        padding + pitch * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void UIWrapGridLayoutGroup::CalculateLayoutInputVertical() {
  const int length = dataContent().Length();
  int rows = 0;
  switch (m_Constraint) {
    case Constraint::FixedColumnCount: rows = LinesFor(length, m_ConstraintCount); break;
    case Constraint::FixedRowCount: rows = m_ConstraintCount; break;
    // Integer division rounded up: 10 items in 3 columns give 12 / 3 = 4 rows. FlexibleColumns
    // returns at least 1, so the divisor cannot be zero.
    case Constraint::Flexible: rows = (length + FlexibleColumns() - 1) / FlexibleColumns(); break;
  }
  const float height = static_cast<float>(m_Padding.vertical()) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) -
                       m_Spacing.y;
  SetLayoutInputForAxis(height, height, -1, 1);
}

void UIWrapGridLayoutGroup::SetLayoutVertical() {
  const int length = RectCount();
  int columns = 1;
  int rows = 1;
  switch (m_Constraint) {
    case Constraint::FixedColumnCount:
      columns = m_ConstraintCount;
      rows = LinesFor(length, columns);
      break;
    case Constraint::FixedRowCount:
      rows = m_ConstraintCount;
      columns = LinesFor(length, rows);
      break;
    case Constraint::Flexible:
      columns = FlexibleColumns();
      rows = FlexibleRows();
      break;
  }
  const float gap = HorizontalGap(columns);
  // The zero check matters for an empty list, where a fixed row count gives 0 columns.
  auto ceilDiv = [](int a, int b) { return b > 0 ? (a + b - 1) / b : 0; };
  int perLine;
  int usedColumns;
  int usedRows;
  if (m_StartAxis == Axis::Horizontal) {
    perLine = columns;
    usedColumns = std::max(1, std::min(columns, length));
    // Only the lines that hold items count towards the block that gets aligned: 10 items in 4
    // columns use 3 rows even when 5 would fit.
    usedRows = rows > 0 ? std::min(rows, ceilDiv(length, columns)) : 1;
  } else {
    perLine = rows;
    usedRows = std::max(1, std::min(rows, length));
    usedColumns = columns > 0 ? std::min(columns, ceilDiv(length, rows)) : 1;
  }
  // The placement loop divides by this value, and RectLineLength reports it afterwards, so it must
  // not be 0 for an empty list.
  m_PerLine = std::max(1, perLine);

  if (m_AsyncCountMode == AsyncCountMode::Fixed) {
    itemsPerFrame = std::max(1, m_AsyncFixedCount);
  } else {
    itemsPerFrame = std::max(1, m_StartAxis == Axis::Vertical ? rows : columns);
  }
  useAsyncUpdate = m_UseAsyncUpdate;
  m_AsyncFrameInterval = std::max(1, m_AsyncFrameInterval);

  const Vector2 cell = m_CellSize;
  // A derived gap already fills the whole width, so the first column starts one gap after the left
  // padding and no alignment applies. Otherwise the used block, without its padding, is aligned as
  // a whole.
  const float x0 = m_SelfAdaptionSpacing
                       ? gap + static_cast<float>(m_Padding.left)
                       : GetStartOffset(0, cell.x * static_cast<float>(usedColumns) +
                                               m_Spacing.x * static_cast<float>(usedColumns - 1));
  const float y0 =
      GetStartOffset(1, cell.y * static_cast<float>(usedRows) + m_Spacing.y * static_cast<float>(usedRows - 1));
  const float gapY = m_AgreeWithXToY ? gap : m_Spacing.y;
  const bool flipColumns = m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight;
  const bool flipRows = m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight;
  for (int i = 0; i < length; ++i) {
    int column;
    int row;
    if (m_StartAxis == Axis::Horizontal) {
      // With 4 cells per line, index 6 lands in column 2 of row 1; the vertical axis swaps the two
      // roles.
      column = i % m_PerLine;
      row = i / m_PerLine;
    } else {
      row = i % m_PerLine;
      column = i / m_PerLine;
    }
    // Mirroring runs over the used columns, not those that would fit, so 2 items in a 4-column
    // grid swap places within the aligned block.
    if (flipColumns) column = usedColumns - 1 - column;
    if (flipRows) row = usedRows - 1 - row;
    SetChildRect(i, 0, x0 + (gap + cell.x) * static_cast<float>(column), cell.x, true);
    SetChildRect(i, 1, y0 + (gapY + cell.y) * static_cast<float>(row), cell.y, true);
  }
}

}  // namespace vg::ui
