#pragma once
// Byte counts as text for logs: "1.50 GB", "12.00 MB", "3.25 KB", "512 B".

#include <cstdint>
#include <string>

namespace vg::core {

class MemoryUnitConverter {
 public:
  // From 1 GiB: GB with two decimals; from 1 MiB: MB; below 1 KiB (negative counts included):
  // the whole count in B; otherwise KB. Divided in single precision.
  static std::string FormatSize(std::int64_t bytes);

  MemoryUnitConverter() = delete;
};

}  // namespace vg::core
