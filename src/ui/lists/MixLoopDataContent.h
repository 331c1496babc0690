#pragma once
// A grid list for vertical scroll views that creates items only for the rows in view, with a
// detail panel that can open under any entry's row; the rows after it move down by the panel's
// height, and the panel's arrow is lined up with the entry.
//
// Layout settings come from the GridLayoutGroup on the same node (cell size cx, cy; spacing sx,
// sy; padding; its column count as the minimum), but the list positions items itself: each
// shown entry gets a pooled MixLoopItem copy of the template, moved by its anchored position
// from the content's centre, so templates use centre anchors and a centred pivot. The content's
// height follows the data; one row past each edge of the viewport counts as visible, and new
// items may be filled in batches at the ends of frames. Data entries are script values, indexed
// from 0 on this side.
//
// A cell centre is computed from the content's left edge (x) and down from its top edge (y is
// negative below the top), then turned into the anchored form (x - W/2, y + H/2) for a content
// of W by H.
//
// It implements the canvas-element interface without taking part in canvas rebuilds: it never
// registers, and Rebuild, LayoutComplete and GraphicUpdateComplete raise
// engine::NotImplementedFailure.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/messaging/ScriptValue.h"
#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/UIBehaviour.h"
#include "ui/lists/AsyncCountMode.h"

namespace vg::engine {
class GridLayoutGroup;
class RectTransform;
class Scenode;
class ScrollRect;
}  // namespace vg::engine

namespace vg::ui {

class MixLoopItem;

class MixLoopDataContent final : public engine::UIBehaviour, public engine::ICanvasElement {
 public:
  using Entries = std::vector<core::ScriptValue>;

  // Sits on the detail panel and says when the panel's rectangle changes size.
  class RectTransformChangeListener final : public engine::UIBehaviour {
   public:
    std::function<void()> OnRectTransformChanged;
    void OnRectTransformDimensionsChange() override;
  };

  // ---- data ----
  // The entries, or null while the list has none.
  const Entries* data() const { return m_Data ? &*m_Data : nullptr; }
  // What the scripts handed in as the whole data (their own table), empty when not set so.
  const core::ScriptValue& dataValue() const { return m_DataValue; }
  int Length() const { return m_Data ? static_cast<int>(m_Data->size()) : 0; }
  // Sets the data; newly needed items may come a batch per frame.
  void SetData(std::optional<Entries> entries, core::ScriptValue whole = {});
  // Sets the data and shows every needed item at once.
  void SetDataSync(std::optional<Entries> entries, core::ScriptValue whole = {});
  // Sets the data and always shows the needed items in batches.
  void RefreshWithData(std::optional<Entries> entries, core::ScriptValue whole = {});

  // ---- layout ----
  void UpdateContentSize();
  // The window pass: hides what left the visible scope and shows what entered it.
  void SetDirty() { InitLayout(); }
  // Opens the detail panel below the row of `followItemIndex`, or closes it with -1.
  void OnSpecialItemStageChanged(int followItemIndex);
  void SetAsyncUpdateSettings(bool useAsync, int itemsPerFrame, int frameInterval);
  // Collects the needed items and starts the batch routine when there is one, whatever
  // m_UseAsyncUpdate says.
  void ForceAsyncRefresh();

  // ---- callbacks ----
  // Replaces the item-created callback.
  void AddItemGeneratedListener(std::function<void(MixLoopItem*)> callback) { OnItemGenerated = std::move(callback); }
  // Drops the item-created callback and destroys every item, pooled or shown. The data stays.
  void ClearAllCallback();

  // ---- properties ----
  // The grid layout component on the node (looked up on first use), or null.
  engine::GridLayoutGroup* LayoutGroup();
  // The column count: computed from the width (at least the grid's count) and cached.
  int constraintCount();
  void SetConstraintCount(int value);
  // The horizontal gap between cells: the grid's spacing, or spread evenly with
  // m_selfAdaptionSpacing; cached.
  float spaingX();
  void SetSpaingX(float value) { m_SpacingX = value; }
  engine::RectTransform* SpecialItemRt() const;
  float SpecialItemHeight() const;
  // The panel's object is active.
  bool isShowingSpecialItem() const;

