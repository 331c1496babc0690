// The memory log monitor placed by scene data: the run's file name and header, rows kept in
// memory until a pause, quit or destruction writes them, a second pause writing nothing, failed
// writes keeping their rows, and an unusable persistent folder or file name.

#include "assets/memory/MemoryMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetTypes.h"
#include "core/log/GLog.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/DataFolders.h"
#include "support/EngineTest.h"
#include "support/LogLines.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer through the __SANITIZE_ macros, Clang through __has_feature. The inner
// test sits in its own #if because a compiler without __has_feature could not parse that call in
// the outer condition.
#define VG_TEST_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VG_TEST_SANITIZED_HEAP 1
#endif
#endif
#ifdef VG_TEST_SANITIZED_HEAP
// The sanitizer runtime's count of live heap bytes (its header is not installed with GCC).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include "engine/memory/MemoryCounters.h"
#endif

namespace vg::assets {
namespace {

// A quarter is exact in binary, so four frames add up to exactly one second and the row counts
// below can be exact.
constexpr double kQuarter = 0.25;
// Used alone this prefix counts a write to whatever path; with the path appended it pins the write
// to one file.
constexpr const char* kWritten = "[MemoryMonitor] 成功写入内存日志，文件位置: ";

// Bytes the allocator has handed out and not got back: the engine's own reading (mallinfo2),
// or the sanitizer's count where the sanitizer replaces the allocator.
std::int64_t LiveHeapBytes() {
#ifdef VG_TEST_SANITIZED_HEAP
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return engine::MemoryCounters::TotalAllocatedMemory();
#endif
}

// getline drops the newline and adds no empty line after a final one: "a\nb\n" gives two lines and
// empty text gives none, so the size is the row count.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MemoryMonitorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
    // 2026-01-01 00:00:00 UTC, eight hours ahead locally.
    clock.SetUnixMillis(1767225600000LL);
    // The 28800 seconds turn midnight UTC into 08:00:00, which is why file names carry
    // 20260101_080000 and rows start at 08:00.
    clock.SetLocalOffsetSeconds(8 * 3600);
  }

  // The monitor as a scene carries it; its first frame runs with the next Step.
  MemoryMonitor* Place(const std::string& fileName = "m.csv", float logInterval = 1.0f) {
    const nlohmann::json node = {
        {"name", "Monitor"},
        {"components",
         {{{"type", "MemoryMonitor"}, {"fileName", fileName}, {"logInterval", logInterval}}}}};
    // The pointer handed back is borrowed and outlives this Ref, so it must not be used once the
    // node is destroyed or the runtime shut down; tests that do either copy the path first.
    engine::Ref<engine::Scenode> built = engine::NodeBuilder::Build(node, nullptr, "test");
    return built ? built->GetComponent<MemoryMonitor>() : nullptr;
  }

  // Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as
  // empty text, so a missing file shows up as a failed comparison.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(MemoryMonitorTest, RowsStayInMemoryUntilThePauseWritesThemAllAtOnce) {
  MemoryMonitor* monitor = Place();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->fileName, "m.csv");
  EXPECT_EQ(monitor->logInterval, 1.0f);
  // The first frame settles the path and writes the header, and its quarter second already counts
  // towards the first row.
  Step(kQuarter);
  const std::string path = engine::DataFolders::PersistentDataPath() + "/20260101_080000_m.csv";
  EXPECT_EQ(monitor->FilePath(), path);
  EXPECT_EQ(monitor->InitialTime(), "20260101_080000");
  EXPECT_EQ(logs->Count("[MemoryMonitor] 内存日志将保存至: " + path), 1);
  EXPECT_EQ(logs->Count("[MemoryMonitor] N/A,N/A"), 1) << "no Java runtime in this build";
  EXPECT_EQ(ReadFile(path), std::string(MemoryMonitor::kHeader) + "\n");

  Frames(19, kQuarter);  // five seconds of frames: five rows
  EXPECT_EQ(LinesOf(monitor->PendingRows()).size(), 5u);
  EXPECT_EQ(ReadFile(path), std::string(MemoryMonitor::kHeader) + "\n") << "no file access in play";

  // The file is read with no Step in between, so the write has to be finished when SetPause
  // returns.
  runtime().SetPause(true);
  EXPECT_EQ(logs->Count("[MemoryMonitor] 应用暂停，强制写入内存日志"), 1);
  EXPECT_EQ(logs->Count(kWritten + path), 1);
  EXPECT_TRUE(monitor->PendingRows().empty());
  const std::vector<std::string> lines = LinesOf(ReadFile(path));
  // An assertion that stops the test, because lines[5] is read below.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], MemoryMonitor::kHeader);
  // regex_match must cover the whole line: a time within the first ten seconds, four sizes such as
  // "12.34 MB" that may be negative, and a last column that is exactly "0 B".
  const std::regex row(R"(2026-01-01 08:00:0\d(,-?[0-9]+(\.[0-9]{2})? (B|KB|MB|GB)){4},0 B)");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], row)) << lines[i];
  }
  // The first 19 characters are the date and time. The first row is stamped one second after the
  // start, not at it.
  EXPECT_EQ(lines[1].substr(0, 19), "2026-01-01 08:00:01");
  EXPECT_EQ(lines[5].substr(0, 19), "2026-01-01 08:00:05");
}

