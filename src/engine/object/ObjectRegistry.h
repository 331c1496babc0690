#pragma once
// Owns every engine object of a runtime, hands out instance ids and carries out destruction.
// Main thread only. Instance ids come from one counter for the whole process, so no two objects
// of a run share one, even across runtimes.

#include <cstdint>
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
  // Delayed destruction: queued for destruction once the scaled clock has advanced by
  // `delaySeconds`. Needs the scaled clock (SetScaledClock); without one it is QueueDestroy.
  void QueueDestroyAfter(Object& object, double delaySeconds);
  // The scaled game time the delays count in (the runtime's frame time).
  void SetScaledClock(std::function<double()> clock) { m_ScaledClock = std::move(clock); }
  // Queues the delayed destructions whose time has come (before FlushPendingDestroys).
  void QueueDueDestroys();
  std::size_t DestroyTimerCount() const { return m_Timers.size(); }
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

  struct DestroyTimer {
    double due;
    std::uint64_t order;  // equal due times go in the order they were asked for
    std::weak_ptr<Object> object;
  };

  std::map<InstanceId, std::shared_ptr<Object>> m_Live;
  std::vector<std::weak_ptr<Object>> m_PendingDestroy;
  std::vector<DestroyTimer> m_Timers;  // a min-heap on (due, order)
  std::uint64_t m_TimerOrder = 0;
  std::function<double()> m_ScaledClock;
  // Destroyed objects stay here until the end of the frame, so code still running inside one of
  // their methods never sees its memory freed.
  std::vector<std::shared_ptr<Object>> m_Graveyard;
  bool m_DeferDestroys = false;
};

}  // namespace vg::engine
