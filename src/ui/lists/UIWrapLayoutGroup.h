#pragma once
// The base of the virtualised list layout groups. The group sits on a scroll view's content next
// to a data source (UIWrapDataContent) and takes part in the canvas layout as a layout element,
// a layout group and a canvas element:
//
//   layout pass   binds the data source, stores the rectangle every data index would take
//                 (ChildRect, in the content's space) and reports the totals that size the
//                 content; no item exists for this
//   post-layout   marks the visible items for a refresh
//   before render compares the view rectangle (seen from the content) with the last one; when it
//                 moved or a pass completed, releases the shown items outside the window (the
//                 view widened by the preload padding) and has the data source show and place
//                 the ones inside
//
// The window pass finds the indexes inside by a binary search on the stored rectangles when they
// are ordered along the group's lines (each line of the group takes one stripe of one axis, and
// the stripes follow the index), so it costs the visible items plus a logarithm of the length;
// rectangles out of order (a negative spacing larger than an item) are scanned. It releases the
// shown indexes outside the window first, in ascending order, then shows the window's indexes in
// ascending order, so released items go back to the pool and are reused at once. After a layout
// pass the refresh can be spread over frames (useAsyncUpdate, itemsPerFrame per batch, a batch
// every asyncFrameInterval ends of frame); a scroll always shows its new items in the same frame.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "ui/lists/IUIWrapDataContent.h"

