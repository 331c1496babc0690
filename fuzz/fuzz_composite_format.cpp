// Format strings reach the logger from scripts; no format text may crash it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/CompositeFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view format(reinterpret_cast<const char*>(data), size);
  try {
    (void)vg::core::FormatText(format, 42, -7.25, "text", true, std::int64_t{-9000000000});
  } catch (const vg::core::FormatError&) {
  }
  return 0;
}
