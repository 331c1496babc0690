/*
 * These tests check how single pieces of INI text are encoded for an encrypted file and read back,
 * and that a plain file's text passes through untouched. The cipher's key is process-wide state:
 * it is set before each fixture test and dropped afterwards, so a test may change or remove it.
 * Failures of the cipher are logged and the value falls back to plain bytes in Base64, while text
 * that is not Base64 raises an exception.
 */
#include "core/save/IniCodec.h"

#include <gtest/gtest.h>

#include <string>

#include "core/save/EncryptDataTool.h"
#include "core/save/SaveDataSettings.h"
#include "core/save/UrlSafeBase64.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::core {
namespace {

using engine::LogType;
using test::CountOf;

class IniCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EncryptDataTool::Init(SaveDataSettings::kDefaultKey, SaveDataSettings::kDefaultIv));
  }
  void TearDown() override { EncryptDataTool::ResetForTests(); }

  test::LogCapture logs;
  // The name has no influence on the tests' values but opens the codec's error lines, which is how
  // they are recognised below.
  IniCodec encrypted{"secret42", true};
};

// Repairing replaces invalid bytes, so text that comes through unchanged had none.
bool IsValidUtf8(const std::string& text) { return ToValidUtf8(text) == text; }

TEST_F(IniCodecTest, EncryptedFormIsDeterministicSafeAndReadsBack) {
  const std::string values[] = {"", "a", "key=value", "[section]", "两行\n文本", "  spaced  ", "🎮"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const std::string stored = encrypted.Encode(value);
    // Section names, keys and file paths are encoded too, so the same text must give the same form
    // each time or they could not be found again.
    EXPECT_EQ(stored, encrypted.Encode(value));
    // The alphabet has no "=", brackets, line breaks or "/", so a stored value can break neither
    // the INI syntax nor a path.
    EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(encrypted.Decode(stored), value);
  }
  // Padding fills even an empty text up to 16 bytes. Those are 128 bits, at 6 bits a character 22
  // characters without "=" padding.
  EXPECT_EQ(encrypted.Encode("").size(), 22u);  // one block
  EXPECT_EQ(encrypted.Decode(""), "");
  EXPECT_TRUE(logs.Messages().empty());
}

TEST_F(IniCodecTest, PlainFilesKeepTextAsItIs) {
  const IniCodec plain("login1", false);
  EXPECT_EQ(plain.Encode("a=b\n"), "a=b\n");
  EXPECT_EQ(plain.Decode("not base64!"), "not base64!");
}

TEST_F(IniCodecTest, ValuesOfTheLengthLimitOrMoreAreStoredUnencrypted) {
  const std::string nearLimit(250, 'n');
  const std::string stored = encrypted.Encode(nearLimit);
  // 250 bytes are padded to the next multiple of 16, which is 256; the size shows that this value
  // was still encrypted.
  EXPECT_EQ(UrlSafeBase64::Decode(stored).size(), 256u);
  EXPECT_EQ(encrypted.Decode(stored), nearLimit);
  EXPECT_TRUE(logs.Messages().empty());

  const std::string tooLong(300, 'x');
  const std::string plainForm = encrypted.Encode(tooLong);
  // The decoded size equals the input size, so the text was stored as it is, without cipher
  // padding. Reading it back meets the same length check and logs a second line.
  EXPECT_EQ(UrlSafeBase64::Decode(plainForm).size(), 300u);
  EXPECT_EQ(CountOf(logs, LogType::Error, "secret42 数据长度大于最大加密长度：300"), 1);
  EXPECT_EQ(encrypted.Decode(plainForm), tooLong);
  EXPECT_EQ(CountOf(logs, LogType::Error, "secret42 数据长度大于最大加密长度：300"), 2);
}

TEST_F(IniCodecTest, TextThatIsNotBase64EndsTheRead) {
  EXPECT_THROW(encrypted.Decode("abc$"), std::invalid_argument);
  // Five characters are a group of four and one left over, whose 6 bits cannot make up a byte.
  EXPECT_THROW(encrypted.Decode("abcde"), std::invalid_argument);
}

TEST_F(IniCodecTest, UndecryptableValuesAreLoggedAndComeBackAsTheirDecodedBytes) {
  // Ten bytes cannot be a cipher text (a whole number of blocks).
  const std::string truncated = UrlSafeBase64::Encode(std::vector<std::uint8_t>{'t', 'r', 'u', 'n', 'c', 'a', 't', 'e', 'd', '!'});
  EXPECT_EQ(encrypted.Decode(truncated), "truncated!");
  EXPECT_EQ(CountOf(logs, LogType::Error, "secret42 数据解密失败："), 1);

  const std::string stored = encrypted.Encode("gold=1200");
  const std::string otherKey(32, 'Z');
  // Replaces the key after the value was stored. Decrypting may then fail or yield noise, so only
  // two things are required: another text than the original, and valid UTF-8.
  ASSERT_TRUE(EncryptDataTool::Init(otherKey, std::string(16, 'V')));
  const std::string garbled = encrypted.Decode(stored);
  EXPECT_NE(garbled, "gold=1200");
  EXPECT_TRUE(IsValidUtf8(garbled));
  for (const std::string& message : logs.Messages()) {
    EXPECT_EQ(message.find(otherKey), std::string::npos);
    EXPECT_EQ(message.find(SaveDataSettings::kDefaultKey), std::string::npos);
  }
}

TEST_F(IniCodecTest, WithoutACipherValuesAreStoredPlainAndStillReadBack) {
  EncryptDataTool::ResetForTests();
  const std::string stored = encrypted.Encode("coins");
  EXPECT_EQ(CountOf(logs, LogType::Error, "secret42 数据加密失败："), 1);
  // The stored form is the Base64 of "coins". Decoding succeeds, decrypting fails and is logged,
  // and the decoded bytes are returned.
  EXPECT_EQ(encrypted.Decode(stored), "coins");
  EXPECT_EQ(CountOf(logs, LogType::Error, "secret42 数据解密失败："), 1);
}

TEST(ToValidUtf8Test, ReplacesEachInvalidByteAndKeepsValidText) {
  EXPECT_EQ(ToValidUtf8("ok 名字"), "ok 名字");
  // The literals are split because "b" is a hex digit and would otherwise belong to the escape
  // before it. Each bad byte becomes the three bytes of U+FFFD, so text can grow.
  EXPECT_EQ(ToValidUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ToValidUtf8("\xE5\x90"), "\xEF\xBF\xBD\xEF\xBF\xBD");     // cut sequence
  EXPECT_EQ(ToValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

}  // namespace
}  // namespace vg::core
