/*
 * Shows a long list as a scrolling grid that keeps items only for cells near the viewport, with a
 * detail panel that can open beneath one row. New data resets the panel, hides the items and
 * resizes the content; then a window pass hides cells that left and shows those that entered, at
 * once or in batches by a coroutine. Scrolling, panel and screen size changes lead back to the
 * same pass. Hidden items wait in itemPools and are reused, while m_VisibleItems maps data indexes
 * to shown ones. Column count and spacing are cached, with 0 meaning not yet computed.
 */
#include "ui/lists/MixLoopDataContent.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/pool/ListPool.h"
#include "engine/app/Screen.h"
#include "engine/base/Delegate.h"
#include "engine/base/Failure.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lists/MixLoopItem.h"

namespace vg::ui {

using engine::Vector2;

void MixLoopDataContent::RectTransformChangeListener::OnRectTransformDimensionsChange() {
  // A failing callback is logged here and does not reach the code that reported the size change.
  if (!OnRectTransformChanged) return;
  try {
    OnRectTransformChanged();
  } catch (const std::exception& error) {
    engine::Debug::LogException(error, this);
  }
}

// ---- lifecycle and wiring ----

void MixLoopDataContent::Awake() {
  // Until this flag is set, SetScrollRect and SetSpecialItem only store their references; the two
  // calls below then connect whatever was stored.
  m_Awake = true;
  ListenToScrollView(true);
  HookPanelListener();
}

void MixLoopDataContent::Start() {
  m_lastWidth = engine::Screen::width();
  m_lastHeight = engine::Screen::height();
}

void MixLoopDataContent::OnDestroy() {
  StopAsync();
  ListenToScrollView(false);
  // The listener sits on the panel's node and can outlive this component, so its callback is
  // detached here.
  if (RectTransformChangeListener* listener = m_SpecialItemListener.Get()) listener->OnRectTransformChanged = nullptr;
  m_SpecialItemListener = {};
  itemPools.clear();
  m_VisibleItems.clear();
}

void MixLoopDataContent::ListenToScrollView(bool on) {
  const auto handler = engine::Delegate<void(Vector2)>::Bind(*this, &MixLoopDataContent::OnScrollValueChanged);
  if (m_ListeningScroll) {
    // Unsubscribes from the rect that was actually subscribed to; ScrollRect may already name a
    // new one, as it does when SetScrollRect gets here.
    if (engine::ScrollRect* old = m_ListenedScroll.Get()) old->onValueChanged.Remove(handler);
    m_ListeningScroll = false;
    m_ListenedScroll = {};
  }
  if (!on) return;
  if (engine::ScrollRect* scroll = ScrollRect.Get()) {
    scroll->onValueChanged.Add(handler);
    m_ListeningScroll = true;
    m_ListenedScroll = ScrollRect;
  }
}

void MixLoopDataContent::HookPanelListener() {
  if (RectTransformChangeListener* old = m_SpecialItemListener.Get()) old->OnRectTransformChanged = nullptr;
  m_SpecialItemListener = {};
  engine::RectTransform* panel = specialItemRt.Get();
  if (panel == nullptr || panel->node() == nullptr) return;
  auto* listener = panel->GetComponent<RectTransformChangeListener>();
  // Reuses a listener already on the panel, so hooking the same panel again adds no second
  // component.
  if (listener == nullptr) listener = panel->node()->AddComponent<RectTransformChangeListener>();
  if (listener == nullptr) return;
  // Captures a reference that is resolved at each call, not a bare this, so a size change after
  // this component is gone does nothing.
  listener->OnRectTransformChanged = [self = engine::Ref<MixLoopDataContent>(this)] {
    if (MixLoopDataContent* live = self.Get()) live->OnPanelSizeChanged();
  };
  m_SpecialItemListener = engine::Ref<RectTransformChangeListener>(listener);
}

void MixLoopDataContent::SetScrollRect(engine::ScrollRect* scrollRect) {
  ScrollRect = engine::Ref<engine::ScrollRect>(scrollRect);
  if (m_Awake) ListenToScrollView(true);
}

void MixLoopDataContent::SetViewport(engine::RectTransform* viewport) {
  Viewport = engine::Ref<engine::RectTransform>(viewport);
}

void MixLoopDataContent::SetTemplate(MixLoopItem* item) { m_UIWrapItem = engine::Ref<MixLoopItem>(item); }

void MixLoopDataContent::SetSpecialItem(engine::Scenode* panel, engine::RectTransform* panelRect,
                                        engine::RectTransform* arrow) {
  specialItem = engine::Ref<engine::Scenode>(panel);
  specialItemRt = engine::Ref<engine::RectTransform>(panelRect);
  arrowRt = engine::Ref<engine::RectTransform>(arrow);
  if (m_Awake) HookPanelListener();
}

// The scroll value is ignored because the pass reads the content's anchored position itself.
void MixLoopDataContent::OnScrollValueChanged(Vector2) { InitLayout(); }

// ---- settings and geometry ----

engine::GridLayoutGroup* MixLoopDataContent::LayoutGroup() {
  // The lookup runs once, even when it finds nothing, so a layout group added later is not picked
  // up.
  if (!m_LayoutGroupLooked) {
    m_LayoutGroupLooked = true;
    m_layoutGroup = engine::Ref<engine::GridLayoutGroup>(GetComponent<engine::GridLayoutGroup>());
  }
  return m_layoutGroup.Get();
}

MixLoopDataContent::Grid MixLoopDataContent::GridSettings() {
  Grid grid;
  engine::GridLayoutGroup* layout = LayoutGroup();
  if (layout == nullptr) {
    if (!m_WarnedNoGrid) {
      m_WarnedNoGrid = true;
      engine::Debug::LogError("[MixLoopDataContent] no GridLayoutGroup on the content; cells have no size", this);
    }
    return grid;
  }
  const engine::RectOffset padding = layout->padding();
  grid.cell = layout->cellSize;
  grid.spacing = layout->spacing;
  grid.left = static_cast<float>(padding.left);
  grid.right = static_cast<float>(padding.right);
  grid.top = static_cast<float>(padding.top);
  grid.bottom = static_cast<float>(padding.bottom);
  grid.minColumns = layout->constraintCount;
  return grid;
}

engine::RectTransform* MixLoopDataContent::contentRect() const { return rectTransform(); }

float MixLoopDataContent::contentWidth() const {
  engine::RectTransform* rect = contentRect();
  return rect != nullptr ? rect->rect().width : 0.0f;
}

// Counts the columns that fit and caches the result. One spacing is added to the width because the
// last column has no gap after it: width 500, padding 10 on both sides, cells of 100 and spacing
// 10 give floor(490 / 110) = 4. The grid's own constraintCount is a lower bound and wins even
// where the columns do not fit.
int MixLoopDataContent::constraintCount() {
  if (m_ConstraintCount != 0) return m_ConstraintCount;
  const Grid grid = GridSettings();
  const float width = contentWidth();
  // Before the content has a width the answer is provisional and not cached; a later call computes
  // the real one.
  if (width <= 0.0f) return std::max(1, grid.minColumns);
  const float step = grid.cell.x + grid.spacing.x;
  int columns = grid.minColumns;
  if (step > 0.0f) {
    const double fit = std::floor((width - (grid.left + grid.right) + grid.spacing.x) / step);
    // Bounded before the conversion: a tiny step over a wide content stays an int.
    columns = static_cast<int>(std::clamp(fit, -1.0, 1'000'000.0));
  }
  columns = std::max(columns, grid.minColumns);
  m_ConstraintCount = std::max(1, columns);
  return m_ConstraintCount;
}

// A count set here holds until UpdateContentSize or OnScreenChanged puts the cache back to 0.
void MixLoopDataContent::SetConstraintCount(int value) { m_ConstraintCount = std::max(1, value); }

float MixLoopDataContent::spaingX() {
  if (m_SpacingX != 0.0f) return m_SpacingX;
  const Grid grid = GridSettings();
  const float width = contentWidth();
  if (width <= 0.0f) return grid.spacing.x;
  if (m_selfAdaptionSpacing) {
    const int n = constraintCount();
    // The leftover width is shared among n + 1 gaps, the outer two included: width 500, padding 10
    // on both sides and 4 cells of 100 leave 80, so each gap is 16.
    m_SpacingX = (width - (grid.left + grid.right) - grid.cell.x * static_cast<float>(n)) / static_cast<float>(n + 1);
  } else {
    m_SpacingX = grid.spacing.x;
  }
  return m_SpacingX;
}

engine::RectTransform* MixLoopDataContent::SpecialItemRt() const { return specialItemRt.Get(); }

float MixLoopDataContent::SpecialItemHeight() const {
  engine::RectTransform* panel = specialItemRt.Get();
  return panel != nullptr ? panel->rect().height : 0.0f;
}

bool MixLoopDataContent::isShowingSpecialItem() const {
  engine::Scenode* panel = specialItem.Get();
  return panel != nullptr && panel->activeSelf();
}

// Depends on the followed index and the panel's rect, not on whether the panel's node is active;
// the geometry below reserves room on this basis.
bool MixLoopDataContent::panelOpen() const { return m_FollowIndex >= 0 && specialItemRt.Get() != nullptr; }

// Gives a cell's centre measured from the content's top left corner, with y negative downwards.
// With 4 columns, index 6 is row 1, column 2; cells 100 high, 10 apart and without top padding put
// its y at -(50 + 110) = -160.
Vector2 MixLoopDataContent::CellCentre(int index) {
  const Grid grid = GridSettings();
  const int n = constraintCount();
  const float gap = spaingX();
  const int row = index / n;
  const int column = index - n * row;
  const float cx = grid.cell.x;
  const float cy = grid.cell.y;
  float x;
  if (m_selfAdaptionSpacing) {
    x = grid.left + gap + cx / 2 + (cx + gap) * static_cast<float>(column);
  } else {
    const float width = contentWidth();
    // Without adaptive spacing the whole row is centred in the content, and left and right padding
    // play no part: 4 cells of 100 with gaps of 10 in a width of 500 start at 250 - 215 + 50 = 85.
    x = width / 2 - (static_cast<float>(n) * cx + static_cast<float>(n - 1) * gap) / 2 + cx / 2 +
        (cx + gap) * static_cast<float>(column);
  }
  float down = grid.top + cy / 2 + (cy + grid.spacing.y) * static_cast<float>(row);
  // Rows after the followed one move down by the panel's height plus one spacing; the followed row
  // itself stays.
  if (panelOpen() && row > m_FollowIndex / std::max(1, n)) down += SpecialItemHeight() + grid.spacing.y;
  return {x, -down};
}

// Converts the centre to coordinates counted from the middle of the content. The result depends on
// the content's height, so after a height change the shown items must be placed again even if
// their rows did not move.
Vector2 MixLoopDataContent::GetItemDataPos(int index) {
  engine::RectTransform* rect = contentRect();
  if (rect == nullptr) return {0, 0};
  const engine::Rect area = rect->rect();
  const Vector2 centre = CellCentre(index);
  return {centre.x - area.width / 2, centre.y + area.height / 2};
}

// Returns the upper limit in x and the lower limit in y, in the coordinates of CellCentre. The
// loose form reaches one row step beyond the viewport both ways, so cells are ready before they
// scroll in: scrolled to 300 with a view 600 high and a step of 110, it spans -190 to -1010. The
// strict form spans the view itself, with its lower limit raised by the bottom padding.
Vector2 MixLoopDataContent::Scope(bool strict) {
  engine::RectTransform* view = Viewport.Get();
  engine::RectTransform* rect = contentRect();
  if (view == nullptr || rect == nullptr) return {0, 0};
  const Grid grid = GridSettings();
  const float a = rect->anchoredPosition().y;
  const float height = view->rect().height;
  if (strict) return {-a, grid.bottom - a - height};
  const float beyond = grid.cell.y + grid.spacing.y;
  return {beyond - a, -a - height - beyond};
}

// The same loose window, shifted by half the content's height into the coordinates of
// GetItemDataPos.
Vector2 MixLoopDataContent::GetVisibleScope() {
  engine::RectTransform* rect = contentRect();
  const float half = rect != nullptr ? rect->rect().height / 2 : 0.0f;
  const Vector2 scope = Scope(false);
  return {scope.x + half, scope.y + half};
}

// Answers 1 for a cell above the window, -1 for one below it and 0 for one inside; a cell that
// just touches a limit counts as inside.
int MixLoopDataContent::GetItemVisibility(int index) {
  const Vector2 scope = Scope(false);
  const float cy = GridSettings().cell.y;
  const float centre = CellCentre(index).y;
  if (centre - cy / 2 > scope.x) return 1;
  if (centre + cy / 2 < scope.y) return -1;
  return 0;
}

// Null means either that the index is not shown or that its item has been destroyed.
MixLoopItem* MixLoopDataContent::GetVisibleItem(int index) const {
  const auto found = m_VisibleItems.find(index);
  return found != m_VisibleItems.end() ? found->second.Get() : nullptr;
}

// Computes where the search for visible cells starts, so that it need not walk from index 0. With
// a step of 110, no top padding, 4 columns and a scroll of 500, t is 390, which falls in row 3,
// and the search starts at index 12.
int MixLoopDataContent::FirstCandidateIndex() {
  engine::RectTransform* rect = contentRect();
  if (rect == nullptr) return 0;
  const Grid grid = GridSettings();
  const float step = grid.cell.y + grid.spacing.y;
  if (step <= 0.0f) return 0;
  const float a = rect->anchoredPosition().y;
  const float t = std::max(0.0f, a - step) - grid.top;
  const int n = constraintCount();
  double row;
  if (panelOpen()) {
    const int open = m_FollowIndex / std::max(1, n);
    const float extra = SpecialItemHeight() + grid.spacing.y;
    const float above = step * static_cast<float>(open + 1);
    if (t > above) {
      // Inside the panel's band the first row after it is the start; beyond the band its height is
      // taken off before dividing. With row 1 open and a panel of 200 plus spacing 10, the band
      // runs from 220 to 430, and t = 600 gives floor(390 / 110) = row 3.
      row = t <= above + extra ? open + 1 : std::floor((t - extra) / step);
    } else {
      row = std::floor(t / step);
    }
  } else {
    row = std::floor(t / step);
  }
  // Bounded before the conversions: a scroll far past the data starts at its end.
  row = std::clamp(row, 0.0, static_cast<double>(Length()));
  return static_cast<int>(std::min<long long>(Length(), static_cast<long long>(n) * static_cast<long long>(row)));
}

void MixLoopDataContent::CollectPendingShow(std::vector<int>& pending) {
  const int length = Length();
  for (int index = FirstCandidateIndex(); index < length; ++index) {
    const int visibility = GetItemVisibility(index);
    if (visibility == 1) continue;
    // Rows only go further down as the index grows, so the first cell below the window ends the
    // search.
    if (visibility == -1) break;
    if (m_VisibleItems.find(index) == m_VisibleItems.end()) pending.push_back(index);
  }
}

// ---- the window pass ----

void MixLoopDataContent::InitLayout() {
  // The pass hides before it shows, so items that just left can be taken from the pool for cells
  // that just entered.
  if (!m_Data) return;
  {
    auto leaving = core::ListPool<int>::GetScoped();
    for (auto& [index, item] : m_VisibleItems) {
      if (GetItemVisibility(index) != 0) {
        // Indexes are gathered first because HideItem erases from the map this loop walks.
        leaving->push_back(index);
      } else if (isNeedRefreshPos) {
        // Only items that stay need moving; ShowItem places the others when they appear.
        if (MixLoopItem* live = item.Get()) PlaceItem(*live, index);
      }
    }
    isNeedRefreshPos = false;
    for (int index : *leaving) HideItem(index);
  }
  // While a batch runs, a scroll pass hides cells but starts no new showing. New data gets past
  // this check and replaces the batch.
  if (m_AsyncRoutine.IsRunning() && !m_IsDataDirty) return;
  auto pending = core::ListPool<int>::GetScoped();
  CollectPendingShow(*pending);
  // Batches are used only for the first pass after SetData, which leaves the dirty flag set; cells
  // that scroll in later are shown at once.
  if (m_UseAsyncUpdate && m_IsDataDirty && !pending->empty()) {
    StartAsync(*pending);
  } else {
    StopAsync();
    for (int index : *pending) ShowItem(index);
  }
  m_IsDataDirty = false;
}

// Shows the missing cells in batches whatever m_UseAsyncUpdate says.
void MixLoopDataContent::ForceAsyncRefresh() {
  if (!m_Data) return;
  auto pending = core::ListPool<int>::GetScoped();
  CollectPendingShow(*pending);
  if (!pending->empty()) StartAsync(*pending);
}

MixLoopItem* MixLoopDataContent::TakeItem() {
  // Pooled references can point to destroyed items; these are dropped until a live one turns up or
  // the pool is empty.
  while (!itemPools.empty()) {
    engine::Ref<MixLoopItem> item = itemPools.back();
    itemPools.pop_back();
    if (MixLoopItem* live = item.Get()) return live;
  }
  MixLoopItem* original = m_UIWrapItem.Get();
  if (original == nullptr) {
    if (!m_WarnedNoTemplate) {
      m_WarnedNoTemplate = true;
      engine::Debug::LogError("[MixLoopDataContent] no item template; nothing shown", this);
    }
    return nullptr;
  }
  engine::Ref<MixLoopItem> copy = engine::Object::Instantiate(original, node(), false);
  MixLoopItem* item = copy.Get();
  if (item == nullptr) return nullptr;
  item->node()->SetActive(true);
  // Runs for new copies only; an item from the pool was announced when it was first made.
  if (OnItemGenerated) OnItemGenerated(item);
  return item;
}

void MixLoopDataContent::PlaceItem(MixLoopItem& item, int index) {
  const Vector2 at = GetItemDataPos(index);
  item.SetPos(at.x, at.y);
}

void MixLoopDataContent::ShowItem(int index) {
  if (index < 0 || index >= Length()) return;
  if (MixLoopItem* shown = GetVisibleItem(index)) {
    shown->Show();
    return;
  }
  m_VisibleItems.erase(index);  // an entry whose item was destroyed
  MixLoopItem* item = nullptr;
  try {
    item = TakeItem();
    if (item == nullptr) return;
    item->SetData((*m_Data)[static_cast<std::size_t>(index)], index);
    PlaceItem(*item, index);
    item->Show();
    // Recorded last, so a failure in SetData or Show leaves no map entry. The catch below hides
    // the item and returns it to the pool, and the next pass that collects missing cells tries the
    // index again.
    m_VisibleItems[index] = engine::Ref<MixLoopItem>(item);
  } catch (const std::exception& error) {
    engine::Debug::LogException(error, this);
    if (item != nullptr && !item->IsDestroyed()) {
      try {
        item->Hide();
      } catch (const std::exception& hideError) {
        engine::Debug::LogException(hideError, item);
      }
      itemPools.push_back(engine::Ref<MixLoopItem>(item));
    }
  }
}

void MixLoopDataContent::HideItem(int index) {
  const auto found = m_VisibleItems.find(index);
  if (found == m_VisibleItems.end()) return;
  // The reference is copied out because the erase ends the life of the map entry. The item goes to
  // the pool even if its Hide throws.
  engine::Ref<MixLoopItem> item = found->second;
  m_VisibleItems.erase(found);
  MixLoopItem* live = item.Get();
  if (live == nullptr) return;
  try {
    live->Hide();
  } catch (const std::exception& error) {
    engine::Debug::LogException(error, live);
  }
  itemPools.push_back(item);
}

void MixLoopDataContent::HideAll() {
  while (!m_VisibleItems.empty()) HideItem(m_VisibleItems.begin()->first);
  // With nothing shown, no item is left to move.
  isNeedRefreshPos = false;
}

// ---- batches ----

engine::Routine MixLoopDataContent::DoShowItemsAsync(std::vector<int> indexes) {
  // The coroutine holds its index list by value, since the caller's pooled list is handed back
  // while this is still waiting.
  const int interval = std::max(1, m_AsyncFrameInterval);
  for (int i = 0; i < interval; ++i) co_await engine::WaitForEndOfFrame{};
  int shown = 0;
  for (int index : indexes) {
    // The view may have moved during a wait, so each index is checked again; skipped ones do not
    // count towards the batch.
    if (m_VisibleItems.count(index) != 0 || GetItemVisibility(index) != 0) continue;
    ShowItem(index);
    ++shown;
    // A batch is either the fixed count or one full row. For 12 cells in 4 columns with interval
    // 2, this waits two frames, shows 4 and repeats that until the third row is shown.
    const int batch = m_AsyncCountMode == AsyncCountMode::Fixed ? std::max(1, m_AsyncFixedCount)
                                                                 : std::max(1, constraintCount());
    if (shown >= batch) {
      shown = 0;
      for (int i = 0; i < interval; ++i) co_await engine::WaitForEndOfFrame{};
    }
  }
  // Dropped at the end, so that later passes do not take the finished batch for a running one.
  m_AsyncRoutine = {};
}

void MixLoopDataContent::StartAsync(const std::vector<int>& indexes) {
  // At most one batch exists at a time: a new one replaces the old, whose remaining indexes are
  // abandoned.
  StopAsync();
  m_AsyncRoutine = StartRoutine(DoShowItemsAsync(indexes));
}

void MixLoopDataContent::StopAsync() {
  if (m_AsyncRoutine) StopRoutine(m_AsyncRoutine);
  m_AsyncRoutine = {};
}

void MixLoopDataContent::SetAsyncUpdateSettings(bool useAsync, int itemsPerFrame, int frameInterval) {
  m_UseAsyncUpdate = useAsync;
  m_AsyncFrameInterval = frameInterval < 2 ? 1 : frameInterval;
  m_ItemsPerFrame = itemsPerFrame < 2 ? 1 : itemsPerFrame;
}

// ---- data ----

void MixLoopDataContent::ApplyData(std::optional<Entries> entries, core::ScriptValue whole) {
  // The order matters. Data is replaced first because the size depends on its length, the old
  // batch stops because its indexes belong to the old data, and the panel closes before the resize
  // so that its height is not counted.
  m_Data = std::move(entries);
  m_DataValue = m_Data ? std::move(whole) : core::ScriptValue();
  StopAsync();
  m_FollowIndex = -1;
  if (engine::Scenode* panel = specialItem.Get()) panel->SetActive(false);
  HideAll();
  UpdateContentSize();
}

void MixLoopDataContent::SetData(std::optional<Entries> entries, core::ScriptValue whole) {
  ApplyData(std::move(entries), std::move(whole));
  // Set after ApplyData, so the pass below may show the cells in batches. SetDataSync clears the
  // flag to have them shown within its own call.
  m_IsDataDirty = true;
  InitLayout();
}

void MixLoopDataContent::SetDataSync(std::optional<Entries> entries, core::ScriptValue whole) {
  ApplyData(std::move(entries), std::move(whole));
  m_IsDataDirty = false;
  InitLayout();
}

void MixLoopDataContent::RefreshWithData(std::optional<Entries> entries, core::ScriptValue whole) {
  ApplyData(std::move(entries), std::move(whole));
  m_IsDataDirty = false;
  ForceAsyncRefresh();
}

void MixLoopDataContent::UpdateContentSize() {
  engine::RectTransform* rect = contentRect();
  if (rect == nullptr) return;
  // Layout is brought up to date first because the column count computed below needs the content's
  // current width.
  engine::Canvas::ForceUpdateCanvases();
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  m_ConstraintCount = 0;
  m_SpacingX = 0;
  const Grid grid = GridSettings();
  const int n = std::max(1, constraintCount());
  // Rounds up to whole rows: 10 entries in 4 columns give 13 / 4 = 3 rows, which at cell height
  // 100 and spacing 10 take 320 plus padding.
  const int rows = (Length() + n - 1) / n;
  float height = grid.spacing.y * static_cast<float>(std::max(0, rows - 1)) + grid.cell.y * static_cast<float>(rows) +
                 grid.top + grid.bottom;
  if (panelOpen()) height += SpecialItemHeight() + grid.spacing.y;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
  if (engine::RectTransform* view = Viewport.Get()) {
    const float limit = std::max(0.0f, height - view->rect().height);
    const Vector2 at = rect->anchoredPosition();
    // Content that became shorter could leave the view scrolled past its end, so the position is
    // pulled back to the last valid one.
    if (at.y > limit) rect->SetAnchoredPosition({at.x, limit});
  }
}

// ---- the detail panel ----

void MixLoopDataContent::OnSpecialItemStageChanged(int followItemIndex) {
  // A negative index closes the panel. The index is stored before the resize, because
  // UpdateContentSize adds the panel's height only while panelOpen() holds.
  if (followItemIndex == m_FollowIndex) return;
  m_FollowIndex = followItemIndex;
  UpdateContentSize();
  isNeedRefreshPos = true;
  const bool active = followItemIndex >= 0 && specialItem.Get() != nullptr;
  if (engine::Scenode* panel = specialItem.Get()) panel->SetActive(active);
  if (active) SetSpecialItemPos(followItemIndex);
  InitLayout();
}

void MixLoopDataContent::SetSpecialItemPos(int index) {
  engine::RectTransform* panel = specialItemRt.Get();
  engine::RectTransform* rect = contentRect();
  if (panel == nullptr || rect == nullptr || m_PlacingPanel) return;
  // Sizing the panel below tells its listener, which would place it again.
  m_PlacingPanel = true;
  // Clears the flag on each way out, an exception included; otherwise no later call could place
  // the panel.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_PlacingPanel};

  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  const Grid grid = GridSettings();
  const float panelHeight = panel->rect().height;
  const Vector2 cell = GetItemDataPos(index);
  // The centre that puts the panel's top edge one spacing under the cell. For a cell centred at
  // 40, cell height 100, spacing 10 and a panel of 200, y is -120: the panel's top is at -20 and
  // the cell's bottom at -10.
  const float y = cell.y - grid.spacing.y - panelHeight / 2 - grid.cell.y / 2;
  panel->SetAnchoredPosition({panel->anchoredPosition().x, y});
  if (engine::Scenode* panelNode = panel->node()) panelNode->SetAsLastSibling();
  const int n = constraintCount();
  // The panel is as wide as a row from its first cell to its last: 4 cells of 100 with gaps of 16
  // give 448.
  panel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                   spaingX() * static_cast<float>(n - 1) + grid.cell.x * static_cast<float>(n));

