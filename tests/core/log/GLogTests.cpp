/*
 * Drives the static logger through its three outlets: the engine console, a pluggable file writer
 * and the listeners for emitted lines. A line that passes a threshold is formatted, compared with
 * the line before it and then handed on, to the listeners before the console and to the console
 * before the file. Settings, outlets and the remembered line are shared by the whole process, so
 * the fixture resets them around each test and records what each outlet received.
 */
#include "core/log/GLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/text/CompositeFormat.h"
#include "support/RecordingLogHandler.h"

namespace vg::core {
namespace {

struct WrittenLine {
  LogLevel level;
  std::string format;
  std::string text;  // the caller's format and arguments formatted again, as the file writer does
};

class GLogTest : public ::testing::Test {
 protected:
  void SetUp() override { GLog::ResetForTests(); }
  // The writer and listeners capture the fixture or locals of a test, so they must be dropped
  // before those objects are gone.
  void TearDown() override { GLog::ResetForTests(); }

  void PlugWriter() {
    GLog::writeFileAction().Set([this](LogLevel level, std::string_view format,
                                       std::span<const FormatArg> args) {
      std::string text;
      Format(text, format, args);
      // The format is copied into an own string, because a string_view does not keep its
      // characters alive after the call.
      written.push_back({level, std::string(format), text});
    });
  }
  void ListenEmitted() {
    GLog::OnLogEmitted().Add([this](LogLevel level, std::string_view text) {
      emitted.emplace_back(level, std::string(text));
    });
  }

  testing::RecordingLogHandler console;
  std::vector<WrittenLine> written;
  std::vector<std::pair<LogLevel, std::string>> emitted;
};

// ALL as a threshold shuts an outlet, since it ranks above Fatal. With the console at ALL, the
// file threshold alone keeps logging enabled.
TEST_F(GLogTest, InitialSettingsKeepTheConsoleOffAndTheFileOpenFromDebug) {
  EXPECT_EQ(GLog::ConsoleMinLevel(), LogLevel::ALL);
  EXPECT_EQ(GLog::FileMinLevel(), LogLevel::Debug);
  EXPECT_FALSE(GLog::ImmediateWriteLog());
  EXPECT_TRUE(GLog::IsEnable());
  EXPECT_EQ(GLog::LogLevelToLua(), LogLevel::Debug);
}

// The filter compares formatted text, so "{0}" with "same" counts as a repeat of the plain "same".
// It remembers just the latest line: after "other" has gone through, "same" is new again.
TEST_F(GLogTest, RepeatedLinesReachEveryOutletOnce) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  PlugWriter();
  ListenEmitted();
  GLog::Info("same");
  GLog::Info("same");
  GLog::InfoFormat("{0}", "same");
  EXPECT_EQ(console.Messages(), (std::vector<std::string>{"same"}));
  EXPECT_EQ(written.size(), 1u);
  EXPECT_EQ(emitted.size(), 1u);

  GLog::Info("other");
  GLog::Info("same");
  EXPECT_EQ(console.Messages(), (std::vector<std::string>{"same", "other", "same"}));
  EXPECT_EQ(written.size(), 3u);
}

// The first "x" passes the file threshold and is remembered although nobody receives it. The
// second is then dropped as a repeat, even though the console has been opened in between.
TEST_F(GLogTest, RepeatFilterRemembersLinesThatReachedNoOutlet) {
  GLog::Info("x");  // allowed by the file threshold, but no writer is plugged in
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  GLog::Info("x");
  EXPECT_TRUE(console.Messages().empty());
  GLog::Info("y");
  EXPECT_EQ(console.Messages(), (std::vector<std::string>{"y"}));
}

TEST_F(GLogTest, AbsentMessageFormatsToEmptyTextThatIsNeverARepeat) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  GLog::Debug(nullptr);
  GLog::Debug(nullptr);
  EXPECT_EQ(console.Messages(), (std::vector<std::string>{"", ""}));
}

