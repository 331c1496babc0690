// The installed versions over a temporary data folder: the fresh-install copy, invalid records
// replaced, the overlay merge, patch records, the retries of the reader, the atomic save and a
// writer killed at random points.

#include "startup/version/VersionInfoMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/StoredSettings.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaState.h"
#include "startup/StartupTypes.h"
#include "startup/version/VersionUtil.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Checks how the installed-version record, res_version.txt, is created, repaired, merged, updated
// and saved. A test typically writes a record into the persistent folder, the shipped copy into
// the streaming folder, or both, runs the start-up routine and then compares the record in memory
// with the exact text on disk. VersionInfoMgr and VersionUtil hold static state, so the fixture
// resets both before and after each test. The last test saves from forked child processes and
// kills them, to see what a real interruption leaves behind.
constexpr const char* kBuiltin =
    R"({"Version":"1.1.0.0","PackageNames":["DefaultPackage"],"PkgVersionMap":{"firstpkg":"1.1.0.0"}})";

std::string ReadFile(const std::string& path) {
  // Reads at most 1 MiB and drops the status. A test that has to tell a failed read from wrong
  // content calls ReadWholeFile itself.
  return engine::FileUtil::ReadWholeFile(path, 1 << 20).content;
}

class VersionInfoMgrTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    VersionInfoMgr::ResetForTests();
    VersionUtil::ResetForTests();
    // The hook is handed the length of each pause between read attempts, so the retries can be
    // counted without measuring time.
    VersionUtil::SetRetryPauseForTests([this](int ms) { pauses.push_back(ms); });
    std::filesystem::create_directories(data.Join("persistent"));
  }
  void TearDown() override {
    VersionInfoMgr::ResetForTests();
    VersionUtil::ResetForTests();
    EngineTest::TearDown();
  }

  std::string FilePath() const { return VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH(); }
  // The installed record and the shipped copy share a file name but live under different roots,
  // data and content, so a test can supply either one, both or neither.
  void WritePersistent(const std::string& text) { data.Write("persistent/res_version.txt", text); }
  void WriteBuiltin(const std::string& text) { content.Write("streaming/res_version.txt", text); }

  // Runs VersionUtil::InitVersion as the start-up does, to its end.
  void RunInitVersion() {
    engine::Ref<test::TraceBehaviour> host =
        engine::Scenode::Create("host")->AddComponent<test::TraceBehaviour>(&trace);
    bool done = false;
    // The lambda captures nothing and gets the flag as a parameter. It is a coroutine, and
    // captures would live in the lambda object, which is gone once this statement ends, while the
    // routine still runs in later frames.
    host->StartRoutine([](bool& finished) -> engine::Routine {
      engine::Routine init = VersionUtil::InitVersion();
      co_await std::move(init);
      finished = true;
    }(done));
    ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return done; }, 200));
  }

  test::Trace trace;
  std::vector<int> pauses;
};

// A usable record is kept, a bad one gives way to the shipped copy, and with neither the version
// reads 0.0.0.0. An invalid file without a shipped copy is removed, so the next start does not
// meet it again.
TEST_F(VersionInfoMgrTest, StartUpAlwaysEndsWithAUsableRecord) {
  struct Case {
    const char* name;
    std::optional<std::string> persistent;
    std::optional<std::string> builtin;
    std::string expectedVersion;
    std::optional<std::string> expectedFile;  // none: no file afterwards
  };
  const std::string valid = R"({"Version":"1.0.0.9","PackageNames":[],"PkgVersionMap":{"firstpkg":"1.0.0.9"}})";
  const Case cases[] = {
      {"fresh install copies the built-in file", std::nullopt, kBuiltin, "1.1.0.0", kBuiltin},
      {"a valid record stays", valid, kBuiltin, "1.0.0.9", valid},
      {"a record without PkgVersionMap is replaced", R"({"Version":"9.9.9.9","PackageNames":[]})", kBuiltin,
       "1.1.0.0", kBuiltin},
      {"a null map counts as none", R"({"Version":"9.9.9.9","PkgVersionMap":null})", kBuiltin, "1.1.0.0",
       kBuiltin},
      {"a corrupt record is replaced", R"({"Version":"9.9.9.9","PkgVer)", kBuiltin, "1.1.0.0", kBuiltin},
      {"a JSON null is replaced", "null", kBuiltin, "1.1.0.0", kBuiltin},
      {"no file and no built-in copy: an empty record", std::nullopt, std::nullopt, "0.0.0.0", std::nullopt},
      {"an invalid record and no built-in copy", "[]", std::nullopt, "0.0.0.0", std::nullopt},
      {"an empty built-in copy is not written", std::nullopt, "", "0.0.0.0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the record of the previous case. Both files are deleted too, since a case may write
    // just one of them or none.
    VersionInfoMgr::ResetForTests();
    std::filesystem::remove(FilePath());
    std::filesystem::remove(content.Join("streaming/res_version.txt"));
    if (c.persistent) WritePersistent(*c.persistent);
    if (c.builtin) WriteBuiltin(*c.builtin);
    RunInitVersion();
    EXPECT_EQ(VersionInfoMgr::ResVersion(), c.expectedVersion);
    ASSERT_NE(VersionInfoMgr::ResVersionInfo(), nullptr);
    if (c.expectedFile) {
      // Compared as text, so a shipped copy must arrive unchanged and a valid record must not be
      // rewritten in another form.
      EXPECT_EQ(ReadFile(FilePath()), *c.expectedFile);
    } else {
      EXPECT_FALSE(std::filesystem::exists(FilePath()));
    }
    EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));
    EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kAppVersionCacheKey), VersionInfoMgr::Version());
    // The stored settings must follow the record in use, even when that is the empty one with
    // 0.0.0.0.
    EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey), c.expectedVersion);
  }
  EXPECT_FALSE(VersionInfoMgr::Version().empty());
}

