/*
 * Lays children out in equal cells over four calls: two report the sizes the grid asks for along
 * each axis, then two apply the layout through SetCellsAlongAxis. The horizontal calls belong
 * before the vertical ones, because a flexible grid derives its row count from the width the group
 * has by then. The apply step works out the column and row counts anew from the group's current
 * size instead of keeping those of the calculate step, so the two hold the same formulas and must
 * change together.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace vg::engine {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(m_RectChildren.size());
  const int safeConstraint = std::max(1, constraintCount);
  int minColumns = 0;
  int preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = safeConstraint;
  } else if (constraint == Constraint::FixedRowCount) {
    // The small subtraction keeps a quotient that rounding pushed just over a whole number from
    // adding a column. Seven children in 3 rows give 2.333, so 3 columns; six give 2.
    minColumns = preferredColumns = static_cast<int>(std::ceil(count / static_cast<float>(safeConstraint) - 0.001f));
  } else {
    minColumns = 1;
    // A flexible grid prefers a shape near a square: 10 children ask for 4 columns, while the
    // minimum stays at one.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float padding = static_cast<float>(m_Padding.horizontal());
  // Each column brings one spacing and the last one is taken off again: 3 columns of 100 with
  // spacing 10 make 330 - 10 = 320, plus padding.
  SetLayoutInputForAxis(padding + (cellSize.x + spacing.x) * minColumns - spacing.x,
                        padding + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(m_RectChildren.size());
  const int safeConstraint = std::max(1, constraintCount);
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(safeConstraint) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = safeConstraint;
  } else {
    // The width gains one spacing before the division because the last column needs no gap after
    // it. With no padding, 320 holds 3 cells of 100 spaced by 10: 330 / 110.
    const float width = OwnSize(0);
    const int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - m_Padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
  }
  const float minSpace = m_Padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const int count = static_cast<int>(m_RectChildren.size());
  if (axis == 0) {
    // Sizes first; positions come with the vertical pass, when both sizes are known.
    for (RectTransform* child : m_RectChildren) {
      m_Tracker.Add(this, child, DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                                     DrivenTransformProperties::SizeDelta);
      // With both anchors on the same point, the size delta is the child's size itself.
      child->SetAnchorMin(Vector2::up);
      child->SetAnchorMax(Vector2::up);
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  // An empty grid must leave here: the clamps below would get an upper bound of 0 under a lower
  // bound of 1.
  if (count == 0) return;
  const float width = OwnSize(0);
  const float height = OwnSize(1);
  const int safeConstraint = std::max(1, constraintCount);
  int cellCountX = 1;
  int cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = safeConstraint;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = safeConstraint;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // A step of zero or less would never fill the width, so the count is unlimited and the clamp
    // below brings it down to the number of children.
    cellCountX = cellSize.x + spacing.x <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((width - m_Padding.horizontal() + spacing.x + 0.001f) /
                                                               (cellSize.x + spacing.x))));
    cellCountY = cellSize.y + spacing.y <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((height - m_Padding.vertical() + spacing.y + 0.001f) /
                                                               (cellSize.y + spacing.y))));
  }
  // The corner's number holds two flags: the low bit mirrors columns, the next one rows. LowerLeft
  // (2) gives 0 and 1.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // These are the cells in use, which can be fewer than the constraint allows. Four children
    // with 3 fixed rows get 2 columns; filled by rows they take 2 rows, so actualY is 2.
    actualX = std::clamp(cellCountX, 1, count);
    actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  }
  const Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                         actualY * cellSize.y + (actualY - 1) * spacing.y);
  const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int posX, posY;
    if (startAxis == Axis::Horizontal) {
      // With 3 cells per row, child 4 lands in column 1 of row 1.
      posX = i % cellsPerMainAxis;
      posY = i / cellsPerMainAxis;
    } else {
      posX = i / cellsPerMainAxis;
      posY = i % cellsPerMainAxis;
    }
    // Mirroring counts from the last column in use: of 3 columns, the first child takes column 2.
    if (cornerX == 1) posX = actualX - 1 - posX;
    if (cornerY == 1) posY = actualY - 1 - posY;
    RectTransform* child = m_RectChildren[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * posX, cellSize.x, 1.0f);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * posY, cellSize.y, 1.0f);
  }
}

}  // namespace vg::engine
