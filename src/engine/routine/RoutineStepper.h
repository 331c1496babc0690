#pragma once
// Runs a routine chain by hand inside another routine, the way a stack of nested enumerators is
// run: each Advance resumes the innermost routine; a nested routine starts at once and, when it
// ends, the one below continues in the same step; a wait that is ready now (a condition that
// already holds, an operation already done) is passed at once instead of costing a frame. Any
// other wait (a frame, a time, a condition not met yet) is handed back for the host routine to
// wait on with the scheduler:
//
//   RoutineStepper stack(step->Update());
//   while (stack.Advance() == RoutineStepper::Status::Suspended) co_await stack.TakeWait();
//   if (stack.exception()) ...          // the chain threw (a routine or a condition)
//
// Destroying the stepper destroys the chain. Main thread, like the routines themselves.

#include <cstdint>
#include <exception>
#include <memory>

#include "engine/routine/Routine.h"

namespace vg::engine {

struct RoutineTask;

class RoutineStepper {
 public:
  // A chain whose waits keep being ready is handed back as waiting one frame after this many
  // passes in one Advance, so it cannot hold the frame for ever.
  static constexpr int kMaxReadyPassesPerAdvance = 10000;

  enum class Status : std::uint8_t { Suspended, Finished, Failed };

  explicit RoutineStepper(Routine routine);
  ~RoutineStepper();
  RoutineStepper(const RoutineStepper&) = delete;
  RoutineStepper& operator=(const RoutineStepper&) = delete;

  // Advances until the chain waits on something not ready yet, ends or throws. After Finished or
  // Failed it changes nothing.
  Status Advance();
  // What the chain waits on after Advance returned Suspended (a frame wait when it said nothing).
  RoutineWait TakeWait();
  // What the chain threw (set with Failed).
  const std::exception_ptr& exception() const { return m_Exception; }
  Status status() const { return m_Status; }

 private:
  Status End(std::exception_ptr exception);

  std::unique_ptr<RoutineTask> m_Task;
  Status m_Status = Status::Suspended;
  std::exception_ptr m_Exception;
  std::shared_ptr<std::exception_ptr> m_Held;  // a throw of the condition handed out last
};

}  // namespace vg::engine
