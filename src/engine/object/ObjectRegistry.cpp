#include "engine/object/ObjectRegistry.h"

#include "engine/object/Object.h"

namespace vg::engine {

namespace {
ObjectRegistry& Fallback() {
  static ObjectRegistry registry;
  return registry;
}
ObjectRegistry* s_Current = nullptr;
}  // namespace

ObjectRegistry::ObjectRegistry() = default;

ObjectRegistry::~ObjectRegistry() {
  DestroyAll();
  m_Graveyard.clear();
}

ObjectRegistry& ObjectRegistry::Current() { return s_Current ? *s_Current : Fallback(); }

void ObjectRegistry::SetCurrent(ObjectRegistry* registry) { s_Current = registry; }

void ObjectRegistry::Adopt(std::shared_ptr<Object> object) {
  Object& ref = *object;
  ref.m_InstanceId = m_NextId++;
  ref.m_Self = object;
  m_Live.emplace(ref.m_InstanceId, std::move(object));
  ref.OnCreated();
}

void ObjectRegistry::QueueDestroy(Object& object) {
  if (object.m_DestroyPending || object.m_Destroyed) return;
  object.m_DestroyPending = true;
  m_PendingDestroy.push_back(object.m_Self);
}

void ObjectRegistry::DestroyNow(Object& object) {
  if (object.m_Destroyed) return;
  // Keep the memory for the rest of the frame whatever the hooks do.
  std::shared_ptr<Object> keep = object.m_Self.lock();
  object.DestroyNow();
  object.m_Destroyed = true;
  Forget(object);
  if (keep) m_Graveyard.push_back(std::move(keep));
}

void ObjectRegistry::Forget(Object& object) { m_Live.erase(object.m_InstanceId); }

void ObjectRegistry::FlushPendingDestroys() {
  // Destroy hooks may queue more destructions; those run in this flush too.
  for (std::size_t i = 0; i < m_PendingDestroy.size(); ++i) {
    if (auto object = m_PendingDestroy[i].lock()) {
      if (!object->m_Destroyed) DestroyNow(*object);
    }
  }
  m_PendingDestroy.clear();
}

void ObjectRegistry::CollectDestroyed() {
  // Destructors may drop the last reference to other graveyard objects; swap first.
  std::vector<std::shared_ptr<Object>> dead;
  dead.swap(m_Graveyard);
  dead.clear();
}

void ObjectRegistry::DestroyAll() {
  while (!m_Live.empty()) {
    auto it = std::prev(m_Live.end());
    std::shared_ptr<Object> object = it->second;
    DestroyNow(*object);
    if (!m_Live.empty() && std::prev(m_Live.end())->second == object) m_Live.erase(it);
  }
  m_PendingDestroy.clear();
  CollectDestroyed();
}

void ObjectRegistry::ForEachLive(const std::function<bool(Object&)>& visitor) const {
  for (const auto& [id, object] : m_Live) {
    if (object->m_Destroyed) continue;
    if (!visitor(*object)) return;
  }
}

}  // namespace vg::engine
