// The two version comparisons side by side, then each one's own rules.

#include "core/util/VersionCompare.h"

#include <gtest/gtest.h>

#include "core/log/GLog.h"

namespace vg::core {
namespace {

TEST(VersionCompareTest, TheTwoComparisonsDifferOnlyWherePartCountsDiffer) {
  struct Case {
    const char* a;
    const char* b;
    int paddingWithZero;
    int equalWhenLengthsDiffer;
  };
  const Case kCases[] = {
      {"1.2", "1.2.0", 0, 0},
      {"1.2", "1.2.1", -1, 0},
      {"1.2.1", "1.2", 1, 0},
      {"1.2.0.0", "1.2", 0, 0},
      {"1.0.0.0", "1.0.0.0.1", -1, 0},
      {"1.2.10", "1.2.9", 1, 1},
      {"1.2.9", "1.2.10", -1, -1},
      {"1.2.3.4", "1.2.3.4", 0, 0},
  };
  GLog::ResetForTests();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(VersionCompare::PaddingWithZero(c.a, c.b), c.paddingWithZero);
    EXPECT_EQ(VersionCompare::PaddingWithZero(c.b, c.a), -c.paddingWithZero);
    EXPECT_EQ(VersionCompare::EqualWhenLengthsDiffer(c.a, c.b), c.equalWhenLengthsDiffer);
    EXPECT_EQ(VersionCompare::EqualWhenLengthsDiffer(c.b, c.a), -c.equalWhenLengthsDiffer);
  }
}

TEST(VersionCompareTest, PaddingWithZeroCountsWhatIsNotANumberAsZero) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case kCases[] = {
      {"2.0", "1.99", 1}, {"1.a", "1.0", 0}, {"1.9", "1.10", -1}, {"", "0.0", 0}, {"1.2.3.5", "1.2.3.4", 1},
  };
  for (const Case& c : kCases) EXPECT_EQ(VersionCompare::PaddingWithZero(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(VersionCompareTest, EqualWhenLengthsDifferSkipsWhatIsNotANumber) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case kCases[] = {
      {"1.2.0.7", "1.2.0.7", 0}, {"1.x.3", "1.5.2", 1}, {"", "1.0", 0},           {"1.0", "", 0},
      {"2", "10", -1},           {"1..2", "1..1", 1},   {" 3.1", "2.9", 1},       {"1.99999999999.0", "1.5.1", -1},
      {"-1.0", "0.0", -1},
  };
  GLog::ResetForTests();
  for (const Case& c : kCases) {
    EXPECT_EQ(VersionCompare::EqualWhenLengthsDiffer(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace vg::core
