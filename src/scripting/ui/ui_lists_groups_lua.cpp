// Script-facing members of the virtualised list layout groups: the base's operations and
// properties (the layout-element answers among them), the one-axis groups' settings and layout
// steps, and every setting of the grid, with its enumerations.
#include <string>

#include <lua.hpp>

#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/wrap/Wraps.h"
#include "ui/lists/AsyncCountMode.h"
#include "ui/lists/UIWrapDataContent.h"
#include "ui/lists/UIWrapGridLayoutGroup.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace vg::scripting {

namespace {

using ui::UIWrapGridLayoutGroup;
using ui::UIWrapHorizontalLayoutGroup;
using ui::UIWrapHorizontalOrVerticalLayoutGroup;
using ui::UIWrapLayoutGroup;
using ui::UIWrapVerticalLayoutGroup;

// padding as a table {left, right, top, bottom}; a field left out keeps its value.
LuaTable PaddingOf(UIWrapLayoutGroup* self, lua_State* L) {
  // The size hints ask for no array slots and four named ones. The reference is taken before the
  // pop so that the table survives leaving the stack; the fields are then set through the
  // reference.
  lua_createtable(L, 0, 4);
  LuaTable table(LuaRef(L, -1));
  lua_pop(L, 1);
  // The values are copied, so the returned table is a snapshot. A script that writes
  // group.padding.left = 5 changes only that table; it has to assign the table back to padding for
  // the group to see it.
  const engine::RectOffset p = self->padding();
  table.Set("left", p.left);
  table.Set("right", p.right);
  table.Set("top", p.top);
  table.Set("bottom", p.bottom);
  return table;
}

void SetPaddingOf(UIWrapLayoutGroup* self, LuaTable table) {
  // Nil is refused here rather than read as zero padding or as a reset.
  if (!table) throw LuaArgumentError("bad argument #2 (table {left, right, top, bottom} expected)");
  // Starting from the current padding is what lets a script pass only some of the sides. With 10,
  // 10, 5, 5 in place, {left = 0} gives 0, 10, 5, 5: value_or falls back when a field is absent,
  // not when it is zero.
  engine::RectOffset p = self->padding();
  p.left = table.Get<int>("left").value_or(p.left);
  p.right = table.Get<int>("right").value_or(p.right);
  p.top = table.Get<int>("top").value_or(p.top);
  p.bottom = table.Get<int>("bottom").value_or(p.bottom);
  // The four sides are applied in a single call, so the group never holds a mix of old and new
  // values.
  self->SetPadding(p);
}

// The bound data source (nil while none is bound).
ui::UIWrapDataContent* DataContentOf(UIWrapLayoutGroup* self) {
  // dataContent() returns a reference, so there is an object even when no source is bound. The
  // null comes from the cast, which fails when that object is not a UIWrapDataContent.
  return dynamic_cast<ui::UIWrapDataContent*>(&self->dataContent());
}

engine::RectTransform* RectTransformOf(UIWrapLayoutGroup* self) { return self->rectTransform(); }
engine::RectTransform* ViewRectOf(UIWrapLayoutGroup* self) { return self->viewRect(); }
// Same wrapping as the data source's removal: the Lua function is moved into a stored callback,
// and the duration and index pass through unchanged.
void AnimateRemoveItem(UIWrapLayoutGroup* self, float addDuration, int index, LuaFunction<void()> callback) {
  self->AnimateRemoveItem(addDuration, index, StoredCallback(std::move(callback)));
}

// The layout protocol's calls, as the engine's layout pass makes them.
template <class G>
void CalculateLayoutInputHorizontal(G* self) { self->CalculateLayoutInputHorizontal(); }
// Each instantiation is a separate function taking the concrete group type, which gives Method a
// distinct address for every class it is bound to.
template <class G>
void CalculateLayoutInputVertical(G* self) { self->CalculateLayoutInputVertical(); }
template <class G>
void SetLayoutHorizontal(G* self) { self->SetLayoutHorizontal(); }
template <class G>
void SetLayoutVertical(G* self) { self->SetLayoutVertical(); }

// Adds the four layout calls to a builder the caller already holds. The reference is not const, so
// callers must pass a named builder; a temporary from BindClass would not bind to it.
template <class G>
void BindLayoutSteps(ClassBuilder<G>& builder) {
  // The builder's type depends on G, so the template keyword is required for the compiler to read
  // the angle brackets after Method as template arguments.
  builder.template Method<&CalculateLayoutInputHorizontal<G>>("CalculateLayoutInputHorizontal")
      .template Method<&CalculateLayoutInputVertical<G>>("CalculateLayoutInputVertical")
      .template Method<&SetLayoutHorizontal<G>>("SetLayoutHorizontal")
      .template Method<&SetLayoutVertical<G>>("SetLayoutVertical");
}

}  // namespace

