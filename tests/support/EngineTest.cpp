#include "support/EngineTest.h"

#include "core/CoreTypes.h"
#include "engine/log/ProcessReset.h"
#include "engine/storage/DataFolders.h"
#include "scripting/ScriptingTypes.h"

namespace vg::test {

namespace {
// The areas' registrations also register their process-wide resets, so they come first.
void ResetProcessState() {
  core::RegisterCoreTypes();
  scripting::RegisterScriptingTypes();
  engine::ResetProcessState();
}
}  // namespace

void EngineTest::SetUp() {
  m_ScopedClock = std::make_unique<engine::ScopedClock>(clock);
  logs = std::make_unique<LogCapture>();
  engine::DataFolders::SetContentPath(content.path());
  engine::DataFolders::SetPersistentDataPath(data.Join("persistent"));
  engine::DataFolders::SetTemporaryCachePath(data.Join("cache"));
  ResetProcessState();
  core::RegisterCoreTypes();
  scripting::RegisterScriptingTypes();
  m_Runtime = std::make_unique<engine::Runtime>();
}

void EngineTest::TearDown() {
  m_Runtime.reset();
  ResetProcessState();
  logs.reset();
  m_ScopedClock.reset();
}

void EngineTest::Step(double dt) {
  clock.Advance(dt);
  m_Runtime->RunFrame();
}

void EngineTest::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) Step(dt);
}

void EngineTest::WriteResource(const std::string& path, const std::string& json) {
  content.Write("resources/" + path + ".json", json);
}

void EngineTest::ShutDownRuntime() { m_Runtime->Shutdown(); }

}  // namespace vg::test

// ThreadSanitizer cannot see glibc's internal lock around the time-zone state, which libzip
// reaches (through mktime) from every thread that unpacks an archive; that report is not ours.
// Debian's cpp-httplib, which serves the loopback test servers, is a prebuilt library without
// ThreadSanitizer's instrumentation, so its own worker threads' hand-offs look like races.
extern "C" const char* __tsan_default_suppressions() {
  return "race:tzset_internal\n"
         "race:libcpp-httplib.so\n";
}
