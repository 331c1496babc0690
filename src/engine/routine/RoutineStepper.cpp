#include "engine/routine/RoutineStepper.h"

#include "engine/routine/RoutineScheduler.h"

namespace vg::engine {

RoutineStepper::RoutineStepper(Routine routine) : m_Task(std::make_unique<RoutineTask>()) {
  if (!routine) {
    m_Status = Status::Finished;
    return;
  }
  m_Task->root = std::move(routine);
  m_Task->root.m_Handle.promise().task = m_Task.get();
  m_Task->leaf = m_Task->root.m_Handle;
}

RoutineStepper::~RoutineStepper() {
  // The chain's frames go first; they point at the task, never the other way round.
  if (m_Task) m_Task->root = Routine();
}

RoutineStepper::Status RoutineStepper::Advance() {
  if (m_Status != Status::Suspended) return m_Status;
  RoutineTask& task = *m_Task;
  if (m_Held && *m_Held) return End(*m_Held);
  m_Held.reset();
  for (int pass = 0;; ++pass) {
    task.wait = {};
    task.leaf.resume();
    if (task.root.IsDone()) return End(task.root.m_Handle.promise().exception);
    if (task.wait.kind != RoutineWait::Kind::Condition || pass + 1 >= kMaxReadyPassesPerAdvance) break;
    bool ready = false;
    try {
      ready = !task.wait.ready || task.wait.ready();
    } catch (...) {
      return End(std::current_exception());
    }
    if (!ready) break;
  }
  return Status::Suspended;
}

RoutineStepper::Status RoutineStepper::End(std::exception_ptr exception) {
  m_Exception = std::move(exception);
  m_Status = m_Exception ? Status::Failed : Status::Finished;
  m_Task->leaf = {};
  m_Task->root = Routine();
  return m_Status;
}

RoutineWait RoutineStepper::TakeWait() {
  RoutineWait wait = std::move(m_Task->wait);
  m_Task->wait = {};
  if (wait.kind == RoutineWait::Kind::None) wait.kind = RoutineWait::Kind::NextFrame;
  if (wait.kind == RoutineWait::Kind::Condition) {
    // A condition that throws in the scheduler would end the host routine: hold the throw back
    // (the condition counts as met) so that the next Advance reports it as the chain's failure.
    auto ready = std::move(wait.ready);
    auto held = std::make_shared<std::exception_ptr>();
    m_Held = held;
    wait.ready = [ready = std::move(ready), held]() {
      try {
        return !ready || ready();
      } catch (...) {
        *held = std::current_exception();
        return true;
      }
    };
  }
  return wait;
}

}  // namespace vg::engine
