/*
 * Stores the clipboard text in an extension of the current Runtime, so both calls need one and
 * each runtime has its own text.
 */
#include "engine/device/Clipboard.h"

#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {
struct ClipboardState final : RuntimeExtension {
  explicit ClipboardState(Runtime&) {}
  std::string text;
};
ClipboardState& S() { return Runtime::Current().Extension<ClipboardState>(); }
}  // namespace

std::string Clipboard::text() { return S().text; }
void Clipboard::SetText(std::string_view text) { S().text = std::string(text); }

}  // namespace vg::engine
