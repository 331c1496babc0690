#pragma once
// The native function that the scripts call as "GetLuaRef"(node): the node's UIExpansion bound
// objects as one table { [owner name or "Root"] = { [class name or "Scenode"] = object } }.
// Failures become a Lua error in the calling script.

#include <string>
#include <typeinfo>

struct lua_State;

namespace vg::scripting {

int GetReferenceTable(lua_State* L);

// The class name without namespace, cached per type.
const std::string& GetRefTypeName(const std::type_info& type);

}  // namespace vg::scripting
