#pragma once
// Keeps the running routines of a runtime and resumes them in the frame loop's routine phase
// (after update) and end-of-frame phase. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/routine/Routine.h"

namespace vg::engine {

// A host whose routines stop while it says so (a behaviour whose node is inactive); the
// routines of other hosts run until their host is destroyed.
class IRoutineHost {
 public:
  virtual ~IRoutineHost() = default;
  virtual bool RoutinesMayRun() const = 0;
};

struct RoutineTask {
  std::uint64_t id = 0;
  Ref<Object> host;          // the behaviour that hosts it; unset for engine-level routines
  bool hasHost = false;
  Routine root;
  std::coroutine_handle<> leaf;  // the innermost suspended routine of the chain
  RoutineWait wait;
  bool resuming = false;
  bool stopRequested = false;
  bool finished = false;
};

// Refers to a started routine; stays valid (and reports not running) after the routine ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : m_Task(std::move(task)) {}
  bool IsRunning() const {
    auto task = m_Task.lock();
    return task && !task->finished;
  }
  explicit operator bool() const { return !m_Task.expired(); }

 private:
  friend class RoutineScheduler;
  std::weak_ptr<RoutineTask> m_Task;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  // The running runtime's scheduler (null without one); the runtime sets it.
  static RoutineScheduler* TryCurrent();
  static void SetCurrent(RoutineScheduler* scheduler);

  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's first step now. `host` may be null for an engine-level routine.
  RoutineHandle Start(Object* host, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Object* host);
  void StopEverything();

  // Frame loop: resumes routines whose wait is over (routine phase), and end-of-frame waits.
  void RunRoutinePhase(std::int64_t frame, double scaledNow, double realNow);
  void RunEndOfFramePhase();

  std::size_t RunningCount() const;

 private:
  void Resume(const std::shared_ptr<RoutineTask>& task);
  void Finish(RoutineTask& task);
  bool HostGone(const RoutineTask& task) const;
  void Compact();

  std::vector<std::shared_ptr<RoutineTask>> m_Tasks;
  std::uint64_t m_NextId = 1;
  int m_PassDepth = 0;
};

}  // namespace vg::engine
