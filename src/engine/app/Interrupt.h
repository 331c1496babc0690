#pragma once
// A request from outside the program (SIGINT, SIGTERM) to end the run, raised from a signal
// handler and read by the frame loop and by whatever runs too long to reach it (a script that
// never returns: the script host checks TakeInterrupt from its instruction-count hook).
//
//   signal handler:   RaiseInterrupt();
//   frame loop:       if (InterruptRaised()) { TakeInterrupt(); quit cleanly; }
//   long-running code: if (TakeInterrupt()) stop with an error;
//
// Everything here is lock-free and safe in a signal handler.

namespace vg::engine {

// Marks the run as interrupted and arms one TakeInterrupt.
void RaiseInterrupt() noexcept;
// True from the first RaiseInterrupt on.
bool InterruptRaised() noexcept;
// True once per RaiseInterrupt: the code that takes it ends what it runs. The frame loop takes
// what is left before the quit phase, so quit handlers run undisturbed.
bool TakeInterrupt() noexcept;
void ResetInterruptForTests() noexcept;

}  // namespace vg::engine
