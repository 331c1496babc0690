#pragma once
// Owns every engine object of a runtime, hands out instance ids and carries out destruction.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vg::engine {

class Object;
using InstanceId = std::int32_t;

class ObjectRegistry {
 public:
  ObjectRegistry();
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // The registry of the running engine runtime; a process-wide fallback when none runs.
  static ObjectRegistry& Current();
  static void SetCurrent(ObjectRegistry* registry);

  // Takes ownership, assigns the instance id and runs the creation hook.
  void Adopt(std::shared_ptr<Object> object);

  // Deferred destruction: queued until FlushPendingDestroys (the end of the frame).
  void QueueDestroy(Object& object);
  void DestroyNow(Object& object);
  // Carries out the queued destructions, in the order they were asked for.
  void FlushPendingDestroys();
  // Frees the memory of destroyed objects nobody holds any more (called once per frame).
  void CollectDestroyed();
  // Destroys every live object (at shutdown), newest first.
  void DestroyAll();

  // Visits live objects in creation order until the visitor returns false.
  void ForEachLive(const std::function<bool(Object&)>& visitor) const;
  std::size_t LiveCount() const { return m_Live.size(); }

  // When false (no frame loop running), Destroy acts immediately.
  void SetDeferDestroys(bool defer) { m_DeferDestroys = defer; }
  bool DeferDestroys() const { return m_DeferDestroys; }

 private:
  friend class Object;
  void Forget(Object& object);

  InstanceId m_NextId = 1;
  std::map<InstanceId, std::shared_ptr<Object>> m_Live;
  std::vector<std::weak_ptr<Object>> m_PendingDestroy;
  // Destroyed objects stay here until the end of the frame, so code still running inside one of
  // their methods never sees its memory freed.
  std::vector<std::shared_ptr<Object>> m_Graveyard;
  bool m_DeferDestroys = false;
};

}  // namespace vg::engine
