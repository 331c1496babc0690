#include "core/text/Utf16Units.h"

namespace vg::core {

void Utf16SequenceAt(std::string_view text, std::size_t pos, std::size_t& bytes,
                     std::size_t& units) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t need = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
  } else if (lead >= 0xE0) {
    need = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    need = 2;
  }
  if (pos + need > text.size()) need = 1;
  for (std::size_t i = 1; i < need; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
      need = 1;
      break;
    }
  }
  bytes = need;
  units = need == 4 ? 2 : 1;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t bytes = 0;
    std::size_t charUnits = 0;
    Utf16SequenceAt(text, pos, bytes, charUnits);
    units += charUnits;
    pos += bytes;
  }
  return units;
}

}  // namespace vg::core
