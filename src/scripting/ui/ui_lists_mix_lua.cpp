// Script-facing members of the grid list with a detail row: MixLoopDataContent's data (an array
// of Lua tables, read back as the same table), its data setters, window pass, detail panel,
// batch settings, callbacks, properties, queries and canvas-element operations; MixLoopItem's
// callbacks (the update callback gets the entry and the index counted from 0), data, position,
// visibility, rectangle and canvas group. The list's grid layout component is reachable as
// "GridLayoutGroup" with its cell size, spacing and column count.
//
// Lua callbacks run on the main thread. An error raised in an item's update or created callback
// while the list fills an item is logged by the list, which puts the item back into its pool;
// called from a script, it reaches the script.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <lua.hpp>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "ui/lists/MixLoopDataContent.h"
#include "ui/lists/MixLoopItem.h"

namespace vg::scripting {

namespace {

using ui::MixLoopDataContent;
using ui::MixLoopItem;

// The longest data array a script may hand the list.
constexpr std::size_t kMaxEntries = 1u << 20;

// The entries of a Lua array (nil: no data). Elements are kept as they are (a hole is an empty
// entry); anything but a table or nil is refused.
std::optional<MixLoopDataContent::Entries> EntriesOf(const core::ScriptValue& value) {
  const LuaRef* ref = LuaRefOf(value);
  if (ref == nullptr) return std::nullopt;
  if (ref->Type() != LUA_TTABLE) throw LuaArgumentError("bad argument #1 (array of tables or nil expected)");
  lua_State* L = ref->State();
  if (L == nullptr) return std::nullopt;
  if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
  ref->Push(L);
  const std::size_t length = lua_rawlen(L, -1);
  if (length > kMaxEntries) {
    lua_pop(L, 1);
    throw LuaArgumentError("bad argument #1 (" + std::to_string(length) + " entries, at most " +
                           std::to_string(kMaxEntries) + ")");
  }
  MixLoopDataContent::Entries entries;
  entries.reserve(length);
  for (std::size_t i = 1; i <= length; ++i) {
    lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
    entries.push_back(ToScriptValue(LuaRef(L, -1)));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return entries;
}

// The table the scripts handed in; data set from C++ comes back as a new array of its entries.
core::ScriptValue GetData(MixLoopDataContent* self, lua_State* L) {
  if (LuaRefOf(self->dataValue()) != nullptr) return self->dataValue();
  const MixLoopDataContent::Entries* entries = self->data();
  if (entries == nullptr) return {};
  if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
  lua_createtable(L, static_cast<int>(entries->size()), 0);
  for (std::size_t i = 0; i < entries->size(); ++i) {
    LuaType<core::ScriptValue>::Push(L, (*entries)[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  core::ScriptValue array = ToScriptValue(LuaRef(L, -1));
  lua_pop(L, 1);
  return array;
}
void SetData(MixLoopDataContent* self, core::ScriptValue data) {
  std::optional<MixLoopDataContent::Entries> entries = EntriesOf(data);
  self->SetData(std::move(entries), std::move(data));
}
void SetDataSync(MixLoopDataContent* self, core::ScriptValue data) {
  std::optional<MixLoopDataContent::Entries> entries = EntriesOf(data);
  self->SetDataSync(std::move(entries), std::move(data));
}
void RefreshWithData(MixLoopDataContent* self, core::ScriptValue data) {
  std::optional<MixLoopDataContent::Entries> entries = EntriesOf(data);
  self->RefreshWithData(std::move(entries), std::move(data));
}

void AddItemGenerated(MixLoopDataContent* self, LuaFunction<void(MixLoopItem*)> fn) {
  if (!fn) {
    self->AddItemGeneratedListener(nullptr);
    return;
  }
  self->AddItemGeneratedListener([fn = std::move(fn)](MixLoopItem* item) { fn(item); });
}

int ConstraintCount(MixLoopDataContent* self) { return self->constraintCount(); }
float SpacingX(MixLoopDataContent* self) { return self->spaingX(); }
engine::RectTransform* ListRect(MixLoopDataContent* self) { return self->rectTransform(); }
bool Destroyed(MixLoopDataContent* self) { return self->IsDestroyed(); }
void Rebuild(MixLoopDataContent* self, int executing) { self->Rebuild(static_cast<engine::CanvasUpdate>(executing)); }

void AddItemUpdate(MixLoopItem* self, LuaFunction<void(core::ScriptValue, int)> fn) {
  if (!fn) {
    self->AddOnItemUpdateListener(nullptr);
    return;
  }
  self->AddOnItemUpdateListener([fn = std::move(fn)](const core::ScriptValue& entry, int index) { fn(entry, index); });
}
void AddActiveChg(MixLoopItem* self, LuaFunction<void(bool)> fn) {
  if (!fn) {
    self->AddOnActiveChgListener(nullptr);
    return;
  }
  self->AddOnActiveChgListener([fn = std::move(fn)](bool visible) { fn(visible); });
}
engine::RectTransform* ItemRect(MixLoopItem* self) { return self->rectTransform(); }

}  // namespace

void BindUiListMixTypes() {
  BindClass<engine::GridLayoutGroup, engine::Behaviour>("GridLayoutGroup")
      .Field<&engine::GridLayoutGroup::cellSize>("cellSize")
      .Field<&engine::GridLayoutGroup::spacing>("spacing")
      .Field<&engine::GridLayoutGroup::constraintCount>("constraintCount");
  BindClass<MixLoopDataContent, engine::Behaviour>("MixLoopDataContent")
      .Property<&GetData, &SetData>("data")
      .Method<&SetDataSync>("SetDataSync")
      .Method<&RefreshWithData>("RefreshWithData")
      .Method<&MixLoopDataContent::UpdateContentSize>("UpdateContentSize")
      .Method<&MixLoopDataContent::SetDirty>("SetDirty")
      .Method<&MixLoopDataContent::OnSpecialItemStageChanged>("OnSpecialItemStageChanged")
      .Method<&MixLoopDataContent::SetAsyncUpdateSettings>("SetAsyncUpdateSettings")
      .Method<&AddItemGenerated>("AddItemGeneratedListener")
      .Method<&MixLoopDataContent::ClearAllCallback>("ClearAllCallback")
      .Property<&MixLoopDataContent::LayoutGroup>("LayoutGroup")
      .Property<&ListRect>("rectTransform")
      .Property<&ConstraintCount, &MixLoopDataContent::SetConstraintCount>("constraintCount")
      .Property<&SpacingX, &MixLoopDataContent::SetSpaingX>("spaingX")
      .Property<&MixLoopDataContent::SpecialItemRt>("SpecialItemRt")
      .Property<&MixLoopDataContent::SpecialItemHeight>("SpecialItemHeight")
      .Property<&MixLoopDataContent::isShowingSpecialItem>("isShowingSpecialItem")
      .Method<&Destroyed>("IsDestroyed")
      .Method<&Rebuild>("Rebuild")
      .Method<&MixLoopDataContent::LayoutComplete>("LayoutComplete")
      .Method<&MixLoopDataContent::GraphicUpdateComplete>("GraphicUpdateComplete")
      .Method<&MixLoopDataContent::ForceAsyncRefresh>("ForceAsyncRefresh")
      .Method<&MixLoopDataContent::GetItemVisibility>("GetItemVisibility")
      .Method<&MixLoopDataContent::CheckIsItemDataVisible>("CheckIsItemDataVisible")
      .Method<&MixLoopDataContent::GetVisibleItem>("GetVisibleItem")
      .Method<&MixLoopDataContent::GetItemDataPos>("GetItemDataPos")
      .Method<&MixLoopDataContent::GetVisibleScope>("GetVisibleScope");
  BindClass<MixLoopItem, engine::Behaviour>("MixLoopItem")
      .Method<&AddItemUpdate>("AddOnItemUpdateListener")
      .Method<&AddActiveChg>("AddOnActiveChgListener")
      .Method<&MixLoopItem::SetData>("SetData")
      .Method<&MixLoopItem::SetPos>("SetPos")
      .Method<&MixLoopItem::Show>("Show")
      .Method<&MixLoopItem::Hide>("Hide")
      .Method<&MixLoopItem::ChangeState>("ChangeState")
      .Property<&ItemRect>("rectTransform")
      .Property<&MixLoopItem::canvasGroup>("canvasGroup");
}

}  // namespace vg::scripting