TEST_F(VersionInfoMgrTest, OverlayInstallKeepsDownloadedPatchesAndDropsShippedOnes) {
  WritePersistent(R"({"Version":"1.0.0.5","PackageNames":["DefaultPackage"],"PkgVersionMap":)"
                  R"({"firstpkg":"1.0.0.5","patchA":"1.0.0.3","patchB":"1.0.0.4"}})");
  // The second name has no entry in the old record. It must neither disturb the merge nor appear
  // in the result.
  const std::vector<std::string> shipped = {"firstpkg", "notInstalled"};
  // Has to run while the old file still exists: after the removal below, the copy held in memory
  // is the one source for patchA and patchB.
  VersionUtil::TryRecordOldPathInfo(&shipped);
  ASSERT_TRUE(VersionUtil::OldVersionInfo());
  EXPECT_TRUE(logs->Contains("[VersionUtil] 记录旧版本信息，version: 1.0.0.5"));

  // The overlay clean-up removes the old data; the new build ships its own record.
  std::filesystem::remove(FilePath());
  WriteBuiltin(kBuiltin);
  RunInitVersion();

  EXPECT_EQ(VersionInfoMgr::ResVersion(), "1.1.0.0");
  EXPECT_THAT(VersionInfoMgr::ResVersionInfo()->PkgVersionMap,
              ElementsAre(Pair("firstpkg", "1.1.0.0"), Pair("patchA", "1.0.0.3"), Pair("patchB", "1.0.0.4")));
  EXPECT_EQ(ReadFile(FilePath()),
            R"({"Version":"1.1.0.0","PackageNames":["DefaultPackage"],"PkgVersionMap":)"
            R"({"firstpkg":"1.1.0.0","patchA":"1.0.0.3","patchB":"1.0.0.4"}})");
  EXPECT_TRUE(logs->Contains("[VERSIONINFOMGR] 迁移旧版本信息，GroupPkgName: patchA, ResVersion: 1.0.0.3"));
}

TEST_F(VersionInfoMgrTest, NothingIsRecordedWithoutAnOldFile) {
  VersionUtil::TryRecordOldPathInfo(nullptr);
  EXPECT_FALSE(VersionUtil::OldVersionInfo());
}

TEST_F(VersionInfoMgrTest, PatchRecordsMoveOnlyForward) {
  WritePersistent(R"({"Version":"1.0.0.5","PackageNames":[],"PkgVersionMap":{"patchA":"1.0.0.5"}})");
  RunInitVersion();
  const std::string before = ReadFile(FilePath());
  // The time stamp catches a save that writes identical text, which comparing the content would
  // miss.
  const auto stamp = std::filesystem::last_write_time(FilePath());

  VersionInfoMgr::UpdateVersion("1.2.0", "patchA", "1.0.0.4");  // older: nothing changes
  EXPECT_EQ(ReadFile(FilePath()), before);
  EXPECT_EQ(std::filesystem::last_write_time(FilePath()), stamp);
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));

  VersionInfoMgr::UpdateVersion("1.2.0", "patchA", "1.0.0.7");
  EXPECT_EQ(ReadFile(FilePath()), R"({"Version":"1.0.0.7","PackageNames":[],"PkgVersionMap":{"patchA":"1.0.0.7"}})");

  VersionInfoMgr::UpdateVersion("1.2.0", "patchB", "1.0.0.6");  // new package, older whole version
  EXPECT_EQ(VersionInfoMgr::ResVersion(), "1.0.0.7");
  EXPECT_EQ(VersionInfoMgr::ResVersionInfo()->PkgVersionMap["patchB"], "1.0.0.6");

  // Different part counts compare equal, so the new text replaces the old one.
  VersionInfoMgr::UpdateVersion("1.2.0", "patchA", "1.0.8");
  EXPECT_EQ(VersionInfoMgr::ResVersion(), "1.0.8");
  EXPECT_EQ(VersionInfoMgr::ResVersionInfo()->PkgVersionMap["patchA"], "1.0.8");
  EXPECT_EQ(logs->Count("[VersionUtil] Compare version error: 1.0.8 1.0.0.7"), 1);

  VersionInfoMgr::UpdatePackage("Extra");
  VersionInfoMgr::UpdatePackage("Extra");
  // Adding a name that is already listed changes nothing.
  EXPECT_THAT(VersionInfoMgr::ResVersionInfo()->PackageNames, ElementsAre("Extra"));

  VersionInfoMgr::ClearPkgVersion("patchB");
  VersionInfoMgr::ClearPkgVersion("unknown");
  EXPECT_EQ(ReadFile(FilePath()),
            R"({"Version":"1.0.8","PackageNames":["Extra"],"PkgVersionMap":{"patchA":"1.0.8"}})");
  // Two calls but one log line: clearing an unknown package does nothing. The whole version is
  // left alone as well.
  EXPECT_EQ(logs->Count("[VERSIONINFOMGR]  ClearPkgVersion, GroupPkgName: "), 1);
}

