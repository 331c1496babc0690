#include "scripting/objects/GetReferenceTable.h"

#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "core/pool/ObjectPool.h"
#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "scripting/binding/Lua.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/objects/UIExpansion.h"

namespace vg::scripting {

namespace {
using ItemDict = std::unordered_map<std::string, engine::Object*>;
using RefTable = std::unordered_map<std::string, ItemDict*>;

core::ObjectPool<ItemDict>& ItemDictPool() {
  static core::ObjectPool<ItemDict> s_luaRefTableItemDictPool;
  return s_luaRefTableItemDictPool;
}
core::ObjectPool<RefTable>& RefTablePool() {
  static core::ObjectPool<RefTable> s_luaRefTablePool;
  return s_luaRefTablePool;
}

// Gives every dictionary back, also when building the table fails half way.
class PooledRefTable {
 public:
  PooledRefTable() : m_Table(RefTablePool().Get()) {}
  ~PooledRefTable() {
    for (auto& [name, items] : *m_Table) {
      items->clear();
      ItemDictPool().Release(items);
    }
    m_Table->clear();
    RefTablePool().Release(m_Table);
  }
  PooledRefTable(const PooledRefTable&) = delete;
  PooledRefTable& operator=(const PooledRefTable&) = delete;
  RefTable& operator*() { return *m_Table; }

 private:
  RefTable* m_Table;
};

int BuildReferenceTable(lua_State* L) {
  const engine::Ref<engine::Object>* handle = ToObjectHandle(L, 1);
  auto* node = handle ? dynamic_cast<engine::Scenode*>(handle->Get()) : nullptr;
  if (node == nullptr) {
    throw LuaError(std::string("argument 1 must be a scene object, got ") +
                   (handle ? "a destroyed or other object" : luaL_typename(L, 1)));
  }
  auto* expansion = node->GetComponent<UIExpansion>();
  if (expansion == nullptr) throw LuaError("expansion is null " + node->GetName());

  PooledRefTable table;
  const auto& bound = expansion->BindedObjects();
  for (std::size_t i = 0; i < bound.size(); ++i) {
    engine::Object* element = bound[i].Get();
    if (element == nullptr) {
      engine::Logger::Log(engine::LogType::Error, node->GetName() + " GetReferenceTable item is null index = " +
                                                      std::to_string(i + 1));
      continue;
    }
    auto* elementNode = dynamic_cast<engine::Scenode*>(element);
    auto* component = dynamic_cast<engine::Component*>(element);
    const bool own = elementNode == node || (component != nullptr && component->node() == node);
    const std::string outerKey(own ? std::string(LuaSystem::LuaRefGameRootName) : element->GetName());
    ItemDict*& items = (*table)[outerKey];
    if (items == nullptr) items = ItemDictPool().Get();
    const std::string& innerKey = elementNode != nullptr ? std::string(LuaSystem::LuaRefScenodeName)
                                                         : GetRefTypeName(typeid(*element));
    (*items)[innerKey] = element;
  }

  lua_createtable(L, 0, static_cast<int>((*table).size()));
  for (const auto& [outerKey, items] : *table) {
    lua_createtable(L, 0, static_cast<int>(items->size()));
    for (const auto& [innerKey, element] : *items) {
      PushObject(L, element);
      lua_setfield(L, -2, innerKey.c_str());
    }
    lua_setfield(L, -2, outerKey.c_str());
  }
  return 1;
}

int GetReferenceTableImpl(lua_State* L) {
  try {
    return BuildReferenceTable(L);
  } catch (const std::exception& error) {
    throw LuaError(std::string("GetReferenceTable failed: ") + error.what());
  }
}
}  // namespace

int GetReferenceTable(lua_State* L) { return Protect<&GetReferenceTableImpl>(L); }

const std::string& GetRefTypeName(const std::type_info& type) {
  static std::unordered_map<std::type_index, std::string> s_TypeNames;
  auto found = s_TypeNames.find(type);
  if (found != s_TypeNames.end()) return found->second;
  std::string name = engine::DemangledName(type);
  // Strip the namespaces, but not inside template arguments.
  const std::size_t angle = name.find('<');
  const std::size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return s_TypeNames.emplace(type, std::move(name)).first->second;
}

}  // namespace vg::scripting