TEST_F(MemoryMonitorTest, ASecondPauseWithoutNewRowsWritesNothing) {
  MemoryMonitor* monitor = Place();
  Frames(8, kQuarter);
  runtime().SetPause(true);
  const std::string written = ReadFile(monitor->FilePath());
  // The monitor has to resume first, so that the next SetPause(true) is a new pause.
  runtime().SetPause(false);
  // Clearing here drops the first pause's success line, so the zero below speaks for the second
  // pause alone.
  logs->Clear();
  runtime().SetPause(true);
  EXPECT_EQ(logs->Count(kWritten), 0);
  EXPECT_TRUE(logs->Messages(engine::LogType::Error).empty());
  EXPECT_EQ(ReadFile(monitor->FilePath()), written);
}

TEST_F(MemoryMonitorTest, QuitWritesTheRestAndDestructionFindsNothingLeft) {
  MemoryMonitor* monitor = Place();
  Frames(12, kQuarter);
  // Copied now because the shutdown destroys the monitor.
  const std::string path = monitor->FilePath();
  ShutDownRuntime();
  EXPECT_EQ(logs->Count("[MemoryMonitor] 应用退出，写入剩余内存日志"), 1);
  EXPECT_EQ(logs->Count("[MemoryMonitor] 日志记录器销毁，写入剩余数据"), 1);
  // Quit and destruction both log their own line, but the rows are gone after the quit, so there
  // is one write: a header and three rows from twelve frames.
  EXPECT_EQ(logs->Count(kWritten), 1);
  EXPECT_EQ(LinesOf(ReadFile(path)).size(), 4u);
}

TEST_F(MemoryMonitorTest, DestructionWritesTheRemainingRows) {
  MemoryMonitor* monitor = Place();
  Frames(8, kQuarter);
  const std::string path = monitor->FilePath();
  engine::Object::Destroy(monitor->node());
  // This frame lets the destruction run. It brings the time to 2.25 seconds, too little for a
  // third row, so the file has the header and two rows.
  Step(kQuarter);
  EXPECT_EQ(logs->Count("[MemoryMonitor] 日志记录器销毁，写入剩余数据"), 1);
  EXPECT_EQ(LinesOf(ReadFile(path)).size(), 3u);
}

TEST_F(MemoryMonitorTest, AFailedWriteKeepsItsRowsForTheNextWritePoint) {
  MemoryMonitor* monitor = Place();
  Frames(8, kQuarter);
  const std::string path = monitor->FilePath();
  std::filesystem::remove(path);
  // A folder at the path makes opening the file fail whatever the user's permissions are.
  std::filesystem::create_directory(path);  // the file's place is taken by a folder
  runtime().SetPause(true);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "[MemoryMonitor] 写入日志文件失败: "), 1);
  EXPECT_EQ(LinesOf(monitor->PendingRows()).size(), 2u);

  runtime().SetPause(false);
  // remove deletes a folder only while it is empty, which this one is.
  std::filesystem::remove(path);
  Frames(4, kQuarter);
  runtime().SetPause(true);
  EXPECT_EQ(logs->Count(kWritten + path), 1);
  // Two kept rows and one from the four new frames make three lines. There is no header among
  // them: it went with the removed file and a later write does not bring it back.
  EXPECT_EQ(LinesOf(ReadFile(path)).size(), 3u) << "the kept rows and the new one";
}

TEST_F(MemoryMonitorTest, AnIntervalThatIsNotANumberIsNeverReached) {
  MemoryMonitor* monitor = Place();
  // Comparisons with NaN are false, so "elapsed >= interval" never samples, while an early return
  // on "elapsed < interval" would let each frame through and add a row. The value is set before
  // the first frame.
  monitor->logInterval = std::numeric_limits<float>::quiet_NaN();
  Frames(20, kQuarter);
  EXPECT_TRUE(monitor->IsLoggingActive());
  EXPECT_TRUE(monitor->PendingRows().empty()) << "no row on every frame";
}

TEST_F(MemoryMonitorTest, AnUnwritablePersistentFolderLogsOneErrorAndStopsSampling) {
  // A regular file cannot be a parent folder, so creating "blocker/persistent" fails. The path
  // must be switched before the first frame, which is when the monitor opens its file.
  data.Write("blocker", "a file where the folder should be");
  engine::DataFolders::SetPersistentDataPath(data.Join("blocker/persistent"));
  MemoryMonitor* monitor = Place();
  Step(kQuarter);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "[MemoryMonitor] 初始化日志文件失败: "), 1);
  EXPECT_FALSE(monitor->IsLoggingActive());
  Frames(20, kQuarter);
  EXPECT_TRUE(monitor->PendingRows().empty());
  runtime().SetPause(true);
  EXPECT_EQ(logs->Count(kWritten), 0);
  // Still one error after five more seconds and a pause: the failed start is not tried or reported
  // again.
  EXPECT_EQ(logs->Messages(engine::LogType::Error).size(), 1u);
}

