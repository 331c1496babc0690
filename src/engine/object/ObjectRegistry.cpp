#include "engine/object/ObjectRegistry.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/log/Logger.h"
#include "engine/object/Object.h"

namespace vg::engine {

namespace {
ObjectRegistry& Fallback() {
  static ObjectRegistry registry;
  return registry;
}
ObjectRegistry* s_Current = nullptr;
// Process-wide, never reset: an id names one object for the whole run.
std::atomic<InstanceId> s_NextId{1};

InstanceId NextInstanceId() {
  const InstanceId id = s_NextId.fetch_add(1, std::memory_order_relaxed);
  if (id <= 0 || id == std::numeric_limits<InstanceId>::max()) {
    // Two billion objects in one run: ids would start to repeat, which nothing may rely on.
    throw std::overflow_error("the process has run out of instance ids");
  }
  return id;
}

bool TimerLater(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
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
  ref.m_InstanceId = NextInstanceId();
  ref.m_Self = object;
  m_Live.emplace(ref.m_InstanceId, std::move(object));
  ref.OnCreated();
}

void ObjectRegistry::QueueDestroy(Object& object) {
  if (object.m_DestroyPending || object.m_Destroyed) return;
  object.m_DestroyPending = true;
  m_PendingDestroy.push_back(object.m_Self);
}

void ObjectRegistry::QueueDestroyAfter(Object& object, double delaySeconds) {
  if (object.m_Destroyed) return;
  if (!m_ScaledClock) {
    QueueDestroy(object);
    return;
  }
  object.m_DestroyTimer = true;
  m_Timers.push_back(DestroyTimer{m_ScaledClock() + delaySeconds, m_TimerOrder++, object.m_Self});
  std::push_heap(m_Timers.begin(), m_Timers.end(),
                 [](const DestroyTimer& a, const DestroyTimer& b) { return TimerLater(a, b); });
}

void ObjectRegistry::QueueDueDestroys() {
  if (m_Timers.empty() || !m_ScaledClock) return;
  const auto later = [](const DestroyTimer& a, const DestroyTimer& b) { return TimerLater(a, b); };
  // Delays are floats: a delay that the frame time reaches exactly must not wait a frame more.
  const double now = m_ScaledClock() + 1e-5;
  while (!m_Timers.empty() && m_Timers.front().due <= now) {
    std::pop_heap(m_Timers.begin(), m_Timers.end(), later);
    std::shared_ptr<Object> object = m_Timers.back().object.lock();
    m_Timers.pop_back();
    if (object && !object->m_Destroyed) QueueDestroy(*object);
  }
}

void ObjectRegistry::DestroyNow(Object& object) {
  if (object.m_Destroyed) return;
  // Keep the memory for the rest of the frame whatever the hooks do.
  std::shared_ptr<Object> keep = object.m_Self.lock();
  object.DestroyNow();
  object.m_Destroyed.store(true, std::memory_order_release);
  if (object.m_DestroyTimer) {
    // An earlier destruction cancels the timers of the object.
    object.m_DestroyTimer = false;
    std::erase_if(m_Timers, [&](const DestroyTimer& t) {
      std::shared_ptr<Object> o = t.object.lock();
      return o == nullptr || o.get() == &object;
    });
    std::make_heap(m_Timers.begin(), m_Timers.end(),
                   [](const DestroyTimer& a, const DestroyTimer& b) { return TimerLater(a, b); });
  }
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
  m_Timers.clear();
  CollectDestroyed();
}

void ObjectRegistry::ForEachLive(const std::function<bool(Object&)>& visitor) const {
  for (const auto& [id, object] : m_Live) {
    if (object->m_Destroyed) continue;
    if (!visitor(*object)) return;
  }
}

}  // namespace vg::engine
