#include "assets/container/AESUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vg::assets {
namespace {

const std::vector<std::uint8_t> kIvMaster{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

TEST(AESUtilsTest, NormalizeBundleIdCases) {
  struct Case {
    const char* id;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"ui/main", "ui/main"},
      {"./UI\\Main.Bundle", "ui/main.bundle"},
      {"././.\\Art\\", "art/"},     // the prefixes go one after the other, backslashes first
      {"a/./B", "a/./b"},            // only leading prefixes
      {"../X", "../x"},
      {".//x", "/x"},
      {"ÄÖÜ/Straße/ΣΑΣ/ДОМ", "äöü/straße/σασ/дом"},
      {"ＡＢ\xff", "ａｂ\xff"},  // full-width letters; a stray byte passes unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(AESUtils::NormalizeBundleId(c.id), c.expected) << c.id;
}

TEST(AESUtilsTest, IvIsTheFirstHalfOfTheHmacOverLabelAndName) {
  // Reference values from an independent HMAC-SHA256 over "vg-bundle-iv:" + name.
  EXPECT_EQ(Hex(AESUtils::DeriveDeterministicIV(kIvMaster, "ui/main")),
            "8f34615338e6fbe74c0e782bf6a00db2");
  EXPECT_EQ(Hex(AESUtils::DeriveDeterministicIV(kIvMaster, "")),
            "ebf92ffea6ac03ee7af643137958845d");
}

TEST(AESUtilsTest, SpellingsOfOneBundleNameGiveOneIv) {
  const auto iv = AESUtils::DeriveDeterministicIV(kIvMaster, "ui/main");
  EXPECT_EQ(AESUtils::DeriveDeterministicIV(kIvMaster, "./UI\\Main"), iv);
  EXPECT_NE(AESUtils::DeriveDeterministicIV(kIvMaster, "ui/main2"), iv);
  std::vector<std::uint8_t> otherMaster = kIvMaster;
  otherMaster[0] ^= 1;
  EXPECT_NE(AESUtils::DeriveDeterministicIV(otherMaster, "ui/main"), iv);
}

TEST(AESUtilsTest, EmptyIvMasterIsAnArgumentError) {
  try {
    AESUtils::DeriveDeterministicIV({}, "ui/main");
    FAIL() << "accepted an empty ivMaster";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "ivMaster 不能为空");
  }
}

}  // namespace
}  // namespace vg::assets
