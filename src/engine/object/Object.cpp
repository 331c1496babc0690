#include "engine/object/Object.h"

#include "engine/log/Logger.h"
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

void Object::Destroy(Object* object, float delaySeconds) {
  if (object == nullptr || object->m_Destroyed) return;
  ObjectRegistry& registry = ObjectRegistry::Current();
  // Without a frame loop no scaled time passes; the destruction happens as Destroy's would.
  if (!(delaySeconds > 0.0f) || !registry.DeferDestroys()) {
    Destroy(object);
    return;
  }
  registry.QueueDestroyAfter(*object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  if (object == nullptr || object->m_Destroyed) return;
  ObjectRegistry::Current().DestroyNow(*object);
}

Ref<Object> Object::InstantiateObject(const Object* original, const InstantiatePlacement& where) {
  if (original == nullptr || original->IsDestroyed()) {
    Debug::LogError(original == nullptr
                        ? std::string("Instantiate: the object to copy is null")
                        : "Instantiate: the object to copy (" + original->GetName() +
                              ") has been destroyed");
    return nullptr;
  }
  return original->MakeCopy(where);
}

namespace {
// References of a free-standing copy lead where the original's do.
class KeepReferences final : public ObjectRemap {
 public:
  Object* Map(Object* original) const override { return original; }
};
}  // namespace

Ref<Object> Object::MakeCopy(const InstantiatePlacement&) const {
  const TypeInfo* info = TypeRegistry::Instance().FindByType(typeid(*this));
  std::shared_ptr<Object> copy = info ? info->CreateInstance() : nullptr;
  if (copy == nullptr) {
    Debug::LogError("Instantiate: " + TypeName() + " '" + GetName() +
                    "' cannot be copied: its type is not registered as a creatable type");
    return nullptr;
  }
  try {
    info->CopyFields(*copy, *this, KeepReferences());
  } catch (const std::exception& e) {
    Debug::LogError("Instantiate: copying " + TypeName() + " '" + GetName() + "' failed: " +
                    e.what());
    return nullptr;
  }
  copy->SetName(GetName() + "(Clone)");
  Object* raw = copy.get();
  ObjectRegistry::Current().Adopt(std::move(copy));
  return Ref<Object>(raw);
}

void Object::DestroyNow() {
  m_Destroyed.store(true, std::memory_order_release);
  m_DestroyPending = false;
}

}  // namespace vg::engine
