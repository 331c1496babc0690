/*
 * Decides whether a name may serve as a single folder or file name, and shortens names for the log
 * with control bytes turned into question marks.
 */
#include "startup/patch/PatchNames.h"

namespace vg::startup {

bool IsSafePathComponent(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  // "C:" would be a drive on some systems.
  if (name.size() >= 2 && name[1] == ':') return false;
  return true;
}

std::string LoggableName(std::string_view name) {
  constexpr std::size_t kMax = 80;
  std::string out;
  for (char c : name.substr(0, kMax)) {
    const auto byte = static_cast<unsigned char>(c);
    out += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  // The dots come on top of the cut, so a 100-byte name gives 83 bytes.
  if (name.size() > kMax) out += "...";
  return out;
}

}  // namespace vg::startup
