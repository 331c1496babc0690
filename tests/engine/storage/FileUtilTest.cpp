// File helpers: appending beside readers, bounded reads, creation time and atomic replacement.

#include "engine/storage/FileUtil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/FilePermissions.h"
#include "support/TempDir.h"

namespace vg::engine {
namespace {

std::string Read(const std::string& path) { return FileUtil::ReadWholeFile(path, 1 << 24).content; }

TEST(AppendFileWriterTest, ReadersSeeFlushedDataAndTwoWritersBothAppend) {
  test::TempDir dir;
  const std::string path = dir.Join("log.txt");
  AppendFileWriter first;
  AppendFileWriter second;
  ASSERT_TRUE(first.Open(path));
  ASSERT_TRUE(second.Open(path));

  ASSERT_TRUE(first.Write("one\n"));
  EXPECT_EQ(Read(path), "") << "buffered until flushed";
  ASSERT_TRUE(first.Flush());
  EXPECT_EQ(Read(path), "one\n") << "a reader opened separately sees the flushed line";

  ASSERT_TRUE(second.Write("two\n"));
  ASSERT_TRUE(second.Flush());
  ASSERT_TRUE(first.Write("three\n"));
  ASSERT_TRUE(first.Close());
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(Read(path), "one\ntwo\nthree\n") << "every write lands at the end";
  EXPECT_EQ(first.bytesWritten(), 10u);

  // A large write goes straight through, after what is buffered.
  ASSERT_TRUE(second.Write("x"));
  const std::string big(AppendFileWriter::kBufferBytes + 10, 'b');
  ASSERT_TRUE(second.Write(big));
  ASSERT_TRUE(second.Sync());
  EXPECT_EQ(Read(path), "one\ntwo\nthree\nx" + big);

  // Reopening keeps the content.
  AppendFileWriter again;
  ASSERT_TRUE(again.Open(path));
  ASSERT_TRUE(again.Write("end"));
  again.Close();
  EXPECT_EQ(Read(path).substr(Read(path).size() - 3), "end");
}

TEST(AppendFileWriterTest, FailuresAreReportedNotThrown) {
  AppendFileWriter writer;
  EXPECT_FALSE(writer.Write("x")) << "not open";
  EXPECT_FALSE(writer.Open("/nonexistent-folder/for/sure.txt"));
  EXPECT_NE(writer.lastError().find("No such file"), std::string::npos) << writer.lastError();

  ASSERT_TRUE(writer.Open("/dev/full"));
  ASSERT_TRUE(writer.Write("buffered"));
  EXPECT_FALSE(writer.Flush());
  EXPECT_NE(writer.lastError().find("No space left"), std::string::npos) << writer.lastError();
  EXPECT_TRUE(writer.Close()) << "the failed data was dropped, nothing left to write";
}

TEST(FileUtilTest, ReadWholeFileReportsEachOutcome) {
  test::TempDir dir;
  dir.Write("small.txt", "12345");
  dir.Write("empty.txt", "");
  std::filesystem::create_directories(dir.Join("folder"));
  struct Case {
    const char* name;
    std::size_t limit;
    ReadFileStatus status;
    const char* content;
  };
  const Case cases[] = {
      {"small.txt", 5, ReadFileStatus::Ok, "12345"},
      {"small.txt", 4, ReadFileStatus::TooLarge, ""},
      {"empty.txt", 0, ReadFileStatus::Ok, ""},
      {"missing.txt", 10, ReadFileStatus::NotFound, ""},
      {"folder", 10, ReadFileStatus::NotAFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadFileResult result = FileUtil::ReadWholeFile(dir.Join(c.name), c.limit);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.content, c.content);
    EXPECT_EQ(result.error.empty(), c.status == ReadFileStatus::Ok) << result.error;
  }
  dir.Write("locked.txt", "secret");
  ::chmod(dir.Join("locked.txt").c_str(), 0);
  ReadFileResult locked;
  ASSERT_EQ(test::UnderFilePermissions([&] { locked = FileUtil::ReadWholeFile(dir.Join("locked.txt"), 100); }), "");
  EXPECT_EQ(locked.status, ReadFileStatus::AccessDenied);
  EXPECT_EQ(locked.content, "");
}

TEST(FileUtilTest, CreationTimeIgnoresLaterModificationWhereTheFileSystemKnowsIt) {
  test::TempDir dir;
  EXPECT_FALSE(FileUtil::FileCreationTimeMicros(dir.Join("missing")).has_value());

  dir.Write("a.txt", "a");
  const std::string path = dir.Join("a.txt");
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Move the modification time a year ahead: a birth time stays near now.
  const std::int64_t yearAheadSeconds = now / 1000000 + 365 * 24 * 3600;
  const timespec times[2] = {{yearAheadSeconds, 0}, {yearAheadSeconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  const auto created = FileUtil::FileCreationTimeMicros(path);
  ASSERT_TRUE(created.has_value());
  const bool isBirthTime = *created < now + 60'000'000;
  if (isBirthTime) {
    EXPECT_GT(*created, now - 60'000'000);
  } else {
    EXPECT_EQ(*created, yearAheadSeconds * 1000000) << "falls back to the modification time";
  }
}

TEST(FileUtilTest, AtomicWriteReplacesOrLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.Join("state.json");
  ASSERT_TRUE(FileUtil::WriteFileAtomically(path, "first"));
  ASSERT_TRUE(FileUtil::WriteFileAtomically(path, "second"));
  EXPECT_EQ(Read(path), "second");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // A folder in the way: the rename fails, the folder stays, no ".tmp" is left behind.
  std::filesystem::create_directories(dir.Join("busy/child"));
  std::string error;
  EXPECT_FALSE(FileUtil::WriteFileAtomically(dir.Join("busy"), "data", &error));
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Join("busy/child")));
  EXPECT_FALSE(std::filesystem::exists(dir.Join("busy.tmp")));

  EXPECT_FALSE(FileUtil::WriteFileAtomically(dir.Join("missing/state.json"), "data", &error));
  EXPECT_NE(error.find("open"), std::string::npos) << error;
}

}  // namespace
}  // namespace vg::engine