void BindUiListGroupTypes() {
  using Grid = UIWrapGridLayoutGroup;
  // An enum is listed as pairs of script name and C++ value. A value added to the C++ enum gets no
  // name in scripts until it is added here too.
  BindEnum<ui::AsyncCountMode>("AsyncCountMode",
                               {{"RowColumn", ui::AsyncCountMode::RowColumn}, {"Fixed", ui::AsyncCountMode::Fixed}});
  // The script names of the grid's nested enums carry the class name as a prefix, which keeps
  // general words such as Axis and Corner from standing alone.
  BindEnum<Grid::Corner>("UIWrapGridLayoutGroupCorner", {{"UpperLeft", Grid::Corner::UpperLeft},
                                                         {"UpperRight", Grid::Corner::UpperRight},
                                                         {"LowerLeft", Grid::Corner::LowerLeft},
                                                         {"LowerRight", Grid::Corner::LowerRight}});
  BindEnum<Grid::Axis>("UIWrapGridLayoutGroupAxis",
                       {{"Horizontal", Grid::Axis::Horizontal}, {"Vertical", Grid::Axis::Vertical}});
  BindEnum<Grid::Constraint>("UIWrapGridLayoutGroupConstraint",
                             {{"Flexible", Grid::Constraint::Flexible},
                              {"FixedColumnCount", Grid::Constraint::FixedColumnCount},
                              {"FixedRowCount", Grid::Constraint::FixedRowCount}});

  // The layout steps are not bound on this base; BindLayoutSteps adds them to the three concrete
  // groups below. Properties without a setter, such as the layout sizes, are read-only.
  // useAsyncUpdate and itemsPerFrame are bound as fields, so they name data members directly
  // instead of a getter and setter pair.
  BindClass<UIWrapLayoutGroup, engine::Behaviour>("UIWrapLayoutGroup")
      .Method<&UIWrapLayoutGroup::SetDirty>("SetDirty")
      .Method<&UIWrapLayoutGroup::SetAsyncUpdateSettings>("SetAsyncUpdateSettings")
      .Method<&UIWrapLayoutGroup::StopAsyncUpdate>("StopAsyncUpdate")
      .Method<&UIWrapLayoutGroup::IsUpdatingVisibleItems>("IsUpdatingVisibleItems")
      .Method<&UIWrapLayoutGroup::EnsureLayoutHasRebuilt>("EnsureLayoutHasRebuilt")
      .Method<&UIWrapLayoutGroup::GetItemRect>("GetItemRect")
      .Method<&UIWrapLayoutGroup::GetWorldRect>("GetWorldRect")
      .Method<&UIWrapLayoutGroup::CalculateItemOffset>("CalculateItemOffset")
      .Method<&AnimateRemoveItem>("AnimateRemoveItem")
      .Property<&PaddingOf, &SetPaddingOf>("padding")
      .Property<&UIWrapLayoutGroup::childAlignment, &UIWrapLayoutGroup::SetChildAlignment>("childAlignment")
      .Property<&UIWrapLayoutGroup::viewport, &UIWrapLayoutGroup::SetViewport>("viewport")
      .Property<&UIWrapLayoutGroup::preloadPadding, &UIWrapLayoutGroup::SetPreloadPadding>("preloadPadding")
      .Property<&UIWrapLayoutGroup::asyncFrameInterval, &UIWrapLayoutGroup::SetAsyncFrameInterval>("asyncFrameInterval")
      .Property<&RectTransformOf>("rectTransform")
      .Property<&DataContentOf>("dataContent")
      .Property<&ViewRectOf>("viewRect")
      .Property<&UIWrapLayoutGroup::minWidth>("minWidth")
      .Property<&UIWrapLayoutGroup::preferredWidth>("preferredWidth")
      .Property<&UIWrapLayoutGroup::flexibleWidth>("flexibleWidth")
      .Property<&UIWrapLayoutGroup::minHeight>("minHeight")
      .Property<&UIWrapLayoutGroup::preferredHeight>("preferredHeight")
      .Property<&UIWrapLayoutGroup::flexibleHeight>("flexibleHeight")
      .Property<&UIWrapLayoutGroup::layoutPriority>("layoutPriority")
      .Field<&UIWrapLayoutGroup::useAsyncUpdate>("useAsyncUpdate")
      .Field<&UIWrapLayoutGroup::itemsPerFrame>("itemsPerFrame");

  using OneAxis = UIWrapHorizontalOrVerticalLayoutGroup;
  // useAsyncUpdate appears here under the same script name as the base's field, but goes through
  // GetUseAsyncUpdate and SetUseAsyncUpdate. The two are separate values, so code working on the
  // base's member does not read this setting directly.
  BindClass<OneAxis, UIWrapLayoutGroup>("UIWrapHorizontalOrVerticalLayoutGroup")
      .Property<&OneAxis::spacing, &OneAxis::SetSpacing>("spacing")
      .Property<&OneAxis::optimize, &OneAxis::SetOptimize>("optimize")
      .Property<&OneAxis::size, &OneAxis::SetSize>("size")
      .Property<&OneAxis::childForceExpandWidth, &OneAxis::SetChildForceExpandWidth>("childForceExpandWidth")
      .Property<&OneAxis::childForceExpandHeight, &OneAxis::SetChildForceExpandHeight>("childForceExpandHeight")
      .Property<&OneAxis::childControlWidth, &OneAxis::SetChildControlWidth>("childControlWidth")
      .Property<&OneAxis::childControlHeight, &OneAxis::SetChildControlHeight>("childControlHeight")
      // This group's own setting, copied into the base's on enable.
      .Property<&OneAxis::GetUseAsyncUpdate, &OneAxis::SetUseAsyncUpdate>("useAsyncUpdate")
      .Property<&OneAxis::useAsyncUpdateNum, &OneAxis::SetUseAsyncUpdateNum>("useAsyncUpdateNum")
      .Property<&OneAxis::itemPreferredWidthFunc, &OneAxis::SetItemPreferredWidthFunc>("itemPreferredWidthFunc")
      .Property<&OneAxis::itemPreferredHeightFunc, &OneAxis::SetItemPreferredHeightFunc>("itemPreferredHeightFunc");
  // The builder is kept in a variable because BindLayoutSteps needs an lvalue, and so that more
  // members can be added afterwards.
  auto horizontal = BindClass<UIWrapHorizontalLayoutGroup, OneAxis>("UIWrapHorizontalLayoutGroup");
  BindLayoutSteps(horizontal);
  // This member is bound for the horizontal group only; the vertical group below gets just the
  // shared settings and the layout steps.
  horizontal.Method<&UIWrapHorizontalLayoutGroup::GetItemsLengthInRange>("GetItemsLengthInRange");
  auto vertical = BindClass<UIWrapVerticalLayoutGroup, OneAxis>("UIWrapVerticalLayoutGroup");
  BindLayoutSteps(vertical);

  // The grid derives from UIWrapLayoutGroup directly, not from the one-axis class, so it has its
  // own spacing property and none of the child size settings bound above.
  auto grid = BindClass<Grid, UIWrapLayoutGroup>("UIWrapGridLayoutGroup");
  BindLayoutSteps(grid);
  // itemUseAsyncUpdate has a name of its own, so on a grid the base's useAsyncUpdate field stays
  // reachable beside it. cellCountX and allItemLength have no setter, so scripts can read them but
  // not assign them.
  grid.Property<&Grid::startCorner, &Grid::SetStartCorner>("startCorner")
      .Property<&Grid::startAxis, &Grid::SetStartAxis>("startAxis")
      .Property<&Grid::cellSize, &Grid::SetCellSize>("cellSize")
      .Property<&Grid::AgreeWithXToY, &Grid::SetAgreeWithXToY>("AgreeWithXToY")
      .Property<&Grid::SelfAdaptionSpacing, &Grid::SetSelfAdaptionSpacing>("SelfAdaptionSpacing")
      .Property<&Grid::spacing, &Grid::SetSpacing>("spacing")
      .Property<&Grid::constraint, &Grid::SetConstraint>("constraint")
      .Property<&Grid::constraintCount, &Grid::SetConstraintCount>("constraintCount")
      .Property<&Grid::itemUseAsyncUpdate, &Grid::SetItemUseAsyncUpdate>("itemUseAsyncUpdate")
      .Property<&Grid::asyncCountMode, &Grid::SetAsyncCountMode>("asyncCountMode")
      .Property<&Grid::asyncFixedCount, &Grid::SetAsyncFixedCount>("asyncFixedCount")
      .Property<&Grid::cellCountX>("cellCountX")
      .Property<&Grid::allItemLength>("allItemLength");
}

}  // namespace vg::scripting
