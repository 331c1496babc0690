/*
 * Forwards clipboard reads and writes straight to the engine's clipboard, keeping no copy of its
 * own.
 */
#include "device/info/ClipboardHelper.h"

#include "engine/device/Clipboard.h"

namespace vg::device {

void ClipboardHelper::Copy(std::string_view text) { engine::Clipboard::SetText(text); }

std::string ClipboardHelper::GetText() { return engine::Clipboard::text(); }

}  // namespace vg::device
