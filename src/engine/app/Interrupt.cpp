/*
 * Keeps an interrupt in two atomic flags: one stays set for the run, the other is used up by
 * whoever takes it.
 */
#include "engine/app/Interrupt.h"

#include <atomic>

namespace vg::engine {

namespace {
std::atomic<bool> s_Raised{false};
std::atomic<bool> s_Pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");
}  // namespace

void RaiseInterrupt() noexcept {
  s_Raised.store(true);
  s_Pending.store(true);
}

bool InterruptRaised() noexcept { return s_Raised.load(); }

// Exchange reads and clears in one step, so two callers cannot both take the same request.
bool TakeInterrupt() noexcept { return s_Pending.exchange(false); }

void ResetInterruptForTests() noexcept {
  s_Raised.store(false);
  s_Pending.store(false);
}

}  // namespace vg::engine
