#include "core/util/MemoryUnitConverter.h"

#include "core/text/CompositeFormat.h"

namespace vg::core {

std::string MemoryUnitConverter::FormatSize(std::int64_t bytes) {
  constexpr std::int64_t kKb = 1024;
  constexpr std::int64_t kMb = 1024 * kKb;
  constexpr std::int64_t kGb = 1024 * kMb;
  // Single precision, as the sizes have always been shown.
  const float value = static_cast<float>(bytes);
  if (bytes >= kGb) return FormatText("{0:F2} GB", value / static_cast<float>(kGb));
  if (bytes >= kMb) return FormatText("{0:F2} MB", value / static_cast<float>(kMb));
  if (bytes < kKb) return FormatText("{0} B", bytes);
  return FormatText("{0:F2} KB", value / static_cast<float>(kKb));
}

}  // namespace vg::core
