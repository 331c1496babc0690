#pragma once
// Base fixture for tests that need the engine: a fake clock, fresh data and content folders, a
// fresh runtime, captured engine log lines, and the process-wide state reset around each test.
//
//   TEST_F(MyTest, Case) { Step(); Step(0.5); Frames(3); }

#include <gtest/gtest.h>

#include <memory>

#include "engine/loop/Runtime.h"
#include "engine/time/Clock.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace vg::test {

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30.0;

  void SetUp() override;
  void TearDown() override;

  // Advances the clock by dt, then runs one frame.
  void Step(double dt = kFrame);
  void Frames(int count, double dt = kFrame);
  // Writes resources/<path>.json in the test's content folder.
  void WriteResource(const std::string& path, const std::string& json);

  engine::Runtime& runtime() { return *m_Runtime; }
  // Ends the runtime early (quit hooks and destruction) to observe teardown.
  void ShutDownRuntime();

  engine::FakeClock clock;
  TempDir data;
  TempDir content;
  std::unique_ptr<LogCapture> logs;

 private:
  std::unique_ptr<engine::ScopedClock> m_ScopedClock;
  std::unique_ptr<engine::Runtime> m_Runtime;
};

}  // namespace vg::test
