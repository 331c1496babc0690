// The two version comparisons side by side, then each one's own rules.

#include "core/util/VersionCompare.h"

#include <gtest/gtest.h>

#include "core/log/GLog.h"
#include "core/util/VersionUtility.h"
#include "startup/version/VersionUtil.h"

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

TEST(VersionCompareTest, TheNamedEntriesKeepTheirOwnOrderAndRule) {
  // The root's CompareVersion(old, new) answers for the new version; the start-up's Compare for
  // the first one, and calls different lengths equal.
  struct Case {
    const char* oldVersion;
    const char* newVersion;
    int compareVersion;
    int startupCompare;  // VersionUtil::Compare(oldVersion, newVersion)
  };
  const Case kCases[] = {
      {"1.2.3", "1.2.3.1", 1, 0},
      {"2.0", "1.99", -1, 1},
      {"1.a", "1.0", 0, 0},
      {"1.2", "1.2.0.0", 0, 0},
      {"1.10", "1.9", -1, 1},
  };
  GLog::ResetForTests();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.oldVersion) + " -> " + c.newVersion);
    EXPECT_EQ(VersionUtility::CompareVersion(c.oldVersion, c.newVersion), c.compareVersion);
    EXPECT_EQ(startup::VersionUtil::Compare(c.oldVersion, c.newVersion), c.startupCompare);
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