// One row of the routing table: the two thresholds, the level of the line and the outlets expected
// to receive it.
struct RoutingCase {
  const char* name;
  LogLevel console;
  LogLevel file;
  LogLevel line;
  bool toConsole;
  bool toFile;
  bool toListener;
};

// The levels rank Debug, Warning, Info, Error, Fatal, ALL, so a Warning fails an Info threshold.
// An outlet takes a line whose level is at least its threshold. Listeners get a line that passes
// at least one threshold and is itself Info or higher, which is why the first two rows reach
// outlets but no listener.
TEST_F(GLogTest, ThresholdsRouteEachLevel) {
  const RoutingCase cases[] = {
      {"warning to file only, never emitted", LogLevel::ALL, LogLevel::Debug, LogLevel::Warning, false, true, false},
      {"debug never emitted", LogLevel::Debug, LogLevel::Debug, LogLevel::Debug, true, true, false},
      {"info emitted", LogLevel::ALL, LogLevel::Info, LogLevel::Info, false, true, true},
      {"warning is below info", LogLevel::Info, LogLevel::Info, LogLevel::Warning, false, false, false},
      {"error to console only", LogLevel::Error, LogLevel::Fatal, LogLevel::Error, true, false, true},
      {"fatal everywhere", LogLevel::Debug, LogLevel::Debug, LogLevel::Fatal, true, true, true},
      {"ALL passes ALL thresholds", LogLevel::ALL, LogLevel::ALL, LogLevel::ALL, true, true, true},
      {"fatal blocked by ALL", LogLevel::ALL, LogLevel::ALL, LogLevel::Fatal, false, false, false},
  };
  int serial = 0;
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GLog::ResetForTests();
    written.clear();
    emitted.clear();
    PlugWriter();
    ListenEmitted();
    GLog::SetConsoleLogLevel(c.console);
    GLog::SetFileLogLevel(c.file);
    // The console recorder belongs to the fixture and keeps its entries across the loop, so each
    // row counts only what it added.
    const std::size_t consoleBefore = console.Entries().size();
    // The growing number makes each text unique, so the repeat filter cannot hide a routing
    // result.
    GLog::LogFormat(c.line, nullptr, "line {0}", ++serial);
    EXPECT_EQ(console.Entries().size() - consoleBefore, c.toConsole ? 1u : 0u);
    EXPECT_EQ(written.size(), c.toFile ? 1u : 0u);
    EXPECT_EQ(emitted.size(), c.toListener ? 1u : 0u);
  }
}

// A lone "{" is a malformed format, which makes formatting visible: it throws as soon as it is
// attempted. With both thresholds at ALL nothing is thrown. With the file open the FormatError
// reaches the caller before the writer is called.
TEST_F(GLogTest, BelowBothThresholdsNothingIsFormatted) {
  GLog::SetFileLogLevel(LogLevel::ALL);
  EXPECT_NO_THROW(GLog::DebugFormat("{"));
  GLog::SetFileLogLevel(LogLevel::Debug);
  PlugWriter();
  EXPECT_THROW(GLog::DebugFormat("{"), FormatError);
  EXPECT_TRUE(written.empty());
}

// The writer gets the raw format and typed arguments, not finished text, so 3 arrives as Int and
// 2.5 as Double. The test copies out what it needs during the call and checks it afterwards.
TEST_F(GLogTest, WriterReceivesTheCallersFormatAndArguments) {
  std::string format;
  std::vector<FormatArg::Kind> kinds;
  std::int64_t first = 0;
  GLog::writeFileAction().Set(
      [&](LogLevel level, std::string_view f, std::span<const FormatArg> args) {
        EXPECT_EQ(level, LogLevel::Warning);
        format = f;
        for (const auto& arg : args) kinds.push_back(arg.GetKind());
        first = args[0].AsInt();
      });
  GLog::WarningFormat("[Net] retry {0} after {1:F1} s", 3, 2.5);
  EXPECT_EQ(format, "[Net] retry {0} after {1:F1} s");
  EXPECT_EQ(kinds, (std::vector{FormatArg::Kind::Int, FormatArg::Kind::Double}));
  EXPECT_EQ(first, 3);
}