  // ---- queries ----
  // 1: above the visible scope, -1: below it, 0: visible.
  int GetItemVisibility(int index);
  bool CheckIsItemDataVisible(int index) { return GetItemVisibility(index) == 0; }
  MixLoopItem* GetVisibleItem(int index) const;
  // The anchored position of the cell of `index`.
  engine::Vector2 GetItemDataPos(int index);
  // The visible scope (one row beyond each edge of the viewport) as (top, bottom), each raised by
  // half the content height.
  engine::Vector2 GetVisibleScope();
  bool isAsyncRunning() const { return m_AsyncRoutine.IsRunning(); }
  int visibleCount() const { return static_cast<int>(m_VisibleItems.size()); }
  int pooledCount() const { return static_cast<int>(itemPools.size()); }
  int followIndex() const { return m_FollowIndex; }
  int itemsPerFrame() const { return m_ItemsPerFrame; }

  // ---- canvas element ----
  void Rebuild(engine::CanvasUpdate executing) override;
  void LayoutComplete() override;
  void GraphicUpdateComplete() override;
  engine::Object* canvasElementObject() override { return this; }

  // ---- wiring (scene data fills the fields before Awake; code may call these later) ----
  void SetScrollRect(engine::ScrollRect* scrollRect);
  void SetViewport(engine::RectTransform* viewport);
  void SetTemplate(MixLoopItem* item);
  void SetSpecialItem(engine::Scenode* panel, engine::RectTransform* panelRect, engine::RectTransform* arrow);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Fields as the scene data names them.
  engine::Ref<engine::ScrollRect> ScrollRect;
  engine::Ref<engine::RectTransform> Viewport;
  bool m_selfAdaptionSpacing = false;
  engine::Ref<MixLoopItem> m_UIWrapItem;
  bool m_UseAsyncUpdate = true;
  AsyncCountMode m_AsyncCountMode = AsyncCountMode::RowColumn;
  int m_AsyncFixedCount = 1;
  int m_AsyncFrameInterval = 1;
  // Stored by SetAsyncUpdateSettings and never read: the batch size follows m_AsyncCountMode.
  int m_ItemsPerFrame = 5;
  engine::Ref<engine::RectTransform> specialItemRt;
  engine::Ref<engine::RectTransform> arrowRt;
  engine::Ref<engine::Scenode> specialItem;

  std::function<void(MixLoopItem*)> OnItemGenerated;

 protected:
  bool ReceivesFrameCalls() const override { return true; }

 private:
  struct Grid {
    engine::Vector2 cell{0, 0};
    engine::Vector2 spacing{0, 0};
    float left = 0, right = 0, top = 0, bottom = 0;
    int minColumns = 1;
  };
  Grid GridSettings();
  engine::RectTransform* contentRect() const;
  float contentWidth() const;
  bool panelOpen() const;
  // The cell centre, measured from the left edge and downwards (negative) from the top.
  engine::Vector2 CellCentre(int index);
  // (top, bottom) of the scope; strict: the viewport itself, else one row beyond each edge.
  engine::Vector2 Scope(bool strict);
  int FirstCandidateIndex();
  void CollectPendingShow(std::vector<int>& pending);

  void InitLayout();
  void ShowItem(int index);
  void HideItem(int index);
  void HideAll();
  MixLoopItem* TakeItem();
  void PlaceItem(MixLoopItem& item, int index);
  engine::Routine DoShowItemsAsync(std::vector<int> indexes);
  void StartAsync(const std::vector<int>& indexes);
  void StopAsync();
  void ApplyData(std::optional<Entries> entries, core::ScriptValue whole);
  void SetSpecialItemPos(int index);
  void OnPanelSizeChanged();
  void OnScrollValueChanged(engine::Vector2 value);
  void ListenToScrollView(bool on);
  void HookPanelListener();
  void OnScreenChanged();

  engine::Ref<engine::GridLayoutGroup> m_layoutGroup;
  bool m_LayoutGroupLooked = false;
  int m_ConstraintCount = 0;
  float m_SpacingX = 0;
  engine::RoutineHandle m_AsyncRoutine;
  bool m_IsDataDirty = false;
  std::optional<Entries> m_Data;
  core::ScriptValue m_DataValue;
  engine::Ref<RectTransformChangeListener> m_SpecialItemListener;
  int m_FollowIndex = -1;
  std::vector<engine::Ref<MixLoopItem>> itemPools;
  std::map<int, engine::Ref<MixLoopItem>> m_VisibleItems;
  bool isNeedRefreshPos = false;
  int m_lastWidth = 0;
  int m_lastHeight = 0;
  bool m_windowSizeChange = false;
  bool m_Awake = false;
  bool m_ListeningScroll = false;
  engine::Ref<engine::ScrollRect> m_ListenedScroll;
  bool m_PlacingPanel = false;
  bool m_WarnedNoGrid = false;
  bool m_WarnedNoTemplate = false;
};

}  // namespace vg::ui
