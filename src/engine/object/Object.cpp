#include "engine/object/Object.h"

#include "engine/object/TypeRegistry.h"

namespace vg::engine {

Object::Object() = default;
Object::~Object() = default;

std::string Object::TypeName() const {
  if (const TypeInfo* info = TypeRegistry::Instance().FindByType(typeid(*this))) {
    return info->Name();
  }
  return DemangledName(typeid(*this));
}

void Object::Destroy(Object* object) {
  if (object == nullptr || object->m_Destroyed) return;
  ObjectRegistry& registry = ObjectRegistry::Current();
  if (!registry.DeferDestroys()) {
    registry.DestroyNow(*object);
    return;
  }
  registry.QueueDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
  if (object == nullptr || object->m_Destroyed) return;
  ObjectRegistry::Current().DestroyNow(*object);
}

void Object::DestroyNow() {
  m_Destroyed = true;
  m_DestroyPending = false;
}

}  // namespace vg::engine
