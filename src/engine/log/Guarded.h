#pragma once
// Runs one call so that an exception it throws is logged instead of unwinding further: the
// engine's convention for hooks, posted actions and other calls made on behalf of many callers.

#include "engine/log/Logger.h"

namespace vg::engine {

// Returns false when the call threw (the exception has been logged).
template <class F>
bool GuardedCall(const Object* context, F&& call) {
  try {
    call();
    return true;
  } catch (...) {
    Debug::LogCurrentException(context);
    return false;
  }
}

}  // namespace vg::engine