TEST_F(GLogTest, ConsoleGetsTheEngineTypeTextAndContextWithTheInternalFlagSet) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  std::vector<bool> flagDuringHandOver;
  // Starts as true so that the false expected below can only come from the other thread.
  bool otherThreadFlag = true;
  console.onMessage = [&](engine::LogType, std::string_view) {
    flagDuringHandOver.push_back(GLog::IsInternalPrinting());
    // Joining inside the callback makes the other thread read the flag while this one is still
    // handing over, which shows that the flag is kept per thread.
    std::thread([&] { otherThreadFlag = GLog::IsInternalPrinting(); }).join();
  };
  // Serves as a recognisable address to compare. No engine::Object lives there, so it must not be
  // dereferenced.
  const auto* context = reinterpret_cast<const engine::Object*>(&flagDuringHandOver);
  GLog::ErrorFormat(context, "[Ui] missing {0}", "panel");
  ASSERT_EQ(console.Entries().size(), 1u);
  const auto entry = console.Entries()[0];
  EXPECT_EQ(entry.type, engine::LogType::Error);
  EXPECT_EQ(entry.message, "[Ui] missing panel");
  EXPECT_EQ(entry.context, context);
  EXPECT_EQ(flagDuringHandOver, std::vector<bool>{true});
  EXPECT_FALSE(otherThreadFlag);
  EXPECT_FALSE(GLog::IsInternalPrinting());
}

// An exception from the console passes through to the caller. The console comes before the file,
// so the writer never sees the line, and the internal flag is cleared even on this path.
TEST_F(GLogTest, ConsoleFailureReachesTheCallerClearsTheFlagAndSkipsTheFile) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  PlugWriter();
  console.onMessage = [](engine::LogType, std::string_view) { throw std::runtime_error("console down"); };
  EXPECT_THROW(GLog::Info("lost"), std::runtime_error);
  EXPECT_FALSE(GLog::IsInternalPrinting());
  EXPECT_TRUE(written.empty());
}

// The throwing listener is added first, so the recording one shows that the remaining listeners
// still run. Unlike a console failure, a listener's exception does not reach the caller.
TEST_F(GLogTest, ThrowingListenerDoesNotStopTheLine) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  PlugWriter();
  GLog::OnLogEmitted().Add([](LogLevel, std::string_view) { throw std::runtime_error("listener"); });
  ListenEmitted();
  EXPECT_NO_THROW(GLog::Error("still here"));
  EXPECT_EQ(console.Messages(), std::vector<std::string>{"still here"});
  EXPECT_EQ(written.size(), 1u);
  EXPECT_EQ(emitted.size(), 1u);
}

TEST_F(GLogTest, ListenersAddAndRemoveByIdentity) {
  std::vector<std::string> seen;
  // Kept in a named object so that Remove can be given the same handler that Add received.
  GLog::LogEmittedEvent::Handler listener = [&](LogLevel, std::string_view text) {
    seen.emplace_back(text);
  };
  GLog::OnLogEmitted().Add(listener);
  GLog::Info("one");
  GLog::OnLogEmitted().Remove(listener);
  GLog::Info("two");
  EXPECT_EQ(seen, std::vector<std::string>{"one"});
}

// Listeners run before the console, so "inner" is printed first. The outer text must survive the
// nested call, which formats and stores a line of its own. As a Debug line, "inner" is not emitted
// and does not call the listener again.
TEST_F(GLogTest, LineLoggedFromAListenerDoesNotDisturbTheOuterLine) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  GLog::OnLogEmitted().Add([](LogLevel, std::string_view text) {
    if (text == "outer") GLog::Debug("inner");
  });
  GLog::Info("outer");
  EXPECT_EQ(console.Messages(), (std::vector<std::string>{"inner", "outer"}));
}

