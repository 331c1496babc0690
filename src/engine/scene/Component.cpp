#include "engine/scene/Component.h"

#include "engine/scene/Scenode.h"

namespace vg::engine {

bool Component::IsInactiveSceneObject() const {
  return m_Node != nullptr && !m_Node->activeInHierarchy();
}

void Component::DestroyNow() {
  if (m_Node != nullptr) m_Node->DetachComponent(this);
  Object::DestroyNow();
}

}  // namespace vg::engine
