#pragma once
// The system clipboard's text. The headless build keeps it with the running Runtime, as the
// clipboard of the one window the game has. Main thread.

#include <string>
#include <string_view>

namespace vg::engine {

class Clipboard {
 public:
  // Empty when the clipboard holds no text.
  static std::string text();
  static void SetText(std::string_view text);
};

}  // namespace vg::engine
