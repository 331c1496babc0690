#include "engine/scene/Component.h"

#include "engine/log/Logger.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

bool Component::IsInactiveSceneObject() const {
  return m_Node != nullptr && !m_Node->activeInHierarchy();
}

void Component::DestroyNow() {
  if (m_Node != nullptr) m_Node->DetachComponent(this);
  Object::DestroyNow();
}

Ref<Object> Component::MakeCopy(const InstantiatePlacement& where) const {
  if (m_Node == nullptr) return nullptr;
  NodeCopier::Result copy = NodeCopier::Copy(*m_Node, where);
  auto it = copy.copies.find(this);
  if (it == copy.copies.end() || it->second == nullptr) {
    // Its type cannot be copied (logged): no copy of the tree is left behind for nothing.
    Object::DestroyImmediate(copy.root.Get());
    return nullptr;
  }
  return Ref<Object>(it->second);
}

}  // namespace vg::engine
