/*
 * These tests cover an INI file that is held in memory, changed there and saved later, either by a
 * delayed background write or by a flush. A change schedules a save, the fake clock moved by Step
 * makes it due, and a worker of the shared task pool then writes a snapshot. Flush(true) has
 * written when it returns; after Flush(false) or a due save, WaitForBackgroundWrite must come
 * before any look at the disk or the write count. Most results are checked by opening the same
 * names again, which forces a read from disk.
 */
#include "core/save/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "support/LogLines.h"

namespace vg::core {
namespace {

namespace fs = std::filesystem;
using engine::LogType;
using test::CountOf;

// The UTF-8 byte order mark that the saved files start with.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

class IniFileTest : public test::SaveTest {};

// One value per row, read back from a plain and from an encrypted file. Plain files trim and
// split at line breaks; encrypted ones carry any text.
struct RoundTripCase {
  const char* section;
  const char* key;
  const char* value;
  const char* plainReadBack;
};
// In plain files a line is split at its first "=", so "a=b==c" survives. The second line of
// "line1\nline2" has no "=" and is dropped on reading. An empty section name puts the key outside
// any header.
constexpr RoundTripCase kRoundTrips[] = {
    {"s", "empty", "", ""},
    {"s", "ascii", "gold", "gold"},
    {"玩家", "名字", "勇者 🎮 ü", "勇者 🎮 ü"},
    {"s", "equals", "a=b==c", "a=b==c"},
    {"s", "brackets", "[not a section]", "[not a section]"},
    {"s", "padded", "  spaced  ", "spaced"},
    {"s", "newline", "line1\nline2", "line1"},
    {"", "unsectioned", "top", "top"},
};

// The parameter says whether the file is encrypted.
class IniFileRoundTripTest : public IniFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IniFileRoundTripTest, ValuesReadBackAfterReopening) {
  const bool encrypt = GetParam();
  {
    // The inner block ends this object before the file is opened again, so nothing is shared in
    // memory.
    IniFile file("profile", "profile7", "1", encrypt);
    for (const RoundTripCase& row : kRoundTrips) file.SetData(row.section, row.key, row.value);
    file.Flush(true);
  }
  IniFile reopened("profile", "profile7", "1", encrypt);
  for (const RoundTripCase& row : kRoundTrips) {
    SCOPED_TRACE(row.key);
    // The default differs from every value in the table, so the row with the empty value shows
    // that its key exists.
    EXPECT_EQ(reopened.GetData(row.section, row.key, "<missing>"), encrypt ? row.value : row.plainReadBack);
  }
  EXPECT_EQ(reopened.GetData("version", "version", ""), "1");
  EXPECT_EQ(CountOf(*logs, LogType::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, IniFileRoundTripTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Encrypted" : "Plain"; });

TEST_F(IniFileTest, WritesTheTextFormatWithAByteOrderMark) {
  IniFile file("login", "login12345", "", false);
  EXPECT_EQ(file.filePath(), CachePath("login/login12345"));
  file.SetData("loginInfo", "anonymouseuid", "42");
  file.SetData("playerGameToken", "openId", "abc");
  file.SetData("loginInfo", "extra", "x");
  file.Flush(true);
  // Sections come in the order of their first use and keys are grouped below them: "extra" was set
  // last but stands under loginInfo.
  EXPECT_EQ(ReadFile(file.filePath()),
            std::string(kBom) + "[loginInfo]\nanonymouseuid=42\nextra=x\n[playerGameToken]\nopenId=abc\n");
}

TEST_F(IniFileTest, EncryptedFilesHideNamesOnDiskAndKeepTheSyntaxPlain) {
  IniFile file("login", "login12345", "", true);
  EXPECT_EQ(file.encryptFileName(), file.EncryptData("login12345"));
  EXPECT_EQ(file.filePath(), CachePath(file.EncryptData("login") + "/" + file.encryptFileName()));
  file.SetData("loginInfo", "openId", "abc");
  file.Flush(true);
  // Each name and value is encoded by itself, while brackets, "=" and line breaks stay readable,
  // so the reader can split a line before it decodes the parts.
  EXPECT_EQ(ReadFile(file.filePath()), std::string(kBom) + "[" + file.EncryptData("loginInfo") + "]\n" +
                                           file.EncryptData("openId") + "=" + file.EncryptData("abc") + "\n");
}

TEST_F(IniFileTest, AnotherVersionDiscardsTheStoredData) {
  // The file on disk has version 2 and is opened as version 3. The constructor alone drops its
  // content and writes the new version; no flush is needed.
  WriteFile(CachePath("bag/bag1"), std::string(kBom) + "[version]\nversion=2\n[items]\nsword=1\n");
  IniFile file("bag", "bag1", "3", false);
  EXPECT_FALSE(file.HasSection("items"));
  EXPECT_EQ(ReadFile(file.filePath()), std::string(kBom) + "[version]\nversion=3\n");
}

TEST_F(IniFileTest, ReadingTrimsSkipsNoiseAndKeepsKeysBeforeAnySection) {
  // The text mixes line endings, blanks inside the brackets, a line without "=", a repeated key
  // and a last line without a line break.
  WriteFile(CachePath("bag/bag1"), std::string(kBom) +
                                       "orphan = first\r\n"
                                       "  [ items ]  \r\n"
                                       "no equals sign\n"
                                       "Sword=1\n"
                                       "sword = 2\n"
                                       "\n"
                                       "[]\n"
                                       "k=v");
  IniFile file("bag", "bag1", "", false);
  EXPECT_EQ(file.GetData("", "orphan", ""), "first");
  EXPECT_EQ(file.GetData("items", "SWORD", ""), "2");  // a later line replaces the value
  // "Sword" and "sword" are one key, so the table has a single entry.
  EXPECT_EQ(file.GetTableData("items").Size(), 1u);
  EXPECT_EQ(file.GetData("", "k", ""), "v");  // "[]" is the section with the empty name
  EXPECT_TRUE(logs->Messages().empty());
}

TEST_F(IniFileTest, KeysIgnoreCaseAndSectionsDoNotEvenInBackgroundWrites) {
  IniFile file("bag", "bag1", "", false);
  file.SetData("Login", "Name", "a");
  file.SetData("Login", "name", "b");
  file.SetData("login", "name", "c");
  EXPECT_EQ(file.GetData("Login", "NAME", ""), "b");
  // The entry keeps the spelling of its first use, "Name", with the latest value. "login" is
  // another section and does not touch it.
  EXPECT_EQ(file.GetTableData("Login").Entries(), (IniTable{{"Name", "b"}}));
  file.Flush(false);
  file.WaitForBackgroundWrite();
  IniFile reopened("bag", "bag1", "", false);
  EXPECT_EQ(reopened.GetData("Login", "name", ""), "b");
  EXPECT_EQ(reopened.GetData("login", "name", ""), "c");
}

TEST_F(IniFileTest, ABurstOfChangesBecomesOneWriteHalfASecondAfterItsFirstChange) {
  IniFile file("bag", "bag1", "", true);
  file.SetData("items", "sword", "1");
  // The delay counts from the first change. At 0.4 s nothing is due, at 0.6 s the save is. If the
  // changes at 0.2 s restarted the delay, it would be due at 0.7 s and the count below would still
  // be 0.
  Step(0.2);
  file.SetData("items", "shield", "1");
  file.SetData("items", "sword", "2");
  Step(0.2);
  EXPECT_TRUE(file.IsSavePending());
  EXPECT_EQ(WriteCount(), 0);
  Step(0.2);
  file.WaitForBackgroundWrite();
  EXPECT_EQ(WriteCount(), 1);
  EXPECT_FALSE(file.IsSavePending());

  IniFile reopened("bag", "bag1", "", true);
  EXPECT_EQ(reopened.GetData("items", "sword", ""), "2");
  EXPECT_EQ(reopened.GetData("items", "shield", ""), "1");
}

TEST_F(IniFileTest, SettingTheSameValueAgainWritesNothing) {
  IniFile file("bag", "bag1", "", false);
  file.SetData("items", "sword", "1");
  // Goes past the half second, so the first value is on disk and memory has nothing left to save.
  Step(0.6);
  file.WaitForBackgroundWrite();
  file.SetData("items", "sword", "1");
  // The table form compares in the same way, and the other spelling of the key is no change
  // either.
  file.SetTableData("items", {{"SWORD", "1"}});
  EXPECT_FALSE(file.IsSavePending());
  Frames(3, 0.5);
  file.WaitForBackgroundWrite();
  EXPECT_EQ(WriteCount(), 1);
}

TEST_F(IniFileTest, AnOlderSnapshotNeverReplacesANewerWrite) {
  IniFile file("bag", "bag1", "", false);
  // Hold every worker so that the background write below stays queued behind a newer one.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<engine::TaskHandle> blockers;
  // One blocker for each worker fills the pool. The future is captured by value, so each blocker
  // holds its own copy.
  for (std::size_t i = 0; i < engine::TaskPool::Shared().WorkerCount(); ++i) {
    blockers.push_back(engine::TaskPool::Shared().Run([released](const engine::CancellationToken&) { released.wait(); }));
  }
  file.SetData("items", "sword", "old");
  file.Flush(false);
  file.SetData("items", "sword", "new");
  // Has to finish while all workers are blocked, so it cannot depend on the pool. The snapshot
  // with "old" is still queued at this point.
  file.Flush(true);
  release.set_value();
  file.WaitForBackgroundWrite();
  for (const engine::TaskHandle& blocker : blockers) blocker.Wait();

  // The one write is the newer one; the older snapshot, once released, is skipped and not written
  // first or last.
  EXPECT_EQ(WriteCount(), 1);
  EXPECT_EQ(IniFile("bag", "bag1", "", false).GetData("items", "sword", ""), "new");
}

TEST_F(IniFileTest, DeletingDropsTheFileAndAnyWriteStillQueued) {
  IniFile file("bag", "bag1", "", false);
  file.SetData("items", "sword", "1");
  file.Flush(false);
  file.DeleteIniFile();
  // Without the wait a worker could still bring the file back after the check below.
  file.WaitForBackgroundWrite();
  EXPECT_FALSE(fs::exists(file.filePath()));
  EXPECT_FALSE(file.HasSection("items"));
  Frames(2, 0.5);  // the delayed save finds nothing to write
  EXPECT_FALSE(fs::exists(file.filePath()));
}

TEST_F(IniFileTest, AFailedWriteKeepsThePreviousSaveAndIsRetriedByTheNextFlush) {
  IniFile file("bag", "bag1", "", false);
  file.SetData("items", "sword", "1");
  file.Flush(true);
  const std::string previous = ReadFile(file.filePath());

  // Fails one write before it reaches the disk. The next one goes through again.
  FailNextWrites(1);
  file.SetData("items", "sword", "2");
  file.Flush(true);
  EXPECT_EQ(CountOf(*logs, LogType::Error, "保存  bag1 INI文件失败 write"), 1);
  EXPECT_EQ(ReadFile(file.filePath()), previous);

  file.Flush(true);  // nothing changed since, but the failed write is owed
  EXPECT_EQ(IniFile("bag", "bag1", "", false).GetData("items", "sword", ""), "2");
}

TEST_F(IniFileTest, ANewFileKeepsOnlyTheFiveNewestEarlierFilesOfItsFolder) {
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (int i = 0; i < 8; ++i) {
    const std::string path = CachePath("bag/bag-old" + std::to_string(i));
    WriteFile(path, "");
    // Set after writing, since writing makes the time current. The files lie a minute apart,
    // "bag-old0" oldest, all a day before the new file.
    fs::last_write_time(path, base + std::chrono::minutes(i));
  }
  // Has the latest time of the folder, so it can only be removed for its suffix and not for its
  // age.
  WriteFile(CachePath("bag/bag-old0.tmp"), "partial");  // left by a crashed write

  // Opening is enough to create the file and to prune the folder: of eight earlier files 3 to 7
  // stay and 0 to 2 go.
  IniFile file("bag", "bag-new", "", false);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CachePath("bag"))) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bag-new", "bag-old3", "bag-old4", "bag-old5", "bag-old6", "bag-old7"}));
}

TEST_F(IniFileTest, AnUnreadableFileIsReportedKeepsWhatWasReadAndIsKeptAside) {
  // A codec with the same name and flag builds the path and the content the file will look for.
  const IniCodec codec("secret1", true);
  const std::string path = CachePath(codec.Encode("secret") + "/" + codec.Encode("secret1"));
  // The value of "b" contains "*", which is not Base64. Reading stops there: "a" is kept, and "c"
  // is lost although it is well formed.
  const std::string damaged = std::string(kBom) + "[" + codec.Encode("s") + "]\n" + codec.Encode("a") + "=" +
                              codec.Encode("1") + "\n" + codec.Encode("b") + "=not*base64\n" + codec.Encode("c") +
                              "=" + codec.Encode("3") + "\n";
  WriteFile(path, damaged);

  IniFile file("secret", "secret1", "", true);
  EXPECT_EQ(CountOf(*logs, LogType::Error, "读取 secret1 ini 文件失败: "), 1);
  EXPECT_EQ(file.GetData("s", "a", ""), "1");
  EXPECT_FALSE(file.HasKey("s", "c"));
  // The copy holds the complete damaged text, so a later save over the original loses nothing of
  // it.
  EXPECT_EQ(ReadFile(path + ".bad"), damaged);
}

TEST_F(IniFileTest, NamesThatWouldLeaveTheFolderAreRefused) {
  struct Names {
    const char* pathName;
    const char* fileName;
  };
  // The names climb out of the folder, end in the suffix of unfinished writes, are empty, or
  // contain a backslash.
  const Names refused[] = {
      {"bag", "bag/../../escape"}, {"bag", "bag1.tmp"}, {"../bag", "bag1"}, {"bag", ".."},
      {"bag", ""},                 {"bag", "bag\\1"},
  };
  for (const Names& names : refused) {
    SCOPED_TRACE(names.fileName);
    // Cleared for each case, so that exactly one refusal is counted for it.
    logs->Clear();
    // A version is passed on purpose: a usable file would be stamped with it at once, so the write
    // count of 0 also shows that the refusal comes first.
    IniFile file(names.pathName, names.fileName, "1", false);
    EXPECT_FALSE(file.IsUsable());
    EXPECT_EQ(CountOf(*logs, LogType::Error, "[IniFile] refused the save file"), 1);
    // Changing and flushing a refused file must do nothing and must not fail.
    file.SetData("s", "k", "v");
    file.Flush(true);
  }
  EXPECT_EQ(WriteCount(), 0);
  EXPECT_FALSE(fs::exists(data.Join("escape")));
  EXPECT_FALSE(fs::exists(data.Join("persistent/bag")));
}

}  // namespace
}  // namespace vg::core