TEST_F(VersionInfoMgrTest, CallsBeforeInitVersionAreRefused) {
  VersionInfoMgr::UpdateVersion("1", "p", "1.0.0.1");
  VersionInfoMgr::SaveVersionFile();
  EXPECT_EQ(VersionInfoMgr::ResVersion(), "");
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(VersionInfoMgrTest, ReaderRetriesMissingAndUnreadableFilesOnly) {
  EXPECT_FALSE(VersionUtil::GetPkgVersionMap());
  // Three attempts have two pauses between them, so a file that stays missing costs 100 ms.
  EXPECT_THAT(pauses, ElementsAre(50, 50));
  EXPECT_EQ(logs->Count("res_version.txt not found, retry "), 2);
  EXPECT_TRUE(logs->Contains("res_version.txt does not exist"));

  pauses.clear();
  std::filesystem::create_directories(FilePath());  // exists, but cannot be read as a file
  EXPECT_FALSE(VersionUtil::GetPkgVersionMap());
  EXPECT_THAT(pauses, ElementsAre(50, 50));
  EXPECT_TRUE(logs->Contains("Deserialize res_version.txt error after 3 attempts: "));
  // The folder has to go, because the next step writes a file at the same path.
  std::filesystem::remove(FilePath());

  pauses.clear();
  // This text parses but has no PkgVersionMap. Reading it again would give the same result, so no
  // pause is expected.
  WritePersistent(R"({"Version":"1"})");
  EXPECT_FALSE(VersionUtil::GetPkgVersionMap());
  EXPECT_TRUE(pauses.empty());
  EXPECT_TRUE(logs->Contains("Deserialize res_version.txt result invalid"));
  EXPECT_FALSE(VersionUtil::CheckValid());
  // With the invalid file gone, start-up can put the shipped copy in its place.
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(VersionInfoMgrTest, ASaveThatCannotBeSwappedInFallsBackAndReportsTheFailure) {
  RunInitVersion();  // an empty record in memory
  // The child folder keeps the target from being empty, so neither the swap nor the direct write
  // that follows can replace it.
  std::filesystem::create_directories(FilePath() + "/busy");  // the target is a folder: rename and write fail
  try {
    VersionInfoMgr::SaveVersionFile();
    // Reached when the save returns normally: the caller must hear of the failure through an
    // exception, not just through the log.
    ADD_FAILURE() << "saved";
  } catch (const engine::Failure& failure) {
    EXPECT_STREQ(failure.KindName(), "AccessDeniedFailure");
  }
  EXPECT_TRUE(logs->Contains("[VERSIONINFOMGR] SaveVersionFile atomic write failed: "));
  EXPECT_TRUE(logs->Contains(", fallback to direct write."));
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));
}