TEST_F(MemoryMonitorTest, AFileNameThatLeavesThePersistentFolderIsRefused) {
  // The time prefix joins the first part of the name, giving "20260101_080000_a". The first ".."
  // cancels that folder and the second climbs out of the persistent one; a plain "../" would
  // merely become part of a name.
  MemoryMonitor* monitor = Place("a/../../escaped.csv");
  Step(kQuarter);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "[MemoryMonitor] 初始化日志文件失败: "), 1);
  EXPECT_FALSE(monitor->IsLoggingActive());
  EXPECT_FALSE(std::filesystem::exists(data.Join("escaped.csv")));
}

TEST_F(MemoryMonitorTest, ANestedFileNameGetsItsFolder) {
  MemoryMonitor* monitor = Place("logs/memory.csv");
  Step(kQuarter);
  EXPECT_TRUE(monitor->IsLoggingActive());
  // The prefix goes in front of the whole file name, so here it marks the folder
  // "20260101_080000_logs" and the file stays "memory.csv".
  EXPECT_EQ(monitor->FilePath(),
            engine::DataFolders::PersistentDataPath() + "/20260101_080000_logs/memory.csv");
  EXPECT_TRUE(std::filesystem::is_regular_file(monitor->FilePath()));
}

// An hour of play in simulated time (quarter-second frames, a row every two seconds): the rows
// go to the file in bounded batches, so what the monitor holds never reaches one batch and the
// heap stays flat; the file ends with every row in order, as one write at the end would give.
TEST_F(MemoryMonitorTest, ALongRunAppendsBoundedBatchesAndItsMemoryStaysFlat) {
  MemoryMonitor* monitor = Place("long.csv", 2.0f);
  Step(kQuarter);
  const std::string path = monitor->FilePath();
  constexpr std::size_t kBatch = MemoryMonitor::kRowsPerWrite;
  std::int64_t warm = 0;
  for (int minute = 1; minute <= 60; ++minute) {
    // 240 frames are 60 seconds, hence 30 rows a minute; the extra quarter second from the first
    // Step never completes another row.
    Frames(240, kQuarter);
    const std::size_t rows = static_cast<std::size_t>(minute) * 30;
    ASSERT_EQ(LinesOf(monitor->PendingRows()).size(), rows % kBatch) << "minute " << minute;
    // Integer division rounds down to full batches, plus one line for the header. Were the batch
    // 50, minute 2 with its 60 rows would show 51 lines here and 10 rows pending.
    ASSERT_EQ(LinesOf(ReadFile(path)).size(), 1 + rows / kBatch * kBatch) << "minute " << minute;
    // The baseline waits five minutes so that one-time allocations are not taken for growth.
    if (minute == 5) warm = LiveHeapBytes();
  }
  // The difference is signed, so a heap that shrank passes too.
  EXPECT_LE(LiveHeapBytes() - warm, 256 * 1024) << "heap growth over 55 simulated minutes";
  EXPECT_TRUE(logs->Messages(engine::LogType::Error).empty());

  runtime().SetPause(true);
  const std::vector<std::string> lines = LinesOf(ReadFile(path));
  ASSERT_EQ(lines.size(), 1u + 1800u);
  EXPECT_EQ(lines[0], MemoryMonitor::kHeader);
  EXPECT_EQ(lines[1].substr(0, 19), "2026-01-01 08:00:02");
  EXPECT_EQ(lines[30].substr(0, 19), "2026-01-01 08:01:00");
  EXPECT_EQ(lines[1800].substr(0, 19), "2026-01-01 09:00:00");
}

TEST_F(MemoryMonitorTest, RunsStartedInTheSameSecondKeepEachTheirOwnRows) {
  const std::string folder = engine::DataFolders::PersistentDataPath() + "/";
  // An earlier run of this second left its file.
  std::filesystem::create_directories(folder);
  { std::ofstream(folder + "20260101_080000_m.csv") << MemoryMonitor::kHeader << "\nearlier row\n"; }
  MemoryMonitor* second = Place();
  MemoryMonitor* third = Place();
  // Both monitors start in this one frame, so the third must already see the name the second has
  // taken.
  Step(kQuarter);
  EXPECT_EQ(second->FilePath(), folder + "20260101_080000-2_m.csv");
  EXPECT_EQ(third->FilePath(), folder + "20260101_080000-3_m.csv");
  Frames(4, kQuarter);
  runtime().SetPause(true);
  // at(1) throws if the earlier file was cut down to its header, which fails the test instead of
  // reading past the end.
  EXPECT_EQ(LinesOf(ReadFile(folder + "20260101_080000_m.csv")).at(1), "earlier row");
  // Five frames make 1.25 seconds: the header and one row in each new file, with no rows mixed
  // between them.
  EXPECT_EQ(LinesOf(ReadFile(second->FilePath())).size(), 2u);
  EXPECT_EQ(LinesOf(ReadFile(third->FilePath())).size(), 2u);
}

}  // namespace
}  // namespace vg::assets
