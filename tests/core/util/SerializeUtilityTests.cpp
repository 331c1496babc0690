#include "core/util/SerializeUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vg::core {
namespace {

struct Item {
  int id = 0;
  std::string name;
  void Serialize(BinaryArchive& archive) { archive(id, name); }
  bool operator==(const Item&) const = default;
};

struct SaveData {
  static constexpr std::string_view kSerializeTypeName = "SaveData";
  std::int64_t gold = 0;
  double volume = 0;
  bool muted = false;
  std::vector<Item> items;
  std::map<std::string, int> flags;
  std::optional<std::string> nickname;
  std::shared_ptr<Item> pinned;
  void Serialize(BinaryArchive& archive) { archive(gold, volume, muted, items, flags, nickname, pinned); }
  bool operator==(const SaveData& other) const {
    return gold == other.gold && volume == other.volume && muted == other.muted &&
           items == other.items && flags == other.flags && nickname == other.nickname &&
           (pinned == nullptr ? other.pinned == nullptr : other.pinned && *pinned == *other.pinned);
  }
};

struct OtherData {
  static constexpr std::string_view kSerializeTypeName = "OtherData";
  int value = 0;
  void Serialize(BinaryArchive& archive) { archive(value); }
};

class SerializeUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("vg_serialize_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  SaveData Sample() {
    SaveData data;
    data.gold = -12345678901;
    data.volume = 0.75;
    data.muted = true;
    data.items = {{1, "sword"}, {2, "盾"}};
    data.flags = {{"tutorial", 1}};
    data.nickname = "kay";
    data.pinned = std::make_shared<Item>(Item{9, "map"});
    return data;
  }

  std::filesystem::path folder;
};

TEST_F(SerializeUtilityTest, RoundTripThroughAFileReplacingTheOldOne) {
  const auto path = folder / "save.bin";
  SerializeUtility::NativeBinarySerialize(OtherData{1}, path);
  SerializeUtility::NativeBinarySerialize(Sample(), path);
  EXPECT_EQ(SerializeUtility::NativeBinaryDeserialize<SaveData>(path), Sample());
  EXPECT_FALSE(std::filesystem::exists(folder / "save.bin.tmp"));
  EXPECT_EQ(SerializeUtility::NativeBinaryDeserialize<SaveData>(ReadBytes(path)), Sample());
}

TEST_F(SerializeUtilityTest, StoredNothingGivesNothing) {
  const auto path = folder / "empty.bin";
  SerializeUtility::NativeBinarySerialize(std::shared_ptr<SaveData>(), path);
  EXPECT_EQ(SerializeUtility::NativeBinaryDeserialize<std::shared_ptr<SaveData>>(path), nullptr);
  EXPECT_EQ(SerializeUtility::NativeBinaryDeserialize<std::optional<SaveData>>(path), std::nullopt);
  EXPECT_THROW(SerializeUtility::NativeBinaryDeserialize<SaveData>(path), SerializeError);

  SerializeUtility::NativeBinarySerialize(std::optional<SaveData>(Sample()), path);
  auto loaded = SerializeUtility::NativeBinaryDeserialize<std::shared_ptr<SaveData>>(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(*loaded, Sample());
}

TEST_F(SerializeUtilityTest, FileOfAnotherTypeThrows) {
  const auto path = folder / "other.bin";
  SerializeUtility::NativeBinarySerialize(OtherData{4}, path);
  EXPECT_THROW(SerializeUtility::NativeBinaryDeserialize<SaveData>(path), SerializeError);
  EXPECT_THROW(SerializeUtility::NativeBinaryDeserialize<SaveData>(folder / "missing.bin"), SerializeError);
}

TEST_F(SerializeUtilityTest, AnOversizedFileOrAFolderIsRefusedWithoutReadingIt) {
  // A sparse file: larger than the cap without taking disk space.
  const auto huge = folder / "huge.bin";
  SerializeUtility::NativeBinarySerialize(Sample(), huge);
  std::filesystem::resize_file(huge, serialize_detail::kMaxObjectFileBytes + 1);
  try {
    SerializeUtility::NativeBinaryDeserialize<SaveData>(huge);
    ADD_FAILURE() << "an oversized file was read";
  } catch (const SerializeError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
  }
  std::filesystem::create_directories(folder / "dir.bin");
  EXPECT_THROW(SerializeUtility::NativeBinaryDeserialize<SaveData>(folder / "dir.bin"), SerializeError);
}

TEST_F(SerializeUtilityTest, CorruptBytesThrowInsteadOfOverreadingOrAllocating) {
  const auto path = folder / "save.bin";
  SerializeUtility::NativeBinarySerialize(Sample(), path);
  const std::vector<std::uint8_t> good = ReadBytes(path);

  for (std::size_t length = 0; length < good.size(); ++length) {
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + length);
    EXPECT_THROW(SerializeUtility::NativeBinaryDeserialize<SaveData>(truncated), SerializeError) << length;
  }
  // Every byte set to 0xFF in turn: huge counts, bad flags, wrong names. Either a clean read of
  // some value or SerializeError, never a crash or a wild allocation.
  for (std::size_t at = 0; at < good.size(); ++at) {
    std::vector<std::uint8_t> corrupt = good;
    corrupt[at] = 0xFF;
    try {
      SerializeUtility::NativeBinaryDeserialize<SaveData>(corrupt);
    } catch (const SerializeError&) {
    }
  }
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  EXPECT_THROW(SerializeUtility::NativeBinaryDeserialize<SaveData>(trailing), SerializeError);
}

}  // namespace
}  // namespace vg::core