// The scripts reach the installed versions through the same members.
TEST_F(VersionInfoMgrTest, ScriptsReadAndRecordVersions) {
  RegisterStartupTypes();
  WritePersistent(R"({"Version":"1.0.0.5","PackageNames":[],"PkgVersionMap":{"patchA":"1.0.0.5"}})");
  RunInitVersion();
  scripting::LuaState lua;
  // Wraps the expression in tostring, so numbers and booleans also come back as text, such as 1 or
  // true.
  const auto eval = [&](const std::string& expression) {
    std::vector<scripting::LuaRef> results = lua.DoString("return tostring(" + expression + ")", "eval");
    lua_State* L = lua.L();
    results.at(0).Push(L);
    // Copies the text before the pop, since Lua may free the string once its value has left the
    // stack.
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  };
  EXPECT_EQ(eval("VersionInfoMgr.ResVersion()"), "1.0.0.5");
  EXPECT_EQ(eval("VersionInfoMgr.Version()"), VersionInfoMgr::Version());
  lua.DoString("VersionInfoMgr.UpdateVersion('1.2.0', 'patchA', '1.0.0.9') VersionInfoMgr.SetIsReview(true)", "t");
  EXPECT_EQ(eval("VersionInfoMgr.GetPkgVersion('patchA')"), "1.0.0.9");
  EXPECT_EQ(eval("VersionInfoMgr.IsReview()"), "true");
  // Parts are compared as numbers, so 10 is above 9. A comparison as text would put 1.2.10 first.
  EXPECT_EQ(eval("VersionUtil.Compare('1.2.10', '1.2.9')"), "1");
  EXPECT_EQ(ReadFile(FilePath()), R"({"Version":"1.0.0.9","PackageNames":[],"PkgVersionMap":{"patchA":"1.0.0.9"}})");
}

// Blanks around the number are accepted, but anything else makes the whole text count as 0, so 4x
// does not give 4. 99999999999 is beyond the 32-bit maximum of 2147483647 and gives 0 too.
TEST(VersionUtilTest, StringToIntParsesOneNumberOrGivesZero) {
  EXPECT_EQ(VersionUtil::StringToInt(" 42 "), 42);
  EXPECT_EQ(VersionUtil::StringToInt("4x"), 0);
  EXPECT_EQ(VersionUtil::StringToInt("99999999999"), 0);
}

// A writer killed at any point of a save leaves the old record or the new one, never a torn file.
TEST_F(VersionInfoMgrTest, AKilledWriterNeverLeavesAFileThatFailsToParse) {
  const std::string path = VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH();
  // Starts from a complete record, so even a round killed before its first swap has a file that
  // parses.
  ASSERT_TRUE(engine::FileUtil::WriteFileAtomically(path, kBuiltin));
  VersionInfoMgr::InitVersion(std::nullopt);
  ASSERT_NE(VersionInfoMgr::ResVersionInfo(), nullptr);

  // A fixed seed repeats the same delays in each run, though where a kill lands still depends on
  // the machine.
  std::mt19937 random(20261227);
  std::set<std::string> versionsSeen;
  constexpr int kKills = 200;
  int caughtSaving = 0;
  for (int round = 0; round < kKills; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves records of changing sizes until killed; says so after the first save.
      ::close(ready[0]);
      // After the fork this is the child's own copy. The parent's record does not change, so each
      // round starts from the same one.
      ResVersionInfo& record = *VersionInfoMgr::ResVersionInfo();
      for (int i = 0; i < 1000000; ++i) {
        record.Version = "1.1." + std::to_string(round) + "." + std::to_string(i);
        // The file grows and shrinks from save to save. At i = 300, for example, patch44 is set to
        // an empty text, because 300 % 64 is 44 and 300 % 300 is 0.
        record.PkgVersionMap["patch" + std::to_string(i % 64)] = std::string(static_cast<std::size_t>(i % 300), '7');
        // A failed save ends the child with code 3. It leaves through _exit, so the copied test
        // runner does not run its own clean-up or flush inherited output a second time.
        try {
          VersionInfoMgr::SaveVersionFile();
        } catch (...) {
          ::_exit(3);
        }
        if (i == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(4);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    // Waits up to 2 seconds for the child's first save, so that the kill falls into a later one. A
    // round without the signal still goes on but is not counted.
    pollfd wait{ready[0], POLLIN, 0};
    if (::poll(&wait, 1, 2000) == 1) ++caughtSaving;
    ::close(ready[0]);
    // A random point of a later save.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Collects the child before the file is read, so no writer is active any more.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended by itself proves nothing about interruption. Its code tells why: 3 for a
    // failed save, 4 for a failed write to the pipe, 0 for running out of rounds.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);

    const engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, 1 << 20);
    ASSERT_EQ(read.status, engine::ReadFileStatus::Ok) << "round " << round;
    std::optional<ResVersionInfo> record;
    // A torn file would show up as an exception or, if it still parsed, as a missing record in the
    // next check.
    ASSERT_NO_THROW(record = ResVersionInfo::DeserializeValid(read.content)) << "round " << round << ": " << read.content;
    ASSERT_TRUE(record) << "round " << round;
    versionsSeen.insert(record->Version);
  }
  // Guards against a test that passes without testing: at least 101 of the 200 rounds must have
  // signalled, and more than one version must have reached the disk.
  EXPECT_GT(caughtSaving, kKills / 2) << "the writer rarely got to save";
  EXPECT_GT(versionsSeen.size(), 1u) << "the writer was never caught saving";
}

}  // namespace
}  // namespace vg::startup
