/*
 * Holds the last distinct line in one mutex-guarded buffer. Only the latest line is kept, so of A,
 * A, B, A just the second A is a repeat.
 */
#include "core/log/CompareStringComponentUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace vg::core {
namespace {

struct RepeatFilterState {
  std::mutex mutex;
  int _prevLength = -1;  // -1: nothing stored, so the first line never counts as a repeat
  std::unique_ptr<char[]> _prevChars;
  std::size_t capacity = 0;

  void UpdateCharCache(std::string_view text) {
    // Growth doubles the need, with a floor of 16: a 10-byte line allocates 20. Old bytes are not
    // carried over because the copy below replaces them.
    if (capacity < text.size()) {
      capacity = std::max<std::size_t>(2 * text.size(), 16);
      _prevChars = std::make_unique<char[]>(capacity);
    }
    std::memcpy(_prevChars.get(), text.data(), text.size());
    _prevLength = static_cast<int>(text.size());
  }
};

RepeatFilterState& State() {
  static RepeatFilterState state;
  return state;
}

}  // namespace

bool CompareStringComponentUtil::CheckSameLogNoGC(std::string_view text) {
  if (text.empty()) return false;
  RepeatFilterState& state = State();
  std::lock_guard lock(state.mutex);
  // The length test comes before memcmp, which therefore stays within the stored bytes.
  if (state._prevLength < 0 || text.size() != static_cast<std::size_t>(state._prevLength) ||
      std::memcmp(state._prevChars.get(), text.data(), text.size()) != 0) {
    state.UpdateCharCache(text);
    return false;
  }
  return true;
}

void CompareStringComponentUtil::ResetForTests() {
  RepeatFilterState& state = State();
  std::lock_guard lock(state.mutex);
  state._prevLength = -1;
  state._prevChars.reset();
  state.capacity = 0;
}

}  // namespace vg::core