  engine::RectTransform* arrow = arrowRt.Get();
  MixLoopItem* item = GetVisibleItem(index);
  if (arrow != nullptr && item != nullptr && arrow->node() != nullptr && item->node() != nullptr) {
    const engine::Vector3 itemAt = item->node()->position();
    const engine::Vector3 arrowAt = arrow->node()->position();
    // Only x follows the item, so the arrow points at its column and keeps its own height.
    arrow->node()->SetPosition({itemAt.x, arrowAt.y, arrowAt.z});
  }

  const float bottom = Scope(true).y;
  // Subtracting half the content's height returns to the coordinates of Scope, so the two bottoms
  // can be compared.
  const float panelBottom = y - rect->rect().height / 2 - panelHeight / 2;
  if (bottom > panelBottom) {
    const Vector2 at = rect->anchoredPosition();
    // Scrolls just far enough to bring the panel's lower edge into view with the bottom padding
    // beneath it: limits of -900 and -1000 move the content by 100. The window has then moved,
    // hence the extra pass.
    rect->SetAnchoredPosition({at.x, at.y + (bottom - panelBottom)});
    InitLayout();
  }
}

void MixLoopDataContent::OnPanelSizeChanged() {
  // Ignores the size changes that SetSpecialItemPos itself causes, and those that come while the
  // panel is hidden or follows no cell.
  if (m_PlacingPanel || !isShowingSpecialItem() || m_FollowIndex < 0) return;
  UpdateContentSize();
  // The content's height changed and the rows after the panel moved: every shown item moves to
  // its cell in the pass below.
  isNeedRefreshPos = true;
  // Comes after the resize because the panel's position is derived from the content's height.
  SetSpecialItemPos(m_FollowIndex);
  InitLayout();
}

