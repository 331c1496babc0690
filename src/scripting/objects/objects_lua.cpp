// Script-facing members of the script-bound objects.
#include "scripting/binding/Lua.h"
#include "scripting/objects/LuaBehaviour.h"
#include "scripting/objects/LuaExtensions.h"
#include "scripting/objects/UIExpansion.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using Entry = UIExpansion::BindedObjectEntry;

// Entry lists travel as arrays of { transform = node, alias = text }.
LuaTable EntriesToLua(lua_State* L, const std::vector<Entry>& entries) {
  lua_createtable(L, static_cast<int>(entries.size()), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    lua_createtable(L, 0, 2);
    PushObject(L, entries[i].transform.Get());
    lua_setfield(L, -2, "transform");
    LuaType<std::string>::Push(L, entries[i].alias);
    lua_setfield(L, -2, "alias");
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

std::vector<Entry> EntriesFromLua(const LuaTable& table) {
  std::vector<Entry> entries;
  lua_State* L = table.Ref().State();
  if (L == nullptr) return entries;
  table.Push(L);
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  lua_pop(L, 1);
  for (lua_Integer i = 1; i <= count; ++i) {
    table.Push(L);
    lua_rawgeti(L, -1, i);
    LuaTable item = lua_istable(L, -1) ? LuaTable(LuaRef(L, -1)) : LuaTable();
    lua_pop(L, 2);
    Entry entry;
    entry.transform = item.Get<engine::Ref<engine::Scenode>>("transform").value_or(nullptr);
    entry.alias = item.Get<std::string>("alias").value_or("");
    entries.push_back(std::move(entry));
  }
  return entries;
}

LuaTable GetGuideList(lua_State* L, UIExpansion* self) { return EntriesToLua(L, self->guideObjectList); }
void SetGuideList(UIExpansion* self, const LuaTable& list) { self->guideObjectList = EntriesFromLua(list); }
LuaTable GetAliasList(lua_State* L, UIExpansion* self) { return EntriesToLua(L, self->bindedObjectAliasList); }
void SetAliasList(UIExpansion* self, const LuaTable& list) { self->bindedObjectAliasList = EntriesFromLua(list); }

LuaTable GetBound(lua_State* L, UIExpansion* self) {
  const auto& objects = self->BindedObjects();
  lua_createtable(L, static_cast<int>(objects.size()), 0);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    PushObject(L, objects[i].Get());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

void SetBound(lua_State* L, UIExpansion* self, const LuaTable& list) {
  std::vector<engine::Ref<engine::Object>> objects;
  list.Push(L);
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    const engine::Ref<engine::Object>* handle = ToObjectHandle(L, -1);
    objects.push_back(handle ? *handle : engine::Ref<engine::Object>());
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  self->SetBindedObjects(std::move(objects));
}

engine::Object* GetBindObject(UIExpansion* self, int index) { return self->GetBindObject(index); }
engine::Scenode* FindTransformByAlias(const UIExpansion* self, std::string_view alias) {
  return self->FindTransformByAlias(alias);
}
LuaTable BehaviourTable(const LuaBehaviour* self) { return self->table(); }
}  // namespace

void BindScriptingObjects() {
  BindClass<UIExpansion, engine::Component>("UIExpansion")
      .Method<&GetBindObject>("GetBindObject")
      .Method<&FindTransformByAlias>("FindTransformByAlias")
      .Property<&GetBound, &SetBound>("BindedObjects")
      .Property<&GetBound, &SetBound>("_bindedObjects")
      .Property<&GetGuideList, &SetGuideList>("guideObjectList")
      .Property<&GetAliasList, &SetAliasList>("bindedObjectAliasList")
      .Field<&UIExpansion::_luaBindPath>("LuaBindPath")
      .Field<&UIExpansion::_luaBindPath>("_luaBindPath");
  BindClass<LuaBehaviour, engine::Behaviour>("LuaBehaviour").Property<&BehaviourTable>("table");
  ExtendClass<engine::Scenode>()
      .Method<&LuaExtensions::SetAnchoredPosition>("SetAnchoredPosition")
      .Method<&LuaExtensions::SetUniformScale>("SetUniformScale")
      .Method<&LuaExtensions::GetUniformScale>("GetUniformScale")
      .Method<&LuaExtensions::SetScale>("SetScale")
      .Method<&LuaExtensions::GetScale>("GetScale");
}

}  // namespace vg::scripting
