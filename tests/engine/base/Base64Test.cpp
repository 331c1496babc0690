// Base64 of the standard alphabet: the RFC 4648 vectors both ways, padding left out, and texts
// that are refused.
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vg::engine {
namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Base64Test, KnownVectorsBothWaysWithAndWithoutPadding) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // Lengths 0 to 6 cover each remainder of the three-byte groups: one byte left over gives two
  // padding characters, two give one, none gives none.
  for (const Case c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
                       Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
    const std::string plain = c.plain;
    EXPECT_EQ(EncodeBase64(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), c.encoded);
    std::optional<std::vector<std::uint8_t>> decoded = DecodeBase64(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(Text(*decoded), plain);
    std::string unpadded = c.encoded;
    while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
    decoded = DecodeBase64(unpadded);
    ASSERT_TRUE(decoded) << unpadded;
    EXPECT_EQ(Text(*decoded), plain);
  }
  // All byte values, including those above 127; 256 is 85 groups of three and one byte over, so
  // the text also ends in padding.
  std::vector<std::uint8_t> every(256);
  for (int i = 0; i < 256; ++i) every[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(DecodeBase64(EncodeBase64(every.data(), every.size())), every);
}

TEST(Base64Test, RefusesForeignCharactersBadLengthsAndStrayPadding) {
  // "Z" and "Zm9vY" leave a single character over, whose 6 bits cannot fill a byte. "Zm-_" uses
  // the URL-safe alphabet, and spaces and newlines are refused, not skipped.
  for (const char* bad : {"Zm9v!", "Zm9 v", "Z", "Zm9vY", "Zg===", "=Zg=", "Zg=a", "Zm-_", "Zm9v\n"}) {
    EXPECT_FALSE(DecodeBase64(bad)) << bad;
  }
}

}  // namespace
}  // namespace vg::engine
