// Script-facing members of the lists' data: the Lua-table data source (template, entries,
// callbacks, the source operations the layout group uses, items by index counted from 1) and
// its items (update and visibility callbacks, the item's clips and size answers). The entries
// are Lua values kept below the scripting layer as script values; the callbacks are Lua
// functions stored in the components' std::function slots.
#include <optional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/animation/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/wrap/Wraps.h"
#include "ui/lists/LuaTableWrapDataContentV2.h"
#include "ui/lists/LuaTableWrapItemV2.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::scripting {

namespace {

using core::ScriptValue;
using ui::LuaTableWrapDataContentV2;
using ui::LuaTableWrapItemV2;
using ui::UIWrapItem;

// The most entries one data array may hold (a larger one is refused with a script error).
constexpr lua_Unsigned kMaxEntries = lua_Unsigned{1} << 22;

// LuaRefOf gives null for a value that holds no Lua reference, so the null test must come before
// Type(). An empty value and a reference to anything other than a table both answer false; the
// callback wrappers below use this to pass such entries on as nil.
bool IsTable(const ScriptValue& value) {
  const LuaRef* ref = LuaRefOf(value);
  return ref != nullptr && ref->Type() == LUA_TTABLE;
}

// ---- LuaTableWrapDataContentV2 ----

// A fresh array of the entries (nil holes stay holes), nil without data.
int GetData(lua_State* L) {
  // This is a raw Lua function rather than a typed one: it reads self from stack slot 1 itself and
  // returns the number of results it left on the stack, which is 1 on both paths.
  LuaTableWrapDataContentV2* self = LuaType<LuaTableWrapDataContentV2*>::Check(L, 1);
  const std::vector<ScriptValue>* entries = self != nullptr ? self->data() : nullptr;
  if (entries == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  // The cast to int holds for arrays that came through SetData, which stops at kMaxEntries (1 <<
  // 22, or 4194304).
  lua_createtable(L, static_cast<int>(entries->size()), 0);
  lua_Integer i = 0;
  // The counter is raised before use, so the first entry lands at Lua index 1. While an entry is
  // on top the table sits at -2; lua_rawseti pops the entry, which leaves the table on top again
  // for the next round and finally as the result.
  for (const ScriptValue& entry : *entries) {
    LuaType<ScriptValue>::Push(L, entry);
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

// An array of entries (1 to #t), or nil for none.
void SetData(LuaTableWrapDataContentV2* self, LuaTable table) {
  // Nil and an empty table are different inputs: nil hands the source nullopt, while {} runs
  // through the code below and hands it a vector with no entries.
  if (!table) {
    self->SetData(std::nullopt);
    return;
  }
  // The table stays on the stack of the reference's own state while its entries are read. Both
  // ways out must pop it: the size check before it throws, and the normal path after the loop.
  lua_State* L = table.Ref().State();
  table.Push(L);
  // lua_rawlen ignores a __len metamethod. For a table with nil holes Lua may report any border as
  // the length, so entries behind a hole can be cut off.
  const lua_Unsigned count = lua_rawlen(L, -1);
  // The limit is tested before reserve, so an oversized table costs no allocation, and before
  // self->SetData, so the source keeps the data it had. 4194304 entries pass; 4194305 are refused.
  if (count > kMaxEntries) {
    lua_pop(L, 1);
    throw LuaArgumentError("data holds " + std::to_string(count) + " entries; at most " + std::to_string(kMaxEntries) +
                           " are allowed");
  }
  std::vector<ScriptValue> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (lua_Unsigned i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
    // A hole becomes an empty ScriptValue instead of being skipped, so later entries keep their
    // index: with a count of 3, {a, nil, c} gives three entries with c still third. The reference
    // is taken before the pop, while the value is still at -1.
    entries.push_back(lua_isnil(L, -1) ? ScriptValue() : ToScriptValue(LuaRef(L, -1)));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // The source is touched only here, once the whole array has been built, so an error thrown
  // earlier cannot leave it half filled.
  self->SetData(std::move(entries));
}

LuaTableWrapItemV2* GetTemplate(LuaTableWrapDataContentV2* self) { return self->uiWrapItem(); }
void SetTemplate(LuaTableWrapDataContentV2* self, LuaTableWrapItemV2* item) { self->SetUiWrapItem(item); }

// Nil passes nullptr rather than a lambda around an empty function, so the source can see that
// there is no callback. The lambda owns the Lua function and catches nothing: a Lua error in it
// travels back into the source that called it.
void AddItemGeneratedListener(LuaTableWrapDataContentV2* self, LuaFunction<void(LuaTableWrapItemV2*)> fn) {
  if (!fn) {
    self->AddItemGeneratedListener(nullptr);
    return;
  }
  self->AddItemGeneratedListener([fn = std::move(fn)](LuaTableWrapItemV2* item) { fn(item); });
}

// An answer that is not a number fails the call (the source logs it and counts 0).
LuaTableWrapDataContentV2::SizeCallback SizeCallbackOf(LuaFunction<float(ScriptValue)> fn) {
  // An empty callback tells the source that this axis has no size function, which a lambda
  // wrapping a missing function would hide.
  if (!fn) return nullptr;
  // The slot's type allows an empty answer, but this lambda does not use it: it returns the number
  // the script gave or leaves by an exception. An entry that is not a table reaches the script as
  // nil.
  return [fn = std::move(fn)](const ScriptValue& entry) -> std::optional<float> {
    return fn(IsTable(entry) ? entry : ScriptValue());
  };
}

// Both axes are handed over in one call. A nil handleWidth or handleHeight therefore passes an
// empty callback for that axis; it does not mean "leave the current one as it is".
void SetItemSizeCb(LuaTableWrapDataContentV2* self, LuaFunction<float(ScriptValue)> handleWidth,
                   LuaFunction<float(ScriptValue)> handleHeight) {
  self->SetItemSizeCb(SizeCallbackOf(std::move(handleWidth)), SizeCallbackOf(std::move(handleHeight)));
}

UIWrapItem* GenerateItem(LuaTableWrapDataContentV2* self) { return self->GenerateItem(); }

// The three sizes are returned through the reference parameters, which is why the function itself
// is void. The index and axis go to the source unchanged, with no conversion or range check here.
void GetWrapSizes(LuaTableWrapDataContentV2* self, int index, int axis, float& min, float& preferred, float& flexible) {
  self->GetWrapSizes(index, axis, min, preferred, flexible);
}
void GetSizes(LuaTableWrapDataContentV2* self, int index, int axis, float& min, float& preferred, float& flexible) {
  self->GetSizes(index, axis, min, preferred, flexible);
}
float GetSize(LuaTableWrapDataContentV2* self, int index, int axis) { return self->GetSize(index, axis); }
int Length(LuaTableWrapDataContentV2* self) { return self->Length(); }
bool AutoSize(LuaTableWrapDataContentV2* self) { return self->autoSize(); }
void SetAutoSize(LuaTableWrapDataContentV2* self, bool value) { self->SetAutoSize(value); }
bool SuppressRefresh(LuaTableWrapDataContentV2* self) { return self->SuppressRefresh(); }
void SetSuppressRefresh(LuaTableWrapDataContentV2* self, bool value) { self->SetSuppressRefresh(value); }
LuaTableWrapItemV2* GetItemByIndex(LuaTableWrapDataContentV2* self, int index) { return self->GetItemByIndex(index); }
engine::RectTransform* GetItemRectTransform(LuaTableWrapDataContentV2* self, int index) {
  return self->GetItemRectTransform(index);
}
engine::RectTransform* Show(LuaTableWrapDataContentV2* self, int index, bool force) { return self->Show(index, force); }
void Release(LuaTableWrapDataContentV2* self, int index) { self->Release(index); }
bool ContainsItem(LuaTableWrapDataContentV2* self, int index) { return self->ContainsItem(index); }
bool HasItemInPool(LuaTableWrapDataContentV2* self) { return self->HasItemInPool(); }
void BeforeUpdateItems(LuaTableWrapDataContentV2* self) { self->BeforeUpdateItems(); }
void AfterUpdateItems(LuaTableWrapDataContentV2* self) { self->AfterUpdateItems(); }
void ClearAll(LuaTableWrapDataContentV2* self) { self->ClearAll(); }
void ClearAllCllback(LuaTableWrapDataContentV2* self) { self->ClearAllCllback(); }
void SetDirty(LuaTableWrapDataContentV2* self) { self->SetDirty(); }
// The shown indexes, unsorted.
LuaTable GetVisibleIndexes(LuaTableWrapDataContentV2* self, lua_State* L) {
  // The source fills a plain vector first, then it is copied into a Lua array. The array positions
  // only number the answers: shown items 7, 5 and 6 give t[1] = 7, t[2] = 5 and t[3] = 6.
  std::vector<int> indexes;
  self->GetVisibleIndexes(indexes);
  lua_createtable(L, static_cast<int>(indexes.size()), 0);
  lua_Integer i = 0;
  for (int index : indexes) {
    lua_pushinteger(L, index);
    lua_rawseti(L, -2, ++i);
  }
  // The reference must be taken before the pop, because it is what keeps the table reachable once
  // it has left the stack. The pop leaves the stack as it was found.
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}
// The function is moved into StoredCallback, so the data source receives an ordinary callback and
// needs to know nothing of Lua.
void AnimateRemoveItem(LuaTableWrapDataContentV2* self, float addDuration, int index, LuaFunction<void()> callback) {
  self->AnimateRemoveItem(addDuration, index, StoredCallback(std::move(callback)));
}

// ---- UIWrapItem / LuaTableWrapItemV2 ----

engine::RectTransform* ItemRect(UIWrapItem* self) { return self->rectTransform(); }
engine::CanvasGroup* ItemCanvasGroup(UIWrapItem* self) { return self->canvasGroup(); }
engine::Animation* ItemAnimation(UIWrapItem* self) { return self->Animation(); }
void ItemShow(UIWrapItem* self) { self->Show(); }
void ItemHide(UIWrapItem* self) { self->Hide(); }
float HideAnimationLength(UIWrapItem* self) { return self->GetHideAnimationLength(); }
void PlayHideAnimation(UIWrapItem* self) { self->PlayHideAnimation(); }
void ResetAnimation(UIWrapItem* self) { self->ResetAnimation(); }

// The entry reaches the update callback when it is a table, else as nil. A Lua error fails the
// item's SetData (its source logs it).
void AddOnItemUpdateListener(LuaTableWrapItemV2* self, LuaFunction<void(ScriptValue, int)> fn) {
  // As with the generated listener, nil passes nullptr so that the item sees an empty slot.
  if (!fn) {
    self->AddOnItemUpdateListener(nullptr);
    return;
  }
  // The lambda takes over the function, so it lives as long as the item keeps the callback. The
  // index is passed through as the item gives it, without shifting.
  self->AddOnItemUpdateListener(
      [fn = std::move(fn)](const ScriptValue& entry, int index) { fn(IsTable(entry) ? entry : ScriptValue(), index); });
}
void AddOnActiveChgListener(LuaTableWrapItemV2* self, LuaFunction<void(bool)> fn) {
  if (!fn) {
    self->AddOnActiveChgListener(nullptr);
    return;
  }
  self->AddOnActiveChgListener([fn = std::move(fn)](bool visible) { fn(visible); });
}
// The value is passed on whatever its type. The table test sits in the wrapper made by
// AddOnItemUpdateListener, so a number given here would still show up in that script callback as
// nil.
void ItemSetData(LuaTableWrapItemV2* self, ScriptValue data, int index) { self->SetData(data, index); }
void ItemGetSizes(LuaTableWrapItemV2* self, ScriptValue data, int axis, float& min, float& preferred, float& flexible) {
  self->GetSizes(data, axis, min, preferred, flexible);
}
// The size getters from here on take the entry as an argument, so a script can ask one item about
// any entry.
float MinWidth(LuaTableWrapItemV2* self, ScriptValue data) { return self->GetMinWidth(data); }
float MinHeight(LuaTableWrapItemV2* self, ScriptValue data) { return self->GetMinHeight(data); }
float PreferredWidth(LuaTableWrapItemV2* self, ScriptValue data) { return self->GetPreferredWidth(data); }
float PreferredHeight(LuaTableWrapItemV2* self, ScriptValue data) { return self->GetPreferredHeight(data); }
float FlexibleWidth(LuaTableWrapItemV2* self, ScriptValue data) { return self->GetFlexibleWidth(data); }
float FlexibleHeight(LuaTableWrapItemV2* self, ScriptValue data) { return self->GetFlexibleHeight(data); }
void ItemOnUpdate(LuaTableWrapItemV2* self, ScriptValue data) { self->OnUpdate(data); }

}  // namespace

void BindUiListDataTypes() {
  // UIWrapItem is bound first because LuaTableWrapItemV2 below names it as its base. The show,
  // hide and animation members are listed here and not repeated there.
  BindClass<UIWrapItem, engine::Behaviour>("UIWrapItem")
      .Property<&ItemRect>("rectTransform")
      .Property<&ItemCanvasGroup>("canvasGroup")
      .Property<&ItemAnimation>("Animation")
      .Method<&ItemShow>("Show")
      .Method<&ItemHide>("Hide")
      .Method<&HideAnimationLength>("GetHideAnimationLength")
      .Method<&PlayHideAnimation>("PlayHideAnimation")
      .Method<&ResetAnimation>("ResetAnimation");
  BindClass<LuaTableWrapItemV2, UIWrapItem>("LuaTableWrapItemV2")
      .Method<&AddOnItemUpdateListener>("AddOnItemUpdateListener")
      .Method<&AddOnActiveChgListener>("AddOnActiveChgListener")
      .Method<&ItemSetData>("SetData")
      .Method<&ItemGetSizes>("GetSizes")
      .Method<&MinWidth>("GetMinWidth")
      .Method<&MinHeight>("GetMinHeight")
      .Method<&PreferredWidth>("GetPreferredWidth")
      .Method<&PreferredHeight>("GetPreferredHeight")
      .Method<&FlexibleWidth>("GetFlexibleWidth")
      .Method<&FlexibleHeight>("GetFlexibleHeight")
      .Method<&ItemOnUpdate>("OnUpdate");
  // data needs CustomProperty because its getter is the raw stack function GetData, while the
  // setter is a typed function that BindFunction turns into a raw one. Length has no setter. The
  // strings are the names scripts use, so ClearAllCllback must keep its spelling unless the
  // scripts change with it.
  BindClass<LuaTableWrapDataContentV2, engine::Behaviour>("LuaTableWrapDataContentV2")
      .Property<&GetTemplate, &SetTemplate>("uiWrapItem")
      .Property<&AutoSize, &SetAutoSize>("autoSize")
      .CustomProperty<&GetData, BindFunction<&SetData>()>("data")
      .Property<&Length>("Length")
      .Property<&SuppressRefresh, &SetSuppressRefresh>("SuppressRefresh")
      .Method<&AddItemGeneratedListener>("AddItemGeneratedListener")
      .Method<&SetItemSizeCb>("SetItemSizeCb")
      .Method<&ClearAllCllback>("ClearAllCllback")
      .Method<&ClearAll>("ClearAll")
      .Method<&GenerateItem>("GenerateItem")
      .Method<&GetWrapSizes>("GetWrapSizes")
      .Method<&GetSizes>("GetSizes")
      .Method<&GetSize>("GetSize")
      .Method<&GetItemByIndex>("GetItemByIndex")
      .Method<&GetItemRectTransform>("GetItemRectTransform")
      .Method<&Show>("Show")
      .Method<&Release>("Release")
      .Method<&ContainsItem>("ContainsItem")
      .Method<&HasItemInPool>("HasItemInPool")
      .Method<&GetVisibleIndexes>("GetVisibleIndexes")
      .Method<&BeforeUpdateItems>("BeforeUpdateItems")
      .Method<&AfterUpdateItems>("AfterUpdateItems")
      .Method<&SetDirty>("SetDirty")
      .Method<&AnimateRemoveItem>("AnimateRemoveItem");
}

}  // namespace vg::scripting
