// The script de-scrambling step: header checks, keystream blocks and a round trip.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "scripting/obfuscation/LuaObfuscator.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using scripting::LuaObfuscator;
using Bytes = LuaObfuscator::Bytes;

// Eight bytes: four fixed ones, the version, the algorithm, then the salt length with its low byte
// first. A length of 1025 is written as 1, 4 (1 + 4 * 256). The values go in unchecked, so the
// tests can build headers that must be refused.
Bytes Header(std::uint8_t version, std::uint8_t algorithm, std::uint16_t saltLength) {
  return {0x4C, 0x4F, 0x62, 0x66, version, algorithm, static_cast<std::uint8_t>(saltLength & 0xFF),
          static_cast<std::uint8_t>(saltLength >> 8)};
}

// What the scrambling tool writes.
Bytes Scramble(const std::string& script, const Bytes& salt, std::string_view key) {
  Bytes out = Header(1, 1, static_cast<std::uint16_t>(salt.size()));
  out.insert(out.end(), salt.begin(), salt.end());
  const Bytes stream = LuaObfuscator::DeriveKeystream(key, salt, static_cast<int>(script.size()));
  // XOR with the keystream is its own inverse, so the code under test restores the script by
  // applying the same stream again.
  for (std::size_t i = 0; i < script.size(); ++i) out.push_back(static_cast<std::uint8_t>(script[i]) ^ stream[i]);
  return out;
}

// A digest computed directly with OpenSSL, so that the keystream test has an expected value not
// taken from the class it checks.
Bytes Sha256(const Bytes& data) {
  Bytes digest(32);
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr);
  return digest;
}

TEST(LuaObfuscatorTest, HeaderErrorsNameTheOffendingValue) {
  struct Case {
    Bytes data;
    const char* message;
  };
  // Four of the cases consist of a header alone, so each value must be refused before any salt or
  // body is read. The last case alters just the fourth byte of the opening four.
  const Case cases[] = {
      {Header(2, 1, 4), "Unsupported obfuscator version: 2"},
      {Header(1, 2, 4), "Unsupported obfuscation algorithm: 2"},
      {Header(1, 1, 0), "Invalid salt length: 0"},
      {Header(1, 1, 1025), "Invalid salt length: 1025"},
      {{0x4C, 0x4F, 0x62, 0x67, 1, 1, 1, 0}, "Invalid obfuscation header magic."},
  };
  for (const Case& c : cases) {
    try {
      LuaObfuscator::DeobfuscateWithHeader(c.data, "key");
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // The loop above catches the common base class and compares texts; the exception types are
  // checked here: an unsupported version and an invalid length are different errors.
  EXPECT_THROW(LuaObfuscator::DeobfuscateWithHeader(Header(2, 1, 4), "k"), scripting::NotSupportedError);
  EXPECT_THROW(LuaObfuscator::DeobfuscateWithHeader(Header(1, 1, 0), "k"), scripting::InvalidDataError);
}

TEST(LuaObfuscatorTest, DataWithoutAHeaderPassesThroughUnchanged) {
  // The right opening bytes, but one byte short of a full header, so this counts as plain data and
  // comes back as it is.
  const Bytes sevenWithMagic = {0x4C, 0x4F, 0x62, 0x66, 1, 1, 1};
  EXPECT_FALSE(LuaObfuscator::HasHeader(sevenWithMagic));
  EXPECT_EQ(LuaObfuscator::Deobfuscate(&sevenWithMagic), sevenWithMagic);
  const Bytes plain = {'p', 'r', 'i', 'n', 't', '(', '1', ')', '\n'};
  EXPECT_EQ(LuaObfuscator::Deobfuscate(&plain, "any key"), plain);
  // Empty data is valid and gives an empty result, whereas a null pointer is an error.
  const Bytes empty;
  EXPECT_TRUE(LuaObfuscator::Deobfuscate(&empty, "key").empty());
  EXPECT_THROW(LuaObfuscator::Deobfuscate(nullptr), scripting::ArgumentNullError);
}

TEST(LuaObfuscatorTest, ASaltThatFillsTheRestGivesAnEmptyResult) {
  Bytes data = Header(1, 1, 16);
  data.insert(data.end(), {1, 2, 3});  // shorter than announced: the salt is what is there
  EXPECT_TRUE(LuaObfuscator::DeobfuscateWithHeader(data, "key").empty());
}

// The first block is the SHA-256 of the key followed by the salt; each further block is the hash
// of the block before it. Asking for 33 bytes takes just one byte of the second block, which tests
// the chaining and the cut at the requested length together.
TEST(LuaObfuscatorTest, KeystreamChainsBlocksOfThirtyTwoBytes) {
  const Bytes salt = {9, 8, 7};
  const Bytes stream = LuaObfuscator::DeriveKeystream("secret", salt, 33);
  ASSERT_EQ(stream.size(), 33u);
  Bytes input = {'s', 'e', 'c', 'r', 'e', 't', 9, 8, 7};
  const Bytes block0 = Sha256(input);
  const Bytes block1 = Sha256(block0);
  EXPECT_TRUE(std::equal(block0.begin(), block0.end(), stream.begin()));
  EXPECT_EQ(stream[32], block1[0]);
}

TEST(LuaObfuscatorTest, ScrambledScriptsComeBackWithTheSameKey) {
  const std::string script = "local t = {}\nfor i = 1, 100 do t[i] = i * i end\nreturn t\n";
  // The salt contains a zero byte, so it has to be handled by its length and not as a terminated
  // string.
  const Bytes salt = {0xAA, 0x00, 0x55, 0x10, 0x20};
  const Bytes scrambled = Scramble(script, salt, LuaObfuscator::kBuiltinKey);
  ASSERT_TRUE(LuaObfuscator::HasHeader(scrambled));
  // No key is passed, so the built-in one applies, the same that scrambled the script.
  const Bytes restored = LuaObfuscator::Deobfuscate(&scrambled);
  EXPECT_EQ(std::string(restored.begin(), restored.end()), script);
  // There is no check value in the format: a wrong key raises no error and simply yields other
  // bytes.
  const Bytes wrongKey = LuaObfuscator::Deobfuscate(&scrambled, "another-key-1234");
  EXPECT_NE(std::string(wrongKey.begin(), wrongKey.end()), script);
}

// Based on the engine fixture because the setting is read from a resource, which the plain tests
// above do not need.
class LuaObfuscatorSettingsTest : public EngineTest {};

TEST_F(LuaObfuscatorSettingsTest, TheKeySettingDefaultsToTheBuiltInKey) {
  // Asked once before the resource exists and once after, so the default given first must not
  // stick.
  EXPECT_EQ(scripting::LuaObfuscatorSettings::Key(), LuaObfuscator::kBuiltinKey);
  WriteResource("Settings/LuaObfuscatorSettings", R"({ "type": "LuaObfuscatorSettings", "m_Key": "0123456789abcdef" })");
  EXPECT_EQ(scripting::LuaObfuscatorSettings::Key(), "0123456789abcdef");
}

}  // namespace
}  // namespace vg::test