namespace vg::ui {

class UIWrapDataContent;
void RegisterListGroupTypes();

// Where the item of one data index goes: its rectangle in the content's space (y up, so the
// content's top edge is its y max) and the rectangle properties the group drives on it.
struct ChildRect {
  engine::Rect rect;
  engine::DrivenTransformProperties properties = engine::DrivenTransformProperties::None;
};

class UIWrapLayoutGroup : public engine::UIBehaviour,
                          public engine::ILayoutElement,
                          public engine::ILayoutGroup,
                          public engine::ICanvasElement {
 public:
  engine::RectOffset padding() const { return m_Padding; }
  void SetPadding(engine::RectOffset value);
  engine::TextAnchor childAlignment() const { return m_ChildAlignment; }
  void SetChildAlignment(engine::TextAnchor value);
  engine::RectTransform* viewport() const { return m_Viewport.Get(); }
  void SetViewport(engine::RectTransform* value);
  engine::Vector2 preloadPadding() const { return m_PreloadPadding; }
  // Each component is raised to 0 first.
  void SetPreloadPadding(engine::Vector2 value);
  int asyncFrameInterval() const { return m_AsyncFrameInterval; }
  // Values below 2 become 1.
  void SetAsyncFrameInterval(int value);
  // The bound data source, or an empty one (Length 0) while none is bound.
  IUIWrapDataContent& dataContent() const;
  // The rectangle whose visible area decides which items exist: the viewport when set, else the
  // parent's rectangle (or the group's own), found on first use.
  engine::RectTransform* viewRect();

  // Layout element: the totals of the last pass.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return m_TotalMinSize.x; }
  float preferredWidth() const override { return m_TotalPreferredSize.x; }
  float flexibleWidth() const override { return m_TotalFlexibleSize.x; }
  float minHeight() const override { return m_TotalMinSize.y; }
  float preferredHeight() const override { return m_TotalPreferredSize.y; }
  float flexibleHeight() const override { return m_TotalFlexibleSize.y; }
  int layoutPriority() const override { return 0; }

  // Canvas element of the layout rebuild: the post-layout stage marks the pass as done.
  void Rebuild(engine::CanvasUpdate executing) override;
  engine::Object* canvasElementObject() override { return this; }

  // Invalidates the layout: the next layout pass sizes the rectangles for the current data.
  virtual void SetDirty();
  void SetAsyncUpdateSettings(bool useAsync, int itemsPerFrame, int frameInterval);
  void StopAsyncUpdate();
  bool IsUpdatingVisibleItems() const { return isUpdatingVisibleItems; }
  // Runs a pending layout pass now (not from inside one).
  void EnsureLayoutHasRebuilt();
  // The rectangle of `index` from the last pass; false and the zero rectangle outside it.
  virtual bool GetItemRect(int index, engine::Rect& rect) const;
  // The item rectangle's corners carried into world space; zero for an unknown index.
  engine::Rect GetWorldRect(int index);
  // What to add to the content's position to bring `index` into view with `padding` around it.
  engine::Vector2 CalculateItemOffset(int index, engine::Vector2 padding);
  // Hides the item of `index` (its hide clip), then, when the layout was invalidated meanwhile (the
  // shortened data set), slides the following visible items into its space over `addDuration`
  // seconds and lays the list out again; then calls `callback`. Until then item updates wait and
  // invalidations are held back. A removal whose tweens are killed (Tweens::Kill on the group, the
  // group destroyed) still ends the suspension but does not call `callback`. Nothing happens for
  // an index outside the data or without a shown item.
  void AnimateRemoveItem(float addDuration, int index, std::function<void()> callback);

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnDidApplyAnimationProperties() override;

  // The record of the item properties this group drives (for tools and checks).
  const engine::DrivenRectTransformTracker& tracker() const { return m_Tracker; }

  // Whether the refresh after a layout pass may be spread over frames, and its batch size.
  bool useAsyncUpdate = false;
  int itemsPerFrame = 5;

 protected:
  UIWrapLayoutGroup() = default;

  // Sizes the rectangle storage for the data length (it never shrinks).
  virtual void InitRectChildren();
  virtual void OnWillRenderCanvases();
  // The signed offset, kept inside the content's travel, that brings `index` into view.
  virtual engine::Vector2 CalculateOffset(int index, engine::Vector2 padding);
  // The window pass over `rect` (the preload rectangle); true when an item was placed.
  virtual bool CheckUpdateItemData(const engine::Rect& rect, bool force);
  // How the stored rectangles line up, for the window's binary search: lines of `lineLength`
  // consecutive indexes, each line taking one stripe of `axis`. 0 means no such order.
  virtual int RectLineLength() const { return 1; }
  virtual int RectLineAxis() const { return 1; }

  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // The same inside `content` (the content's rectangle, read once by a loop over the entries).
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding, const engine::Rect& content) const;
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
  float GetTotalPreferredSize(int axis) const { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
  float GetTotalFlexibleSize(int axis) const { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
  // Changes one axis of the stored rectangle of `index`: `pos` counts from the content's left
  // (x) or top (y) edge.
  void SetChildRect(int index, int axis, float pos, float size, bool sizeDrive);
  void SetChildRect(int index, int axis, float pos, float size, bool sizeDrive, const engine::Rect& content);
  void SetChildAlongAxis(engine::RectTransform* rect, int axis, float pos, float size,
                         engine::DrivenTransformProperties properties);
  // Places a shown item at its stored rectangle on both axes.
  void PlaceItem(engine::RectTransform* item, const ChildRect& child);
  // The stretch of `axis`, measured from the content's top (y) or left (x) edge less `offset`,
  // that the view `v` covers.
  engine::Vector2 GetContentOffset(int axis, float offset) const { return GetContentOffset(axis, offset, m_ViewportRect); }
  engine::Vector2 GetContentOffset(int axis, float offset, const engine::Rect& v) const;
  // The view rectangle in the content's space.
  engine::Rect GetViewRect();
  engine::Rect GetPreloadRect(const engine::Rect& r) const;
  // Releases the shown indexes outside `rect` and fills `list` with the indexes inside, both
  // ascending.
  void UpdateVisibleRectChildren(const engine::Rect& rect, std::vector<int>& list);
  bool UpdateVisibleItems(const std::vector<int>& list);
  bool UpdateVisibleItemsAsync(const std::vector<int>& list);
  void UpdateItems();
  // The content's own rectangle in its space.
  engine::Rect ContentRect() const;
  int RectCount() const { return m_RectCount; }
  // Drops the stored rectangles and their storage (a mode that stores none).
  void ReleaseRectChildren();

  engine::RectOffset m_Padding;
  engine::TextAnchor m_ChildAlignment = engine::TextAnchor::UpperLeft;
  engine::Ref<engine::RectTransform> m_Viewport;
  engine::Vector2 m_PreloadPadding{0, 0};
  engine::Ref<engine::RectTransform> m_ViewRect;
  bool m_ViewRectCached = false;
  engine::Ref<UIWrapDataContent> m_DataContent;
  std::vector<ChildRect> m_ChildArray;
  bool m_HasChildArray = false;
  engine::Rect m_ViewportRect;
  bool m_PerformingUpdateItems = false;
  bool m_IsLayoutDirty = false;
  bool m_HasRebuiltLayout = false;
  // The animated removal's suspension: item updates wait, and an invalidation meanwhile waits in
  // m_NeedDirty.
  bool m_IsAnimating = false;
  bool m_NeedDirty = false;
  engine::DrivenRectTransformTracker m_Tracker;
  int m_AsyncFrameInterval = 1;
  bool isUpdatingVisibleItems = false;

 private:
  friend void RegisterListGroupTypes();

  struct RemoveState;
  static void AfterRemoveHide(const std::shared_ptr<RemoveState>& state);
  // Ends the removal's suspension (a waiting invalidation carried out); the callback runs only
  // when the removal completed.
  static void EndRemove(RemoveState& state, bool completed);
  // Places a shown item at the stored (or, in a mode that stores none, computed) rectangle.
  void PlaceAtStoredRect(engine::RectTransform* item, int index);
  engine::Routine UpdateVisibleItemsRoutine();
  engine::Routine DelayedSetDirty();
  void RegisterForRebuild();
  // Finds whether the stored rectangles follow their lines (once per pass).
  void CheckRectOrder();
  bool IsRootLayoutGroup() const;

  // What answers while no data source is bound.
  mutable UIWrapDataContentHandler m_EmptyDataContent;
  int m_RectCount = 0;
  // The order of the stored rectangles: unknown until the first window pass after a layout pass.
  enum class RectOrder : int { Unknown, Ascending, Descending, Unordered };
  RectOrder m_RectOrder = RectOrder::Unknown;
  int m_OrderLineLength = 1;
  int m_OrderAxis = 1;
  engine::Vector2 m_TotalMinSize{0, 0};
  engine::Vector2 m_TotalPreferredSize{0, 0};
  engine::Vector2 m_TotalFlexibleSize{0, 0};
  engine::RoutineHandle m_AsyncRoutine;
  // The spread refresh's own copy of its indexes.
  std::vector<int> m_AsyncList;
  bool m_Subscribed = false;
};

}  // namespace vg::ui
