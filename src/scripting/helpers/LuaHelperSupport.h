#pragma once
// What the helper families share: the required-object check and the depth-first child search.

#include <string>
#include <string_view>

#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"

namespace vg::scripting::helpers {

// The object, or MissingReferenceError naming the function that needed it.
template <class T>
T& Required(T* object, const char* function) {
  if (object == nullptr || object->IsDestroyed()) {
    throw engine::MissingReferenceError(std::string("LuaHelper.") + function + " needs an object");
  }
  return *object;
}

// The direct child of that name (or the path "a/b"), else each child's own search in sibling
// order; nothing for an empty name.
inline engine::Scenode* FindDepthFirst(const engine::Scenode& node, std::string_view name) {
  if (name.empty()) return nullptr;
  if (engine::Scenode* direct = node.FindChild(name)) return direct;
  for (int i = 0; i < node.childCount(); ++i) {
    if (engine::Scenode* found = FindDepthFirst(*node.GetChild(i), name)) return found;
  }
  return nullptr;
}

}  // namespace vg::scripting::helpers
