#pragma once
// A log system started on a test's data folder, with the fake clock, a fake crash-report SDK
// and plenty of (pretended) free storage.

#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "core/log/LogStartup.h"
#include "core/log/LogSystem.h"
#include "core/util/StorageUtility.h"
#include "platform/sdk/CrashlyticsHelper.h"
#include "platform/sdk/FakeCrashReportSdk.h"
#include "platform/sdk/SdkHelper.h"
#include "support/EngineTest.h"

namespace vg::test {

class LogSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::CrashlyticsHelper::ResetForTests();
    core::LogSystem::CrashlyticsBudget().Reset();
    FreeStorage(1LL << 32);
    clock.SetLocalOffsetSeconds(8 * 3600);
  }
  void TearDown() override {
    if (system) engine::Object::DestroyImmediate(system.Get());
    if (startup) engine::Object::DestroyImmediate(startup.Get());
    core::StorageUtility::SetFileSystemStatsReader(nullptr);
    platform::CrashlyticsHelper::ResetForTests();
    EngineTest::TearDown();
  }

  static void FreeStorage(std::int64_t bytes) {
    core::StorageUtility::SetFileSystemStatsReader([bytes](const std::string&) {
      return core::StorageUtility::FileSystemStats{bytes / 4096, 4096};
    });
  }

  // Creates the system as its start-up does, sets the thresholds and starts it.
  core::LogSystem& Start(core::LogLevel console, core::LogLevel file) {
    startup = engine::Object::Create<core::LogStartup>();
    system = engine::Object::Create<core::LogSystem>();
    system->Init(*startup);
    core::GLog::SetConsoleLogLevel(console);
    core::GLog::SetFileLogLevel(file);
    system->OnStart();
    return *system;
  }

  // Stops the writer (as quitting does) and answers the file's lines.
  std::vector<std::string> StopAndReadLines() {
    system->OnQuit();
    std::vector<std::string> lines;
    std::string text;
    try {
      text = ReadFile(system->currentLogPath());
    } catch (...) {
      return lines;
    }
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  static std::string ReadFile(const std::string& path);

  platform::FakeCrashReportSdk sdk;
  engine::Ref<core::LogStartup> startup;
  engine::Ref<core::LogSystem> system;
};

}  // namespace vg::test
