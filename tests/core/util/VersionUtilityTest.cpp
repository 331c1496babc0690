#include "core/util/VersionUtility.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::core {
namespace {

TEST(VersionUtilityTest, ValidityAndAppVersion) {
  struct Case {
    const char* version;
    bool valid;
    const char* appVersion;
  };
  const Case kCases[] = {
      {"1.2.3.4", true, "1.2.3"},
      {"v1.2.3.4-beta", true, "v1.2.3"},
      {"1.2.3.4.5", true, "1.2.3.4"},  // the text before the last dot
      {"build 10.20.30.40 (x)", true, "build 10.20.30"},
      {"1.2.3", false, ""},
      {"1.2.3.", false, ""},
      {"1..2.3.4", false, ""},
      {"a.b.c.d", false, ""},
      {"", false, ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(VersionUtility::IsValid(c.version), c.valid) << c.version;
    EXPECT_EQ(VersionUtility::GetAppVersion(c.version), c.appVersion) << c.version;
  }
}

TEST(VersionUtilityTest, OverlongTextIsInvalidWithAWarningAndDoesNotExhaustTheStack) {
  test::LogCapture log;
  const std::string longest(VersionUtility::kMaxVersionBytes, '1');
  EXPECT_FALSE(VersionUtility::IsValid(longest));
  EXPECT_TRUE(VersionUtility::IsValid(longest.substr(0, longest.size() - 8) + ".2.3.4.5"));
  EXPECT_FALSE(VersionUtility::IsValid(std::string(1 << 20, '1') + ".2.3.4"));
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "too long"), 1);
}

TEST(VersionUtilityTest, TryParseActsLikeAnInt32Parse) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case kCases[] = {
      {"42", 42},
      {"+7", 7},
      {"-7", -7},
      {" \t12\r\n", 12},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"00000000000000000001", 1},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+-1", 0},
      {"1 2", 0},
      {"1a", 0},
      {"a", 0},
      {"1.5", 0},
      {"0x10", 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(VersionUtility::TryParse(c.text), c.value) << '"' << c.text << '"';
}

TEST(VersionUtilityTest, GenerateVersionKeepsEmptyParts) {
  EXPECT_EQ(VersionUtility::GenerateVersion("1.2.3.4"), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(VersionUtility::GenerateVersion("1..x."), (std::vector<std::int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(VersionUtility::GenerateVersion(""), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(VersionUtility::GenerateVersion(" 1 . -2"), (std::vector<std::int32_t>{1, -2}));
}

}  // namespace
}  // namespace vg::core
