#include "core/util/StorageUtility.h"

#include <gtest/gtest.h>

#include <system_error>

#include "support/LogCapture.h"
#include "support/ScopedDataFolders.h"

namespace vg::core {
namespace {

using Stats = StorageUtility::FileSystemStats;

class StorageUtilityTest : public ::testing::Test {
 protected:
  void TearDown() override { StorageUtility::SetFileSystemStatsReader(nullptr); }
  static void FreeBytes(std::int64_t bytes) {
    StorageUtility::SetFileSystemStatsReader([bytes](const std::string&) { return Stats{bytes / 4096, 4096}; });
  }

  test::ScopedDataFolders folders;
  test::LogCapture logs;
};

TEST_F(StorageUtilityTest, AShortageThatWasMeasuredAnswersFalse) {
  FreeBytes(40LL * 1048576);
  EXPECT_FALSE(StorageUtility::HasEnoughStorageSpace(50));
  EXPECT_TRUE(logs.Contains("[StorageUtility] 存储空间不足: 需要 50.00 MB, 可用 40.00 MB"));
  FreeBytes(50LL * 1048576);
  EXPECT_TRUE(StorageUtility::HasEnoughStorageSpace(50));
}

TEST_F(StorageUtilityTest, EveryFailureToMeasureAnswersTrue) {
  StorageUtility::SetFileSystemStatsReader([](const std::string&) -> Stats {
    throw std::system_error(EACCES, std::generic_category(), "statvfs");
  });
  EXPECT_TRUE(StorageUtility::HasEnoughStorageSpace(50));
  EXPECT_EQ(logs.Count("[StorageUtility] Android Java异常: "), 1);
  EXPECT_TRUE(logs.Contains("[StorageUtility] 无法获取可用存储空间，容错处理：允许继续操作"));

  StorageUtility::SetFileSystemStatsReader([](const std::string&) { return Stats{-1, 4096}; });
  EXPECT_TRUE(StorageUtility::HasEnoughStorageSpace(50));
  EXPECT_TRUE(logs.Contains("[StorageUtility] Android获取到异常值: availableBlocks=-1, blockSize=4096"));

  StorageUtility::SetFileSystemStatsReader([](const std::string&) { return Stats{1LL << 62, 1LL << 20}; });
  EXPECT_EQ(StorageUtility::GetAvailableStorageBytes(), -1);
  EXPECT_TRUE(logs.Contains("[StorageUtility] Android计算结果溢出"));
}

TEST_F(StorageUtilityTest, RequestsThatCannotBeMetOrConvertedAnswerTrue) {
  FreeBytes(0);
  EXPECT_TRUE(StorageUtility::HasEnoughStorageSpace(-1));
  EXPECT_TRUE(logs.Contains("[StorageUtility] 需要的存储空间不能为负数: -1 MB"));
  EXPECT_TRUE(StorageUtility::HasEnoughStorageSpace(1e20f));
  EXPECT_TRUE(logs.Contains("[StorageUtility] 转换后的字节数溢出: "));
  EXPECT_FALSE(StorageUtility::HasEnoughStorageSpace(0.5f));
}

TEST_F(StorageUtilityTest, RealStatisticsReadTheDataFolderEvenBeforeItExists) {
  EXPECT_GT(StorageUtility::GetAvailableStorageBytes(), 0);
  EXPECT_GT(StorageUtility::GetAvailableStorageBytesAndroid(folders.Persistent() + "/not/yet"), 0);
  EXPECT_EQ(StorageUtility::GetAvailableStorageBytesAndroid(""), -1);
}

TEST(StorageUtilityFormatTest, SizesUseTheLargestUnitWithTwoDecimals) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {-5, "Unknown"},       {0, "0 B"},        {1023, "1023 B"},           {1024, "1.00 KB"},
      {1536, "1.50 KB"},     {1048576, "1.00 MB"}, {52428800, "50.00 MB"}, {1073741824, "1.00 GB"},
      {5368709120, "5.00 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(StorageUtility::FormatStorageSize(bytes), text) << bytes;
}

}  // namespace
}  // namespace vg::core
