#include "engine/scene/Component.h"

#include "engine/scene/Scenode.h"

namespace vg::engine {

void Component::DestroyNow() {
  if (m_Node != nullptr) m_Node->DetachComponent(this);
  Object::DestroyNow();
}

}  // namespace vg::engine
