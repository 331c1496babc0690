/*
 * Measures and places the entries of a list that runs along one axis. CalcAlongAxis gathers the
 * entries' sizes into m_Sizes and reports the totals; SetChildrenAlongAxis then shares out the
 * content's real size and writes the stored rectangles, reusing those sizes if it follows for the
 * same axis and count. With m_Optimize there are no stored rectangles: slots have one fixed size,
 * GetItemRect computes them on demand, and CheckUpdateItemData releases and shows items as the
 * window moves over them.
 */
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "core/pool/ListPool.h"
#include "core/util/SetPropertyUtility.h"
#include "engine/ui/RectTransform.h"
#include "ui/lists/UIWrapDataContent.h"

namespace vg::ui {

using engine::DrivenTransformProperties;
using engine::Rect;
using engine::RectTransform;
using SetProperty = core::SetPropertyUtility;

namespace {
// Axis 0 is horizontal and axis 1 vertical, here and in the rest of the code.
float AxisSize(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }
}  // namespace

void UIWrapHorizontalOrVerticalLayoutGroup::SetSpacing(float value) {
  if (SetProperty::SetStruct(m_Spacing, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetOptimize(bool value) {
  if (SetProperty::SetStruct(m_Optimize, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetSize(float value) {
  if (SetProperty::SetStruct(m_Size, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool value) {
  if (SetProperty::SetStruct(m_ChildForceExpandWidth, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool value) {
  if (SetProperty::SetStruct(m_ChildForceExpandHeight, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool value) {
  if (SetProperty::SetStruct(m_ChildControlWidth, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool value) {
  if (SetProperty::SetStruct(m_ChildControlHeight, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetUseAsyncUpdate(bool value) {
  if (SetProperty::SetStruct(m_UseAsyncUpdate, value)) SetDirty();
}
void UIWrapHorizontalOrVerticalLayoutGroup::SetUseAsyncUpdateNum(int value) {
  if (SetProperty::SetStruct(m_UseAsyncUpdateNum, value)) SetDirty();
}

void UIWrapHorizontalOrVerticalLayoutGroup::OnEnable() {
  UIWrapLayoutGroup::OnEnable();
  // The batching settings are handed to the base's fields on enabling, and the frame interval is
  // raised to at least 1.
  useAsyncUpdate = m_UseAsyncUpdate;
  itemsPerFrame = m_UseAsyncUpdateNum;
  m_AsyncFrameInterval = std::max(1, m_AsyncFrameInterval);
}

// Fixed slots are found by arithmetic, so the optimized mode drops the per-entry rectangles
// instead of building them.
void UIWrapHorizontalOrVerticalLayoutGroup::InitRectChildren() {
  if (m_Optimize) {
    ReleaseRectChildren();
    return;
  }
  UIWrapLayoutGroup::InitRectChildren();
}

void UIWrapHorizontalOrVerticalLayoutGroup::GetChildSizes(int index, int axis, bool controlSize,
                                                         bool childForceExpand, float& min, float& preferred,
                                                         float& flexible) {
  IUIWrapDataContent& source = dataContent();
  if (controlSize) {
    source.GetSizes(index, axis, min, preferred, flexible);
  } else {
    // An entry that keeps its own size can neither shrink nor grow, so minimum and preferred are
    // equal.
    min = preferred = source.GetSize(index, axis);
    flexible = 0;
  }
  // Forced expansion gives each entry a weight of at least 1, so entries without a weight of their
  // own share surplus room equally, and a larger weight is kept.
  if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void UIWrapHorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float paddingTotal = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  // True when the axis is the one the list does not run along: a vertical list on axis 0, or a
  // horizontal list on axis 1. There the largest entry decides the size; along the list the
  // entries add up.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const int length = std::max(0, dataContent().Length());
  if (m_Optimize) {
    if (alongOtherAxis) {
      // Across the list, the optimized mode asks for no more than the content already has, since
      // no entry is measured.
      SetLayoutInputForAxis(paddingTotal, std::max(paddingTotal, AxisSize(ContentRect(), axis)), 0, axis);
      return;
    }
    // Worked in double: a million slots stay exact.
    double preferred = paddingTotal;
    if (length > 0) {
      // One spacing fewer than there are slots: 1000 slots of 50 with spacing 10 take 1000 * 60 -
      // 10 = 59990 besides the padding. The empty case is left out because it would subtract a
      // spacing that was never added.
      preferred += static_cast<double>(length) * (static_cast<double>(m_Spacing) + std::max(m_Size, 0.001f)) -
                   static_cast<double>(m_Spacing);
    }
    // A negative spacing could pull the sum below the padding, so the padding is the lower limit.
    SetLayoutInputForAxis(paddingTotal, std::max(paddingTotal, static_cast<float>(preferred)), 0, axis);
    return;
  }
  const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
  const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
  // Summed in double: a float total of a million entries drifts by more than a percent, which
  // would shrink every entry's share of the content.
  double totalMin = paddingTotal;
  double totalPreferred = paddingTotal;
  double totalFlexible = 0;
  // Kept for the placement step of the same axis, which follows (one question per entry and axis).
  m_SizesAxis = axis;
  // Each entry holds three floats in the order minimum, preferred, flexible, so entry 2 starts at
  // position 6. The array's size also lets the placement step tell whether the entry count is
  // still the same.
  m_Sizes.resize(static_cast<std::size_t>(length) * 3);
  float* sizes = m_Sizes.data();
  UIWrapDataContent* bound = m_DataContent.Get();
  if (controlSize && bound != nullptr) {
    // The whole axis in one question; the source settles its pass once.
    bound->GetSizesOfRange(axis, length, sizes);
    // The range call bypasses GetChildSizes, so the forced weight has to be applied here as well.
    if (forceExpand) {
      for (int i = 0; i < length; ++i) sizes[i * 3 + 2] = std::max(sizes[i * 3 + 2], 1.0f);
    }
  } else {
    for (int i = 0; i < length; ++i) {
      float* kept = sizes + static_cast<std::size_t>(i) * 3;
      GetChildSizes(i, axis, controlSize, forceExpand, kept[0], kept[1], kept[2]);
    }
  }
  if (alongOtherAxis) {
    // The largest entry, found in float (exact: a maximum does not round) and widened once.
    float largestMin = 0, largestPreferred = 0, largestFlexible = 0;
    for (int i = 0; i < length; ++i) {
      const float* kept = sizes + static_cast<std::size_t>(i) * 3;
      largestMin = std::max(largestMin, kept[0]);
      largestPreferred = std::max(largestPreferred, kept[1]);
      largestFlexible = std::max(largestFlexible, kept[2]);
    }
    if (length > 0) {
      totalMin = std::max(totalMin, static_cast<double>(largestMin + paddingTotal));
      totalPreferred = std::max(totalPreferred, static_cast<double>(largestPreferred + paddingTotal));
      totalFlexible = std::max(totalFlexible, static_cast<double>(largestFlexible));
    }
  } else {
    // Four running sums per size, so the additions do not wait on each other.
    double sum[4][3] = {};
    int i = 0;
    for (; i + 4 <= length; i += 4) {
      const float* kept = sizes + static_cast<std::size_t>(i) * 3;
      for (int lane = 0; lane < 4; ++lane) {
        sum[lane][0] += kept[lane * 3];
        sum[lane][1] += kept[lane * 3 + 1];
        sum[lane][2] += kept[lane * 3 + 2];
      }
    }
    // The entries left over from the groups of four go into the first lane; with 10 entries these
    // are numbers 8 and 9.
    for (; i < length; ++i) {
      const float* kept = sizes + static_cast<std::size_t>(i) * 3;
      sum[0][0] += kept[0];
      sum[0][1] += kept[1];
      sum[0][2] += kept[2];
    }
    const double sumMin = (sum[0][0] + sum[1][0]) + (sum[2][0] + sum[3][0]);
    const double sumPreferred = (sum[0][1] + sum[1][1]) + (sum[2][1] + sum[3][1]);
    const double sumFlexible = (sum[0][2] + sum[1][2]) + (sum[2][2] + sum[3][2]);
    // Without entries the spacing term would be -1 times the spacing, so the totals stay at the
    // padding alone.
    if (length > 0) {
      const double spacings = static_cast<double>(m_Spacing) * (length - 1);
      totalMin += sumMin + spacings;
      totalPreferred += sumPreferred + spacings;
      totalFlexible += sumFlexible;
    }
  }
  // Preferred is never reported below the minimum, which the interpolation in SetChildrenAlongAxis
  // relies on.
  SetLayoutInputForAxis(static_cast<float>(totalMin), static_cast<float>(std::max(totalMin, totalPreferred)),
                        static_cast<float>(totalFlexible), axis);
}

// Expects the totals of this axis to be set by CalcAlongAxis beforehand. If the content is smaller
// than preferred, entries shrink towards their minimum; if it is larger, flexible entries grow,
// or, with no flexible entry, the whole block is aligned.
void UIWrapHorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  if (m_Optimize) return;
  const Rect content = ContentRect();
  const float size = AxisSize(content, axis);
  const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
  const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
  const float alignmentOnAxis = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const float paddingTotal = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  const int count = RectCount();
  IUIWrapDataContent& source = dataContent();
  // The sizes the input step of this axis asked for, when it ran just before for this length.
  const bool kept = m_SizesAxis == axis && m_Sizes.size() == static_cast<std::size_t>(count) * 3;
  // The kept sizes serve one placement only. A second placement without a new input step finds the
  // axis cleared and asks the source again, so it cannot use outdated sizes.
  m_SizesAxis = -1;
  auto sizesOf = [&](int i, float& min, float& preferred, float& flexible) {
    if (kept) {
      const float* k = &m_Sizes[static_cast<std::size_t>(i) * 3];
      min = k[0];
      preferred = k[1];
      flexible = k[2];
      return;
    }
    GetChildSizes(i, axis, controlSize, forceExpand, min, preferred, flexible);
  };
  // What SetChildRect does for a rectangle whose size this group drives, over the stored array.
  const DrivenTransformProperties drivenSized =
      DrivenTransformProperties::Anchors |
      (axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::SizeDeltaX
                 : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::SizeDeltaY);
  ChildRect* children = m_ChildArray.data();
  const float* sizes = m_Sizes.data();
  const float contentX = content.xMin();
  // Offsets run downwards from the top while y grows upwards, so a rectangle's y is top - offset -
  // height: with the top at 0, an offset of 10 and a height of 50 give y = -60.
  const float contentTop = content.yMax();
  if (alongOtherAxis) {
    const float innerSize = size - paddingTotal;
    if (kept && controlSize) {
      // GetStartOffset(axis, required, content), its constant part taken out of the loop.
      const float alignment = GetAlignmentOnAxis(axis);
      const float startBase = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
      for (int i = 0; i < count; ++i) {
        const float* k = sizes + static_cast<std::size_t>(i) * 3;
        // The entry takes the inner size, limited to its minimum below and its preferred size
        // above, or the full size if it is flexible. With size 200 and padding 20, an entry of
        // minimum 50 and preferred 120 gets 120, and 180 once it has a weight. The inner max keeps
        // the upper limit from falling below the lower one, which std::clamp does not allow.
        const float required = std::clamp(innerSize, k[0], std::max(k[0], k[2] > 0 ? size : k[1]));
        // The leftover is split by the alignment: size 200, padding 20 with 10 of it leading,
        // required 120 and alignment 0.5 give 60 * 0.5 + 10 = 40.
        const float start = (size - (paddingTotal + required)) * alignment + startBase;
        ChildRect& child = children[i];
        if (axis == 0) {
          child.rect.x = contentX + start;
          child.rect.width = required;
        } else {
          child.rect.y = contentTop - start - required;
          child.rect.height = required;
        }
        child.properties = child.properties | drivenSized;
      }
      return;
    }
    for (int i = 0; i < count; ++i) {
      float min, preferred, flexible;
      sizesOf(i, min, preferred, flexible);
      const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = GetStartOffset(axis, required, content);
      if (controlSize) {
        SetChildRect(i, axis, start, required, true, content);
      } else {
        const float fixedSize = source.GetSize(i, axis);
        // The entry keeps its own size and is aligned inside the room computed for it: 100 within
        // 180 at alignment 0.5 moves by 40.
        SetChildRect(i, axis, start + alignmentOnAxis * (required - fixedSize), fixedSize, false, content);
      }
    }
    return;
  }
  const float totalMin = GetTotalMinSize(axis);
  const float totalPreferred = GetTotalPreferredSize(axis);
  const float totalFlexible = GetTotalFlexibleSize(axis);
  // In double for the same reason as the totals.
  double pos = static_cast<double>(axis == 0 ? m_Padding.left : m_Padding.top);
  // With surplus room and no weight to absorb it, the block is aligned as a whole. The preferred
  // total includes the padding, so it is taken off for GetStartOffset, as in FixedStart.
  if (totalFlexible == 0 && size > totalPreferred) pos = GetStartOffset(axis, totalPreferred - paddingTotal);
  // Surplus room per unit of weight: size 500, preferred 300 and a total weight of 2 give 100 for
  // each unit.
  const float multiplier = size > totalPreferred && totalFlexible > 0 ? (size - totalPreferred) / totalFlexible : 0;
  float t = 0;
  // t tells how far entries get from minimum to preferred: totals of 200 and 400 in a size of 300
  // give 0.5, and more room than preferred stops at 1. Equal totals are skipped because the
  // division would be by zero.
  if (totalMin != totalPreferred) {
    t = (size - totalMin) / (totalPreferred - totalMin);
    // std::clamp passes NaN through, and it would then spread to the size and position of every
    // entry.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  }
  if (kept && controlSize) {
    const float spacing = m_Spacing;
    for (int i = 0; i < count; ++i) {
      const float* k = sizes + static_cast<std::size_t>(i) * 3;
      // At most one of the two terms departs from the preferred size: when room is short the
      // multiplier is 0, and when there is surplus t is 1. An entry of 40 to 80 with weight 1 and
      // a multiplier of 100 becomes 180.
      const float childSize = k[0] + t * (k[1] - k[0]) + k[2] * multiplier;
      ChildRect& child = children[i];
      if (axis == 0) {
        child.rect.x = static_cast<float>(contentX + pos);
        child.rect.width = childSize;
      } else {
        child.rect.y = static_cast<float>(contentTop - pos - childSize);
        child.rect.height = childSize;
      }
      child.properties = child.properties | drivenSized;
      pos += childSize + spacing;
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    float min, preferred, flexible;
    sizesOf(i, min, preferred, flexible);
    const float childSize = min + t * (preferred - min) + flexible * multiplier;
    if (controlSize) {
      SetChildRect(i, axis, static_cast<float>(pos), childSize, true, content);
    } else {
      const float fixedSize = source.GetSize(i, axis);
      SetChildRect(i, axis, static_cast<float>(pos + alignmentOnAxis * (childSize - fixedSize)), fixedSize, false,
                   content);
    }
    // The position advances by the computed share, not by the entry's fixed size, so an entry
    // smaller than its share leaves the following ones where they belong.
    pos += childSize + m_Spacing;
  }
}

// The offset of slot 0 in the optimized mode. GetItemRect and CheckUpdateItemData both start from
// it, so a computed rectangle matches the place where the item is shown.
float UIWrapHorizontalOrVerticalLayoutGroup::FixedStart() const {
  const int axis = MainAxis();
  const float paddingTotal = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  return GetStartOffset(axis, GetTotalPreferredSize(axis) - paddingTotal);
}

bool UIWrapHorizontalOrVerticalLayoutGroup::GetItemRect(int index, Rect& rect) const {
  if (!m_Optimize) return UIWrapLayoutGroup::GetItemRect(index, rect);
  rect = Rect{};
  // An index outside the data yields an empty rectangle and false.
  if (index < 0 || index >= dataContent().Length()) {
    return false;
  }
  const Rect content = ContentRect();
  // The product is worked in double and narrowed once, so slots far down a long list do not gather
  // rounding errors.
  const float d = static_cast<float>(FixedStart() + static_cast<double>(Pitch()) * index);
  if (m_IsVertical) {
    // The rectangle is given by its lower edge, hence the slot's size is added to the offset
    // before subtracting from the top: offset 180 and size 50 put y at 230 below the top.
    rect = Rect(content.xMin() + static_cast<float>(m_Padding.left), content.yMax() - (d + m_Size),
                content.width - static_cast<float>(m_Padding.horizontal()), m_Size);
  } else {
    rect = Rect(content.xMin() + d, content.yMin() + static_cast<float>(m_Padding.bottom), m_Size,
                content.height - static_cast<float>(m_Padding.vertical()));
  }
  return true;
}

// Brings the shown items in line with the window and returns whether anything was released or
// shown. It first releases items outside the slot range, then shows the missing ones; force shows
// those already present again.
bool UIWrapHorizontalOrVerticalLayoutGroup::CheckUpdateItemData(const Rect& rect, bool force) {
  if (!m_Optimize) return UIWrapLayoutGroup::CheckUpdateItemData(rect, force);
  if (!IsActive()) return false;
  IUIWrapDataContent& source = dataContent();
  const int length = source.Length();
  const int axis = MainAxis();
  const float start = FixedStart();
  const float pitch = Pitch();
  const engine::Vector2 window = GetContentOffset(axis, start, rect);
  // The window's slots: from the one holding its upper (or left) end to the one holding its
  // lower (or right) end; a slot beginning exactly at the lower end is inside. Limited to one
  // slot beyond the data on each side, so far windows cannot overflow.
  auto slotOf = [&](float offset) -> long long {
    if (!(pitch > 0)) return offset < 0 ? -1 : static_cast<long long>(length);
    // With a pitch of 60, a window from 130 to 300 covers slots 2 to 5; slot 5 begins exactly at
    // 300 and still counts. The limits apply before the conversion to an integer, which would be
    // undefined for huge values.
    const double slot = std::floor(static_cast<double>(offset) / pitch);
    return static_cast<long long>(std::clamp(slot, -1.0, static_cast<double>(length)));
  };
  long long first = slotOf(window.x);
  long long last = slotOf(window.y);
  // Without a positive pitch an offset cannot be turned into a slot, so both ends are replaced
  // here. If nothing meets the window, the range from length to -1 is empty and each shown item is
  // released below.
  if (!(pitch > 0)) {
    // Slots that do not advance: every slot meets the window or none does.
    const bool meets = start <= window.y && start + m_Size > window.x;
    first = meets ? 0 : length;
    last = meets ? length - 1 : -1;
  }

  bool result = false;
  std::vector<int>* shown = core::ListPool<int>::Get();
  source.GetVisibleIndexes(*shown);
  std::sort(shown->begin(), shown->end());
  for (int index : *shown) {
    // The last test is needed because last may equal length: after the data shrinks to 5 entries,
    // an item at index 5 could pass the first two tests.
    if (index < first || index > last || index >= length) {
      source.Release(index);
      result = true;
    }
  }
  // The pooled list goes back before the early return that follows, so both ways out of the method
  // return it.
  core::ListPool<int>::Release(shown);
  // Nothing to show when the window lies wholly before or after the data.
  if (length < 1 || last < 0 || first > length - 1) return result;
  // The range may reach one slot beyond the data on either side, so it is cut back to valid
  // indexes before anything is shown.
  first = std::max(0LL, first);
  last = std::min(static_cast<long long>(length - 1), last);

  const int cross = 1 - axis;
  const Rect content = ContentRect();
  const float crossInset = static_cast<float>(cross == 0 ? m_Padding.left : m_Padding.top);
  const float crossSize = AxisSize(content, cross) - static_cast<float>(cross == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  const DrivenTransformProperties driven =
      DrivenTransformProperties::Anchors |
      (axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::SizeDeltaX
                 : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::SizeDeltaY);
  for (long long i = first; i <= last; ++i) {
    const int index = static_cast<int>(i);
    // An item already present is left alone unless forced, so scrolling by less than a slot
    // usually has little to do.
    if (!force && source.ContainsItem(index)) continue;
    result = true;
    RectTransform* item = source.Show(index, force);
    // Show may yield no transform; the entry is then not placed, though the call still reports a
    // change.
    if (item == nullptr) continue;
    // Both axes are set: the slot's offset and fixed size along the list, then the padding inset
    // and the content's remaining size across it.
    SetChildAlongAxis(item, axis, static_cast<float>(start + static_cast<double>(pitch) * index), m_Size, driven);
    SetChildAlongAxis(item, cross, crossInset, crossSize, driven);
  }
  return result;
}

void UIWrapHorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  UIWrapLayoutGroup::CalculateLayoutInputHorizontal();
  // The second argument says whether the list is vertical, so here the widths are added up, while
  // the vertical group takes the largest.
  CalcAlongAxis(0, false);
}

void UIWrapVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  UIWrapLayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

// Measures from the left edge of the first entry to the right edge of the last, spacing between
// them included: edges at 0 and 180 with a last width of 50 give 230. If either index has no
// rectangle the result is 0.
float UIWrapHorizontalLayoutGroup::GetItemsLengthInRange(int left, int right) const {
  Rect leftRect;
  Rect rightRect;
  if (!GetItemRect(left, leftRect) || !GetItemRect(right, rightRect)) return 0;
  return rightRect.xMin() - leftRect.xMin() + rightRect.width;
}

}  // namespace vg::ui