// ---- screen size ----

void MixLoopDataContent::Update() {
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // Waits for the size to settle: each change only sets the flag, and the rebuild runs in the
  // first Update that finds the size the same as in the one before. A window dragged through
  // several sizes in successive frames is rebuilt once.
  if (width != m_lastWidth || height != m_lastHeight) {
    m_lastWidth = width;
    m_lastHeight = height;
    m_windowSizeChange = true;
    return;
  }
  if (!m_windowSizeChange) return;
  m_windowSizeChange = false;
  OnScreenChanged();
}

void MixLoopDataContent::OnScreenChanged() {
  m_ConstraintCount = 0;
  m_SpacingX = 0;
  // A new width can change the column count and so move cells to other rows; the items are all
  // hidden and then shown afresh.
  HideAll();
  UpdateContentSize();
  InitLayout();
  // The panel follows last, when the cells have their new places and the arrow can find its item.
  if (panelOpen() && isShowingSpecialItem()) SetSpecialItemPos(m_FollowIndex);
}

// ---- clearing ----

void MixLoopDataContent::ClearAllCallback() {
  // Destroys pooled and shown items alike but keeps the data, so a later pass makes new copies
  // from the template, without the callback unless it has been set again.
  OnItemGenerated = nullptr;
  for (engine::Ref<MixLoopItem>& item : itemPools) {
    if (MixLoopItem* live = item.Get()) engine::Object::Destroy(live->node());
  }
  for (auto& [index, item] : m_VisibleItems) {
    if (MixLoopItem* live = item.Get()) engine::Object::Destroy(live->node());
  }
  itemPools.clear();
  m_VisibleItems.clear();
}

// ---- canvas element ----

void MixLoopDataContent::Rebuild(engine::CanvasUpdate) {
  throw engine::NotImplementedFailure("MixLoopDataContent.Rebuild is not implemented");
}
void MixLoopDataContent::LayoutComplete() {
  throw engine::NotImplementedFailure("MixLoopDataContent.LayoutComplete is not implemented");
}
void MixLoopDataContent::GraphicUpdateComplete() {
  throw engine::NotImplementedFailure("MixLoopDataContent.GraphicUpdateComplete is not implemented");
}

}  // namespace vg::ui
