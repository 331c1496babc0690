#include "core/save/EncryptDataTool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/save/SaveDataSettings.h"
#include "core/save/UrlSafeBase64.h"
#include "support/LogCapture.h"

namespace vg::core {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class EncryptDataToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EncryptDataTool::Init(SaveDataSettings::kDefaultKey, SaveDataSettings::kDefaultIv));
  }
  void TearDown() override { EncryptDataTool::ResetForTests(); }
};

// Cipher texts made with the openssl command line from the build's key and IV.
struct KnownAnswer {
  const char* plain;
  const char* stored;
};
constexpr KnownAnswer kKnownAnswers[] = {
    {"", "TkHYkIU26jyzbQuGDGpmEQ"},
    {"hello", "vwvLBGrBKmg6mW-AKl656Q"},
    {"anonymouseuid", "_kk_dhOG8DlVIx9g0AhGwQ"},
    {"123456789012345", "eiTi3gcKqT4INgNFU_7kxA"},
    {"1234567890123456", "S7B1IX4chcro0hre3w-iUbOicX2cVLRV140f9HMlTSE"},
};

TEST_F(EncryptDataToolTest, MatchesTheKnownAnswersOfTheDefaultKeyAndIv) {
  for (const KnownAnswer& answer : kKnownAnswers) {
    SCOPED_TRACE(answer.plain);
    const auto cipher = EncryptDataTool::Encrypt(Bytes(answer.plain));
    EXPECT_EQ(UrlSafeBase64::Encode(cipher), answer.stored);
    EXPECT_EQ(EncryptDataTool::Decrypt(cipher), Bytes(answer.plain));
  }
}

TEST_F(EncryptDataToolTest, PaddingAddsOneToSixteenBytes) {
  EXPECT_EQ(EncryptDataTool::Encrypt(Bytes(std::string(15, 'a'))).size(), 16u);
  EXPECT_EQ(EncryptDataTool::Encrypt(Bytes(std::string(16, 'a'))).size(), 32u);
  EXPECT_EQ(EncryptDataTool::Encrypt(Bytes(std::string(250, 'a'))).size(), 256u);
}

TEST_F(EncryptDataToolTest, OffsetAndLengthSelectTheMessage) {
  const auto whole = Bytes("xxhelloyy");
  EXPECT_EQ(EncryptDataTool::Encrypt(whole, 2, 5), EncryptDataTool::Encrypt(Bytes("hello")));
  EXPECT_EQ(EncryptDataTool::Encrypt(whole, 7, -1), EncryptDataTool::Encrypt(Bytes("yy")));
  try {
    EncryptDataTool::Encrypt(whole, 5, 10);
    FAIL() << "a range past the end was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("plainText"), std::string::npos);
  }
  EXPECT_THROW(EncryptDataTool::Decrypt(whole, -1, 2), std::invalid_argument);
}

TEST_F(EncryptDataToolTest, WrongKeyAndDamagedCipherTextThrowInsteadOfCrashing) {
  auto cipher = EncryptDataTool::Encrypt(Bytes("player secret"));
  const std::vector<std::uint8_t> truncated(cipher.begin(), cipher.end() - 3);
  EXPECT_THROW(EncryptDataTool::Decrypt(truncated), std::runtime_error);
  const std::vector<std::uint8_t> empty;
  EXPECT_THROW(EncryptDataTool::Decrypt(empty), std::runtime_error);

  ASSERT_TRUE(EncryptDataTool::Init(std::string(32, 'K'), std::string(16, 'I')));
  try {
    const auto plain = EncryptDataTool::Decrypt(cipher);
    EXPECT_NE(plain, Bytes("player secret"));  // padding may happen to look valid
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("padding"), std::string::npos) << e.what();
  }
}

TEST_F(EncryptDataToolTest, AKeyOrIvOfTheWrongSizeLeavesTheToolUnreadyWithoutLoggingIt) {
  test::LogCapture logs;
  const std::string shortKey = "short-secret-key";
  EXPECT_FALSE(EncryptDataTool::Init(shortKey, SaveDataSettings::kDefaultIv));
  EXPECT_FALSE(EncryptDataTool::IsReady());
  EXPECT_THROW(EncryptDataTool::Encrypt(Bytes("x")), std::runtime_error);
  ASSERT_EQ(logs.Messages().size(), 1u);
  EXPECT_EQ(logs.Messages()[0].find(shortKey), std::string::npos);
  EXPECT_FALSE(EncryptDataTool::Init(SaveDataSettings::kDefaultKey, "iv"));
}

TEST_F(EncryptDataToolTest, ThreadsShareTheCipherSafely) {
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &mismatches] {
      for (int i = 0; i < 200; ++i) {
        const KnownAnswer& answer = kKnownAnswers[(t + i) % std::size(kKnownAnswers)];
        const auto cipher = EncryptDataTool::Encrypt(Bytes(answer.plain));
        if (UrlSafeBase64::Encode(cipher) != answer.stored) ++mismatches[t];
        if (EncryptDataTool::Decrypt(cipher) != Bytes(answer.plain)) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(UrlSafeBase64Test, UsesTheUrlSafeAlphabetWithoutPadding) {
  const std::vector<std::uint8_t> bytes = {0xFB, 0xFF, 0xBF, 0x00};
  EXPECT_EQ(UrlSafeBase64::Encode(bytes), "-_-_AA");
  EXPECT_EQ(UrlSafeBase64::Decode("-_-_AA"), bytes);
  EXPECT_EQ(UrlSafeBase64::Decode("+/+/AA=="), bytes);  // the standard form of a hand-edited file
  EXPECT_THROW(UrlSafeBase64::Decode("abcde"), std::invalid_argument);
  EXPECT_THROW(UrlSafeBase64::Decode("ab!d"), std::invalid_argument);
  EXPECT_THROW(UrlSafeBase64::Decode("ab=d"), std::invalid_argument);
}

}  // namespace
}  // namespace vg::core
