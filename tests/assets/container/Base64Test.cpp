/*
 * Checks that Base64 text decodes to the expected bytes and that malformed text raises
 * KeyFormatError without leaking the text.
 */
#include "assets/container/Base64.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/container/ContainerErrors.h"

namespace vg::assets {
namespace {

TEST(Base64Test, DecodesPaddedTextAndIgnoresLineBreaks) {
  // The last case skips spaces and uses the digits + (62) and / (63), whose 24 bits make 0xFB 0xFF
  // 0xBF.
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"", ""},           {"QQ==", "A"},           {"QUI=", "AB"},
      {"QUJD", "ABC"},    {"QUJD\r\nRA==", "ABCD"}, {" +/+/ ", "\xfb\xff\xbf"},
  };
  for (const Case& c : cases) {
    const auto bytes = DecodeBase64(c.text);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.text;
  }
}

TEST(Base64Test, MalformedTextIsAFormatErrorThatDoesNotQuoteIt) {
  for (const char* text : {"Q", "QQ", "QQ=", "Q===", "=QQQ", "QQ==QQ==", "QQ=A", "QU-D", "QUJD*",
                           "c2VjcmV0a2V5IQ"}) {
    try {
      DecodeBase64(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const KeyFormatError& error) {
      // The whole text is searched for, so for "Q" the message may not contain a capital Q at all.
      EXPECT_EQ(std::string(error.what()).find(text), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace vg::assets
