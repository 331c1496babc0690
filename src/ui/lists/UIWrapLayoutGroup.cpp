/*
 * Places the items of a virtualised list in two passes. The layout pass binds the data source and
 * sizes a table of rectangles, which SetChildRect fills; Rebuild then marks the result as new. The
 * window pass runs before the canvases render: when the view has moved or the layout is new, it
 * releases items outside the preload rectangle, then shows and places those inside, at once or in
 * batches over several frames. SetDirty requests another layout pass. An animated removal holds
 * both passes back until EndRemove lets them go on.
 */
#include "ui/lists/UIWrapLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/pool/ListPool.h"
#include "core/util/SetPropertyUtility.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"
#include "engine/tween/Tweens.h"
#include "ui/lists/UIWrapDataContent.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::ui {

using engine::DrivenTransformProperties;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

namespace {

float RectMin(const Rect& r, int axis) { return axis == 0 ? r.xMin() : r.yMin(); }
float RectMax(const Rect& r, int axis) { return axis == 0 ? r.xMax() : r.yMax(); }

// The window pass forces a canvas update only when this is false, so it does not start one from
// inside a running rebuild.
bool RebuildingAnything() {
  engine::UIRuntime* ui = engine::UIRuntime::Find();
  return ui != nullptr && (ui->IsRebuildingLayout() || ui->IsRebuildingGraphics());
}

bool RebuildingLayout() {
  engine::UIRuntime* ui = engine::UIRuntime::Find();
  return ui != nullptr && ui->IsRebuildingLayout();
}

}  // namespace

void UIWrapLayoutGroup::SetPadding(engine::RectOffset value) {
  const engine::RectOffset& p = m_Padding;
  if (p.left == value.left && p.right == value.right && p.top == value.top && p.bottom == value.bottom) return;
  m_Padding = value;
  SetDirty();
}

void UIWrapLayoutGroup::SetChildAlignment(engine::TextAnchor value) {
  if (core::SetPropertyUtility::SetStruct(m_ChildAlignment, value)) SetDirty();
}

void UIWrapLayoutGroup::SetViewport(RectTransform* value) {
  if (m_Viewport.Get() == value) return;
  m_Viewport = engine::Ref<RectTransform>(value);
  SetDirty();
}

void UIWrapLayoutGroup::SetPreloadPadding(Vector2 value) {
  // Negative values count as 0, so a padding set here can widen the window but never make it
  // smaller than the view.
  value.x = std::max(0.0f, value.x);
  value.y = std::max(0.0f, value.y);
  if (core::SetPropertyUtility::SetVector2(m_PreloadPadding, value)) SetDirty();
}

void UIWrapLayoutGroup::SetAsyncFrameInterval(int value) {
  if (core::SetPropertyUtility::SetStruct(m_AsyncFrameInterval, value < 2 ? 1 : value)) SetDirty();
}

// The binding is renewed in CalculateLayoutInputHorizontal. Without a bound source callers get the
// empty one, so they need no null check.
IUIWrapDataContent& UIWrapLayoutGroup::dataContent() const {
  if (UIWrapDataContent* bound = m_DataContent.Get()) return *bound;
  return m_EmptyDataContent;
}

RectTransform* UIWrapLayoutGroup::viewRect() {
  if (!m_ViewRectCached) {
    m_ViewRectCached = true;
    RectTransform* chosen = m_Viewport.Get();
    if (chosen == nullptr) {
      engine::Scenode* parent = node() ? node()->parent() : nullptr;
      chosen = parent ? parent->GetComponent<RectTransform>() : nullptr;
      if (chosen == nullptr) chosen = rectTransform();
    }
    m_ViewRect = engine::Ref<RectTransform>(chosen);
  }
  // The cached choice may date from before SetViewport, so a viewport that is set wins at every
  // call. The cache serves the fallback: the parent's rectangle, or this node's own when the
  // parent has none.
  if (RectTransform* viewport = m_Viewport.Get()) return viewport;
  return m_ViewRect.Get();
}

// ---- layout pass ----

void UIWrapLayoutGroup::CalculateLayoutInputHorizontal() {
  auto* source = node() ? node()->GetComponent<UIWrapDataContent>() : nullptr;
  // A disabled source counts as none. The binding has to come before InitRectChildren, which takes
  // the number of rectangles from it.
  m_DataContent = engine::Ref<UIWrapDataContent>(source != nullptr && source->enabled() ? source : nullptr);
  InitRectChildren();
  m_Tracker.Clear();
}

