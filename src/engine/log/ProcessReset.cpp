/*
 * Keeps named reset functions in a mutex-guarded list and runs them from a copy.
 */
#include "engine/log/ProcessReset.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Guarded.h"

namespace vg::engine {
namespace {

struct Resets {
  std::mutex mutex;
  std::vector<std::pair<std::string, void (*)()>> entries;
};

Resets& TheResets() {
  static Resets resets;
  return resets;
}

}  // namespace

void RegisterProcessReset(const char* name, void (*reset)()) {
  if (name == nullptr || reset == nullptr) return;
  Resets& resets = TheResets();
  std::lock_guard lock(resets.mutex);
  for (const auto& [known, fn] : resets.entries) {
    // Compares the text of the names, not the pointers.
    if (known == name) return;
  }
  resets.entries.emplace_back(name, reset);
}

void ResetProcessState() {
  std::vector<std::pair<std::string, void (*)()>> entries;
  {
    Resets& resets = TheResets();
    std::lock_guard lock(resets.mutex);
    // The copy lets resets run without the lock, so one that registers another does not deadlock;
    // the newcomer first runs at the next call.
    entries = resets.entries;
  }
  for (const auto& [name, reset] : entries) GuardedCall(nullptr, reset);
}

}  // namespace vg::engine