// This mode closes the console even for errors and raises the file threshold to Info. A Warning is
// then refused by both, while an Exception still passes as Fatal. Raising the file threshold to
// ALL turns logging off altogether.
TEST_F(GLogTest, PerformanceTestSettings) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  GLog::SetLogPerfomTest();
  EXPECT_FALSE(GLog::IsPrintLog(LogLevel::Error));
  EXPECT_TRUE(GLog::IsFileLogAllowed(LogLevel::Info));
  EXPECT_FALSE(GLog::IsLogLevelAllowed(LogLevel::Warning));
  EXPECT_TRUE(GLog::IsLogLevelAllowed(engine::LogType::Exception));
  EXPECT_EQ(GLog::LogLevelToLua(), LogLevel::Info);
  GLog::SetFileLogLevel(LogLevel::ALL);
  EXPECT_FALSE(GLog::IsEnable());
}

// The two mappings are not inverses: Info becomes Log, and Log comes back as Debug. Values outside
// the enums are accepted too, an unknown level giving Log and an unknown type giving Info.
TEST_F(GLogTest, LevelConversions) {
  const std::pair<LogLevel, engine::LogType> toType[] = {
      {LogLevel::Debug, engine::LogType::Log},     {LogLevel::Warning, engine::LogType::Warning},
      {LogLevel::Info, engine::LogType::Log},      {LogLevel::Error, engine::LogType::Error},
      {LogLevel::Fatal, engine::LogType::Exception}, {LogLevel::ALL, engine::LogType::Log},
      {static_cast<LogLevel>(9), engine::LogType::Log},
  };
  for (const auto& [level, type] : toType) EXPECT_EQ(GLog::GetLogType(level), type) << static_cast<int>(level);

  const std::pair<int, LogLevel> toLevel[] = {
      {0, LogLevel::Error}, {1, LogLevel::Error}, {2, LogLevel::Warning},
      {3, LogLevel::Debug}, {4, LogLevel::Fatal}, {7, LogLevel::Info}, {-1, LogLevel::Info},
  };
  for (const auto& [type, level] : toLevel) {
    EXPECT_EQ(GLog::GetLogLevel(static_cast<engine::LogType>(type)), level) << type;
  }
}

// The second "kept?" would be dropped as a repeat if the reset left the remembered line in place.
TEST_F(GLogTest, ResetForgetsSettingsOutletsAndTheStoredLine) {
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  GLog::SetImmediateWriteLog(true);
  PlugWriter();
  ListenEmitted();
  GLog::Info("kept?");
  GLog::ResetForTests();
  EXPECT_TRUE(GLog::writeFileAction().Empty());
  EXPECT_TRUE(GLog::OnLogEmitted().Empty());
  EXPECT_FALSE(GLog::ImmediateWriteLog());
  GLog::SetConsoleLogLevel(LogLevel::Debug);
  GLog::Info("kept?");
  EXPECT_EQ(console.Messages(), (std::vector<std::string>{"kept?", "kept?"}));
}

// Two neighbouring lines differ in thread or line number however the threads interleave, so none
// is filtered and 4 * 200 = 800 arrive. The padding varies the text length from line to line, and
// the prefix check would notice a text overwritten by another thread. The counter is atomic
// because listeners run on the logging threads.
TEST_F(GLogTest, ConcurrentLoggersShareOneRepeatFilter) {
  std::atomic<int> listened{0};
  GLog::OnLogEmitted().Add([&](LogLevel, std::string_view text) {
    EXPECT_TRUE(text.rfind("thread ", 0) == 0);
    ++listened;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) GLog::InfoFormat("thread {0} line {1} {2}", t, i, std::string(i % 50, 'x'));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(listened.load(), 800);  // every line differs from its predecessor
}

}  // namespace
}  // namespace vg::core