void UIWrapLayoutGroup::InitRectChildren() {
  const int length = std::max(0, dataContent().Length());
  // The table only grows here, and m_RectCount tells how much of it is valid. After a list of 100
  // shrinks to 30, entries 30 to 99 still hold old rectangles, so every reader must check against
  // m_RectCount and not the vector's size.
  if (m_ChildArray.size() < static_cast<std::size_t>(length)) m_ChildArray.resize(static_cast<std::size_t>(length));
  m_HasChildArray = true;
  m_RectCount = length;
  m_RectOrder = RectOrder::Unknown;
}

void UIWrapLayoutGroup::ReleaseRectChildren() {
  // Swapping with an empty vector gives the memory back, which clear() would keep. With
  // m_HasChildArray false, the base CheckUpdateItemData does nothing until InitRectChildren runs
  // again.
  std::vector<ChildRect>().swap(m_ChildArray);
  m_HasChildArray = false;
  m_RectCount = 0;
  m_RectOrder = RectOrder::Unknown;
}

void UIWrapLayoutGroup::Rebuild(engine::CanvasUpdate executing) {
  // By PostLayout the rectangles of this pass are final. The dirty flag makes the next UpdateItems
  // run even when the view has not moved, and m_HasRebuiltLayout tells EnsureLayoutHasRebuilt that
  // no forced update is needed.
  if (executing != engine::CanvasUpdate::PostLayout) return;
  m_IsLayoutDirty = true;
  m_HasRebuiltLayout = true;
}

Rect UIWrapLayoutGroup::ContentRect() const {
  const RectTransform* rect = rectTransform();
  return rect ? rect->rect() : Rect{};
}

float UIWrapLayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int alignment = static_cast<int>(m_ChildAlignment);
  // The nine anchors are numbered row by row, three to a row. Value 5 gives 5 % 3 = 2, so 1.0 on x
  // (right), and 5 / 3 = 1, so 0.5 on y (middle).
  return axis == 0 ? static_cast<float>(alignment % 3) * 0.5f : static_cast<float>(alignment / 3) * 0.5f;
}

float UIWrapLayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  return GetStartOffset(axis, requiredSpaceWithoutPadding, ContentRect());
}

float UIWrapLayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding, const Rect& content) const {
  const float paddingTotal = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  const float available = axis == 0 ? content.width : content.height;
  // With 500 available, padding 10 left and 20 right and 300 required, the surplus is 170, and
  // centring starts at 170 * 0.5 + 10 = 95. A surplus below 0 is kept: 600 required gives -130 and
  // a start of -55, so the overflow is split between both sides.
  const float surplus = available - (paddingTotal + requiredSpaceWithoutPadding);
  return surplus * GetAlignmentOnAxis(axis) + static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
}

void UIWrapLayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = totalMin;
  (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = totalPreferred;
  (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = totalFlexible;
}

void UIWrapLayoutGroup::SetChildRect(int index, int axis, float pos, float size, bool sizeDrive) {
  SetChildRect(index, axis, pos, size, sizeDrive, ContentRect());
}

void UIWrapLayoutGroup::SetChildRect(int index, int axis, float pos, float size, bool sizeDrive, const Rect& content) {
  if (index < 0 || index >= m_RectCount) return;
  ChildRect& child = m_ChildArray[static_cast<std::size_t>(index)];
  if (axis == 0) {
    child.rect.x = content.xMin() + pos;
    child.rect.width = size;
  } else {
    // `pos` counts downwards from the top edge while rectangles have y upwards. With
    // content.yMax() at 0, pos 120 and size 50, y becomes -170 and the rectangle ends at -120.
    child.rect.y = content.yMax() - pos - size;
    child.rect.height = size;
  }
  // Bits are only added, one axis per call, so an entry holds the position bits of both axes once
  // both layout steps have run.
  child.properties = child.properties | DrivenTransformProperties::Anchors |
                     (axis == 0 ? DrivenTransformProperties::AnchoredPositionX : DrivenTransformProperties::AnchoredPositionY);
  if (sizeDrive) {
    child.properties = child.properties |
                       (axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
  }
}

void UIWrapLayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size,
                                          DrivenTransformProperties properties) {
  if (rect == nullptr) return;
  // A pooled item placed again is recorded once per layout pass, so steady scrolling records
  // (and allocates) nothing more.
  const auto bits = static_cast<std::uint32_t>(properties);
  if ((rect->drivenProperties() & bits) != bits) m_Tracker.Add(this, rect, properties);
  rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void UIWrapLayoutGroup::PlaceItem(RectTransform* item, const ChildRect& child) {
  // The reverse of SetChildRect: a rectangle from -170 to -120 under a top edge of 0 gives the
  // inset 120 and the height 50 again.
  const Rect content = ContentRect();
  SetChildAlongAxis(item, 0, child.rect.xMin() - content.xMin(), child.rect.width, child.properties);
  SetChildAlongAxis(item, 1, content.yMax() - child.rect.yMax(), child.rect.height, child.properties);
}

bool UIWrapLayoutGroup::GetItemRect(int index, Rect& rect) const {
  if (index < 0 || index >= m_RectCount) {
    rect = Rect{};
    return false;
  }
  rect = m_ChildArray[static_cast<std::size_t>(index)].rect;
  return true;
}

// ---- invalidation ----

void UIWrapLayoutGroup::SetDirty() {
  // During an animated removal the request is only noted. AfterRemoveHide reads the note to decide
  // whether items slide, and EndRemove calls SetDirty again to carry it out.
  if (m_IsAnimating) {
    m_NeedDirty = true;
    return;
  }
  m_NeedDirty = false;
  if (!IsActive()) return;
  // A request made from inside a running layout rebuild is registered one frame later, outside
  // that rebuild.
  if (RebuildingLayout()) {
    StartRoutine(DelayedSetDirty());
    return;
  }
  RegisterForRebuild();
  // From here until the next PostLayout, a caller asking for geometry makes EnsureLayoutHasRebuilt
  // force the update first.
  m_HasRebuiltLayout = false;
}

void UIWrapLayoutGroup::RegisterForRebuild() {
  // Two registrations are needed: this one brings the call to Rebuild that marks the new layout,
  // the next one has the layout itself computed.
  if (engine::UIRuntime* ui = engine::UIRuntime::Active()) ui->RegisterCanvasElementForLayoutRebuild(this);
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

engine::Routine UIWrapLayoutGroup::DelayedSetDirty() {
  co_await engine::NextFrame{};
  RegisterForRebuild();
}

bool UIWrapLayoutGroup::IsRootLayoutGroup() const {
  engine::Scenode* parent = node() ? node()->parent() : nullptr;
  if (parent == nullptr) return true;
  const RectTransform* parentRect = parent->GetComponent<RectTransform>();
  if (parentRect == nullptr) return true;
  for (const engine::LayoutRole& role : parentRect->layoutRoles()) {
    // A layout group on the parent that takes part sizes this node itself, so a change of
    // dimensions then needs no request from here.
    if (role.group && role.TakesPart()) return false;
  }
  return true;
}

void UIWrapLayoutGroup::OnRectTransformDimensionsChange() {
  if (IsRootLayoutGroup()) SetDirty();
}

void UIWrapLayoutGroup::OnDidApplyAnimationProperties() { SetDirty(); }

void UIWrapLayoutGroup::OnEnable() {
  SetDirty();
  if (!m_Subscribed) {
    engine::Canvas::willRenderCanvases().Add(engine::Delegate<void()>::Bind(*this, &UIWrapLayoutGroup::OnWillRenderCanvases));
    m_Subscribed = true;
  }
}

void UIWrapLayoutGroup::OnDisable() {
  // The routine stops before the group leaves the canvas update, so no later batch shows items for
  // a disabled group.
  StopAsyncUpdate();
  m_Tracker.Clear();
  if (engine::UIRuntime* ui = engine::UIRuntime::Find()) ui->UnregisterCanvasElementForLayoutRebuild(this);
  m_HasRebuiltLayout = false;
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
  if (m_Subscribed) {
    if (engine::Runtime::TryCurrent() != nullptr) {
      engine::Canvas::willRenderCanvases().Remove(
          engine::Delegate<void()>::Bind(*this, &UIWrapLayoutGroup::OnWillRenderCanvases));
    }
    m_Subscribed = false;
  }
}

// ---- refresh settings ----

void UIWrapLayoutGroup::SetAsyncUpdateSettings(bool useAsync, int perFrame, int frameInterval) {
  // Stored without SetDirty, unlike SetAsyncFrameInterval, so the values count from the next
  // refresh that happens anyway. An interval below 2 becomes 1.
  useAsyncUpdate = useAsync;
  itemsPerFrame = perFrame;
  m_AsyncFrameInterval = frameInterval < 2 ? 1 : frameInterval;
}

void UIWrapLayoutGroup::StopAsyncUpdate() {
  if (m_AsyncRoutine) StopRoutine(m_AsyncRoutine);
  m_AsyncRoutine = engine::RoutineHandle();
  // A stopped routine never reaches its own last line, so the flag is reset here.
  isUpdatingVisibleItems = false;
}

void UIWrapLayoutGroup::EnsureLayoutHasRebuilt() {
  // Inside a running layout rebuild nothing is forced, and the caller gets the rectangles as they
  // are at that moment.
  if (!m_HasRebuiltLayout && !RebuildingLayout()) engine::Canvas::ForceUpdateCanvases();
}

// ---- geometry for callers ----

Rect UIWrapLayoutGroup::GetWorldRect(int index) {
  EnsureLayoutHasRebuilt();
  Rect local;
  if (!GetItemRect(index, local) || node() == nullptr) return Rect{};
  const engine::Vector3 min = node()->TransformPoint(engine::Vector3(local.xMin(), local.yMin(), 0));
  const engine::Vector3 max = node()->TransformPoint(engine::Vector3(local.xMax(), local.yMax(), 0));
  return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

Vector2 UIWrapLayoutGroup::CalculateItemOffset(int index, Vector2 padding) {
  EnsureLayoutHasRebuilt();
  if (index < 0 || index >= dataContent().Length()) return Vector2{0, 0};
  return CalculateOffset(index, padding);
}

namespace {
// One axis of the offset: `before` is positive when the item (less its margin) starts before the
// view, `after` negative when it ends after it; the result stays inside [towardsEnd, towardsStart].
float OffsetOnAxis(float before, float after, float towardsStart, float towardsEnd) {
  // An item cut off at both ends takes the shorter move: with the view at 0 to 100 and the item at
  // -30 to 120, before is 30 and after is -20, so -20 is chosen. The limits are the lengths of
  // content beyond each end of the view, so padding cannot pull the content past its own edge: an
  // item at -30 to 20 with padding 5 asks for 35 but gets 30 when the content starts at -30.
  if (before > 0 && after < 0) return before > -after ? std::max(after, towardsEnd) : std::min(before, towardsStart);
  if (before > 0) return std::min(before, towardsStart);
  if (after < 0) return std::max(after, towardsEnd);
  return 0;
}
}  // namespace

Vector2 UIWrapLayoutGroup::CalculateOffset(int index, Vector2 padding) {
  Rect r;
  if (!GetItemRect(index, r)) return Vector2{0, 0};
  // This is the view as the last window pass stored it; it is not measured again here.
  const Rect& v = m_ViewportRect;
  const Rect c = ContentRect();
  const float x = OffsetOnAxis(padding.x + v.xMin() - r.xMin(), v.xMax() - r.xMax() - padding.x, v.xMin() - c.xMin(),
                               v.xMax() - c.xMax());
  const float y = OffsetOnAxis(padding.y + v.yMin() - r.yMin(), v.yMax() - r.yMax() - padding.y, v.yMin() - c.yMin(),
                               v.yMax() - c.yMax());
  return Vector2{x, y};
}

Vector2 UIWrapLayoutGroup::GetContentOffset(int axis, float offset, const Rect& v) const {
  const Rect c = ContentRect();
  // The view's stretch is measured from the content's top on y and from its left on x. For content
  // ending at 0, a view from -400 to -100 and an offset of 10, the result is 90 to 390.
  const float a = axis == 1 ? c.yMax() - v.yMax() : v.xMin() - c.xMin();
  const float span = axis == 1 ? v.height : v.width;
  return Vector2{a - offset, a - offset + span};
}

Rect UIWrapLayoutGroup::GetViewRect() {
  RectTransform* view = viewRect();
  if (view == nullptr || node() == nullptr) return Rect{};
  engine::Vector3 corners[4];
  view->GetWorldCorners(corners);
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (int i = 0; i < 4; ++i) {
    // The view's corners are brought into this node's space, where the item rectangles are.
    // Scrolling the content therefore shows up as a moved view, which is the change UpdateItems
    // looks for.
    const engine::Vector3 local = node()->InverseTransformPoint(corners[i]);
    if (i == 0) {
      xMin = xMax = local.x;
      yMin = yMax = local.y;
      continue;
    }
    xMin = std::min(xMin, local.x);
    xMax = std::max(xMax, local.x);
    yMin = std::min(yMin, local.y);
    yMax = std::max(yMax, local.y);
  }
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Rect UIWrapLayoutGroup::GetPreloadRect(const Rect& r) const {
  const Vector2 p = m_PreloadPadding;
  if (p.x * p.x + p.y * p.y < 1e-10f) return r;
  return Rect::MinMaxRect(r.xMin() - p.x, r.yMin() - p.y, r.xMax() + p.x, r.yMax() + p.y);
}

// ---- window pass ----

void UIWrapLayoutGroup::OnWillRenderCanvases() {
  if (!IsActive()) return;
  UpdateItems();
}

void UIWrapLayoutGroup::UpdateItems() {
  // The forced canvas update below can raise willRenderCanvases again and lead back here, so a
  // nested call returns at once. During a removal the window stays as it is, because the tweens
  // move the items.
  if (m_PerformingUpdateItems || m_IsAnimating) return;
  m_PerformingUpdateItems = true;
  const Rect v = GetViewRect();
  const Rect& last = m_ViewportRect;
  if (v.x != last.x || v.y != last.y || v.width != last.width || v.height != last.height || m_IsLayoutDirty) {
    m_ViewportRect = v;
    const Rect preload = GetPreloadRect(v);
    IUIWrapDataContent& source = dataContent();
    source.BeforeUpdateItems();
    const bool changed = CheckUpdateItemData(preload, m_IsLayoutDirty);
    // Cleared only after the check, which reads the flag to decide whether shown items are
    // refreshed, and before the forced update, so that a Rebuild during that update can set it
    // again for the next pass.
    m_IsLayoutDirty = false;
    if (changed && !RebuildingAnything()) engine::Canvas::ForceUpdateCanvases();
    source.AfterUpdateItems();
  }
  m_PerformingUpdateItems = false;
}

bool UIWrapLayoutGroup::CheckUpdateItemData(const Rect& rect, bool force) {
  if (!IsActive() || !m_HasChildArray) return false;
  std::vector<int>* list = core::ListPool<int>::Get();
  UpdateVisibleRectChildren(rect, *list);
  // Only a new layout is spread over frames. Plain scrolling shows its few new items at once, so
  // no gaps appear at the edge.
  const bool result = useAsyncUpdate && force ? UpdateVisibleItemsAsync(*list) : UpdateVisibleItems(*list);
  core::ListPool<int>::Release(list);
  return result;
}

void UIWrapLayoutGroup::CheckRectOrder() {
  m_OrderLineLength = std::max(0, RectLineLength());
  m_OrderAxis = RectLineAxis() == 0 ? 0 : 1;
  // Set first, so that every early return below leaves the list unordered and
  // UpdateVisibleRectChildren looks at each index.
  m_RectOrder = RectOrder::Unordered;
  if (m_OrderLineLength < 1) return;
  const int axis = m_OrderAxis;
  // Rounded up for a part-filled last line: 7 items in lines of 3 make (7 + 2) / 3 = 3 lines.
  const int lines = (m_RectCount + m_OrderLineLength - 1) / m_OrderLineLength;
  bool ascending = true;
  bool descending = true;
  for (int line = 0; line < lines; ++line) {
    const int first = line * m_OrderLineLength;
    const int end = std::min(m_RectCount, first + m_OrderLineLength);
    const Rect& head = m_ChildArray[static_cast<std::size_t>(first)].rect;
    // Every rectangle of a line takes the line's stripe.
    for (int i = first + 1; i < end; ++i) {
      const Rect& r = m_ChildArray[static_cast<std::size_t>(i)].rect;
      if (RectMin(r, axis) != RectMin(head, axis) || RectMax(r, axis) != RectMax(head, axis)) return;
    }
    if (line == 0) continue;
    const Rect& previous = m_ChildArray[static_cast<std::size_t>(first - m_OrderLineLength)].rect;
    // Both edges must move the same way, because the search below tests one edge for the window's
    // start and the other for its end. A column comes out descending, since y falls as the index
    // grows.
    if (RectMin(head, axis) < RectMin(previous, axis) || RectMax(head, axis) < RectMax(previous, axis)) ascending = false;
    if (RectMin(head, axis) > RectMin(previous, axis) || RectMax(head, axis) > RectMax(previous, axis)) descending = false;
    if (!ascending && !descending) return;
  }
  m_RectOrder = ascending ? RectOrder::Ascending : RectOrder::Descending;
}

void UIWrapLayoutGroup::UpdateVisibleRectChildren(const Rect& rect, std::vector<int>& list) {
  list.clear();
  IUIWrapDataContent& source = dataContent();
  const int count = m_RectCount;
  auto overlaps = [&](int i) {
    // An index past the count overlaps nothing, so items left over from a longer list are released
    // as well.
    return i >= 0 && i < count && m_ChildArray[static_cast<std::size_t>(i)].rect.Overlaps(rect);
  };
  // Releases first, ascending: the shows below reuse what goes back to the pool.
  std::vector<int>* shown = core::ListPool<int>::Get();
  source.GetVisibleIndexes(*shown);
  std::sort(shown->begin(), shown->end());
  for (int index : *shown) {
    if (!overlaps(index)) source.Release(index);
  }
  core::ListPool<int>::Release(shown);

  // InitRectChildren resets the order to Unknown, so it is worked out once per layout pass and
  // reused while scrolling.
  if (m_RectOrder == RectOrder::Unknown) CheckRectOrder();
  int first = 0;
  int end = count;
  if (m_RectOrder != RectOrder::Unordered && count > 0) {
    const int lineLength = m_OrderLineLength;
    const int axis = m_OrderAxis;
    const float lo = RectMin(rect, axis);
    const float hi = RectMax(rect, axis);
    const int lines = (count + lineLength - 1) / lineLength;
    auto stripe = [&](int line) -> const Rect& { return m_ChildArray[static_cast<std::size_t>(line * lineLength)].rect; };
    // The first line for which `pred` is false, `pred` being true on a prefix of the lines.
    auto partition = [&](auto pred) {
      int low = 0;
      int high = lines;
      while (low < high) {
        const int mid = low + (high - low) / 2;
        if (pred(mid)) low = mid + 1;
        else high = mid;
      }
      return low;
    };
    int firstLine;
    int endLine;
    if (m_RectOrder == RectOrder::Ascending) {
      firstLine = partition([&](int line) { return !(RectMax(stripe(line), axis) > lo); });
      endLine = partition([&](int line) { return RectMin(stripe(line), axis) < hi; });
    } else {
      firstLine = partition([&](int line) { return !(RectMin(stripe(line), axis) < hi); });
      endLine = partition([&](int line) { return RectMax(stripe(line), axis) > lo; });
    }
    first = firstLine * lineLength;
    end = std::min(count, endLine * lineLength);
  }
  for (int i = first; i < end; ++i) {
    // The search narrowed the main axis only; this test also settles the cross axis and the
    // unordered case.
    if (overlaps(i)) list.push_back(i);
  }
}

bool UIWrapLayoutGroup::UpdateVisibleItems(const std::vector<int>& list) {
  IUIWrapDataContent& source = dataContent();
  bool placed = false;
  for (int index : list) {
    RectTransform* item = source.Show(index, m_IsLayoutDirty);
    if (item == nullptr) continue;
    PlaceItem(item, m_ChildArray[static_cast<std::size_t>(index)]);
    placed = true;
  }
  return placed;
}

bool UIWrapLayoutGroup::UpdateVisibleItemsAsync(const std::vector<int>& list) {
  if (!IsActive()) return false;
  if (isUpdatingVisibleItems && m_AsyncRoutine) StopRoutine(m_AsyncRoutine);
  // The caller returns its pooled list as soon as this method ends, while the routine reads on for
  // several frames, so it needs its own copy.
  m_AsyncList.assign(list.begin(), list.end());
  m_AsyncRoutine = StartRoutine(UpdateVisibleItemsRoutine());
  return true;
}

engine::Routine UIWrapLayoutGroup::UpdateVisibleItemsRoutine() {
  isUpdatingVisibleItems = true;
  bool dirty = false;
  int processed = 0;
  // Copied at the start because UpdateItems clears the flag before the later batches run.
  const bool forceRefresh = m_IsLayoutDirty;
  // By position: a newer refresh replaces the list only after stopping this one.
  for (std::size_t k = 0; k < m_AsyncList.size(); ++k) {
    const int index = m_AsyncList[k];
    IUIWrapDataContent& source = dataContent();
    if (!forceRefresh && source.ContainsItem(index)) continue;
    RectTransform* item = source.Show(index, forceRefresh);
    // The list may have become shorter during a wait, so the count is checked again before the
    // table is read.
    if (item == nullptr || index >= m_RectCount) continue;
    PlaceItem(item, m_ChildArray[static_cast<std::size_t>(index)]);
    dirty = true;
    // With 12 entries to place, 5 per batch and an interval of 2, the routine waits two frame ends
    // after the 5th and after the 10th. The second condition avoids a wait after the last entry.
    if (++processed >= std::max(1, itemsPerFrame) && k + 1 < m_AsyncList.size()) {
      processed = 0;
      for (int wait = std::max(1, m_AsyncFrameInterval); wait > 0; --wait) co_await engine::WaitForEndOfFrame{};
    }
  }
  if (dirty && !RebuildingAnything()) engine::Canvas::ForceUpdateCanvases();
  isUpdatingVisibleItems = false;
}

// ---- animated removal ----

namespace {
constexpr auto kAllDriven = DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPositionX |
                            DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::SizeDeltaX |
                            DrivenTransformProperties::SizeDeltaY;
}  // namespace

// What one removal keeps while its sequences run. Every handle is weak: the group, the source or
// the item may be destroyed meanwhile.
struct UIWrapLayoutGroup::RemoveState {
  engine::Ref<UIWrapLayoutGroup> group;
  engine::Ref<UIWrapDataContent> source;
  engine::Ref<UIWrapItem> item;
  std::function<void()> callback;
  int index = 0;
  float addDuration = 0;
  bool vertical = false;
  bool horizontal = false;
  float sizeOffset = 0;
  // Set once the slide started: the hide sequence's end no longer ends the removal.
  bool sliding = false;
  bool ended = false;
};

void UIWrapLayoutGroup::PlaceAtStoredRect(RectTransform* item, int index) {
  if (index >= 0 && index < m_RectCount) {
    PlaceItem(item, m_ChildArray[static_cast<std::size_t>(index)]);
    return;
  }
  // Reached when the table has no entry for the index, as in fixed-size mode, where GetItemRect
  // computes the rectangle. No driven bits are stored then, so all of them are given.
  ChildRect child;
  if (!GetItemRect(index, child.rect)) return;
  child.properties = kAllDriven;
  PlaceItem(item, child);
}

void UIWrapLayoutGroup::AnimateRemoveItem(float addDuration, int index, std::function<void()> callback) {
  IUIWrapDataContent& source = dataContent();
  const int length = source.Length();
  // On this and the other early returns nothing has been changed for the animation yet, and the
  // callback is not called.
  if (length < 1 || !IsActive() || index < 0 || index >= length) return;
  StopAsyncUpdate();
  // This has to come before m_IsAnimating is set, because UpdateItems does nothing from then on
  // and the placement below needs current rectangles.
  EnsureLayoutHasRebuilt();
  if (!source.ContainsItem(index)) return;
  RectTransform* removed = source.Show(index, false);
  if (removed == nullptr) return;

  m_IsAnimating = true;
  source.SetSuppressRefresh(true);
  auto state = std::make_shared<RemoveState>();
  state->group = engine::Ref<UIWrapLayoutGroup>(this);
  state->source = m_DataContent;
  state->item = engine::Ref<UIWrapItem>(removed->GetComponent<UIWrapItem>());
  state->callback = std::move(callback);
  state->index = index;
  state->addDuration = addDuration;

  PlaceAtStoredRect(removed, index);
  UIWrapItem* item = state->item.Get();
  if (item != nullptr) item->PlayHideAnimation();

  auto* oneAxis = dynamic_cast<UIWrapHorizontalOrVerticalLayoutGroup*>(this);
  state->vertical = dynamic_cast<UIWrapVerticalLayoutGroup*>(this) != nullptr;
  state->horizontal = dynamic_cast<UIWrapHorizontalLayoutGroup*>(this) != nullptr;
  const float gap = oneAxis != nullptr ? oneAxis->spacing() : 0.0f;
  const int axis = state->horizontal ? 0 : 1;
  float min = 0;
  float preferred = 0;
  float flexible = 0;
  source.GetSizes(index, axis, min, preferred, flexible);
  // 0 is also what an item type answers when it does not override the size, so the size on screen
  // is used instead.
  if (preferred <= 0) preferred = axis == 0 ? removed->rect().width : removed->rect().height;
  // The distance the later items move to close the gap: a preferred size of 80 and a spacing of 10
  // give 90.
  state->sizeOffset = (state->vertical || state->horizontal ? gap : 0.0f) + preferred;

  engine::Sequence hide = engine::Tweens::Sequence();
  hide.AppendInterval(item != nullptr ? item->GetHideAnimationLength() : 0.0f);
  hide.SetTarget(this);
  hide.OnComplete([state] { AfterRemoveHide(state); });
  hide.OnKill([state] {
    // A hide cut short still has to lift the holds. Once the slide has started, its own handlers
    // do that.
    if (!state->sliding) EndRemove(*state, false);
  });
}

void UIWrapLayoutGroup::AfterRemoveHide(const std::shared_ptr<RemoveState>& state) {
  UIWrapLayoutGroup* group = state->group.Get();
  // Without a SetDirty held back during the hide, no new layout is waiting, so nothing slides.
  if (state->ended || group == nullptr || !group->m_NeedDirty) {
    EndRemove(*state, true);
    return;
  }
  state->sliding = true;
  IUIWrapDataContent& source = group->dataContent();
  Rect w = group->GetViewRect();
  // Items up to one step outside the view are included, since the slide brings them in and they
  // must exist before it starts.
  if (state->vertical) w = Rect::MinMaxRect(w.xMin(), w.yMin() - state->sizeOffset, w.xMax(), w.yMax() + state->sizeOffset);
  if (state->horizontal) w = Rect::MinMaxRect(w.xMin() - state->sizeOffset, w.yMin(), w.xMax() + state->sizeOffset, w.yMax());

  engine::Sequence slide = engine::Tweens::Sequence();
  bool joined = false;
  const int length = source.Length();
  for (int j = state->index + 1; j < length; ++j) {
    Rect s;
    if (!group->GetItemRect(j, s)) break;
    if (!s.Overlaps(w)) {
      // Later indexes lie further down or further right, so the first one past the far end stops
      // the loop; those before the window are only skipped.
      if (state->vertical && s.yMax() < w.yMin()) break;
      if (state->horizontal && s.xMin() > w.xMax()) break;
      continue;
    }
    RectTransform* q = source.Show(j, false);
    if (q == nullptr) continue;
    group->PlaceAtStoredRect(q, j);
    const Vector2 at = q->anchoredPosition();
    // A row closes to the left and a column upwards: with an offset of 90, an item at y -200 ends
    // at -110.
    slide.Join(state->horizontal
                   ? engine::Tweens::AnchorPosX(q, at.x - state->sizeOffset, state->addDuration).SetEase(engine::Ease::OutQuad)
                   : engine::Tweens::AnchorPosY(q, at.y + state->sizeOffset, state->addDuration).SetEase(engine::Ease::OutQuad));
    joined = true;
  }
  if (!joined) {
    // Killed before its handlers are attached, so the removal is ended explicitly on the next
    // line.
    slide.Kill();
    EndRemove(*state, true);
    return;
  }
  slide.SetTarget(group);
  slide.OnComplete([state] { EndRemove(*state, true); });
  slide.OnKill([state] { EndRemove(*state, false); });
}

void UIWrapLayoutGroup::EndRemove(RemoveState& state, bool completed) {
  // Completion and kill can both arrive for one removal; only the first call has an effect.
  if (state.ended) return;
  state.ended = true;
  if (UIWrapDataContent* source = state.source.Get()) source->SetSuppressRefresh(false);
  if (UIWrapItem* item = state.item.Get()) item->ResetAnimation();
  if (UIWrapLayoutGroup* group = state.group.Get()) {
    // Cleared before SetDirty, which would otherwise only note the request again.
    group->m_IsAnimating = false;
    if (group->m_NeedDirty) group->SetDirty();
  }
  // The callback comes last, when all holds are lifted, so it may start another removal. A killed
  // sequence does not call it.
  if (completed && state.callback) state.callback();
}

}  // namespace vg::ui
