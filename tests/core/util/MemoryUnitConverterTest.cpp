// Byte counts as log text: the unit thresholds, two decimals in single precision, and negative
// counts, which are below every threshold.

#include "core/util/MemoryUnitConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vg::core {
namespace {

TEST(MemoryUnitConverterTest, FormatSize) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1024.00 KB"},  // rounds up but stays in KB
      {1048576, "1.00 MB"},
      {5 * 1048576 + 262144, "5.25 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
      {3LL * 1073741824 / 2, "1.50 GB"},
      {std::numeric_limits<std::int64_t>::max(), "8589934592.00 GB"},
      {-1, "-1 B"},
      {-5000000, "-5000000 B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryUnitConverter::FormatSize(c.bytes), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace vg::core
