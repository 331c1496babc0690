#pragma once
// The repeat-line filter shared by every logger of the process: it remembers the last distinct
// line in one reused buffer, so comparing a line allocates nothing once the buffer is big enough.

#include <string_view>

namespace vg::core {

class CompareStringComponentUtil {
 public:
  // True when `text` equals the last distinct line (the caller drops it); otherwise remembers it.
  // An empty text is never a repeat and leaves the stored line alone. Safe from any thread: the
  // compare-and-store is one critical section.
  static bool CheckSameLogNoGC(std::string_view text);

  // Forgets the stored line (for tests).
  static void ResetForTests();
};

}  // namespace vg::core
