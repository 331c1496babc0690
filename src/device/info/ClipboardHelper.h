#pragma once
// The system clipboard for the scripts. Main thread.

#include <string>
#include <string_view>

namespace vg::device {

class ClipboardHelper {
 public:
  // Puts the text on the clipboard (no text: the empty string).
  static void Copy(std::string_view text);
  // The clipboard's text, or the empty string when there is none.
  static std::string GetText();

  ClipboardHelper() = delete;
};

}  // namespace vg::device
