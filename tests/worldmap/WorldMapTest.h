#pragma once
// Fixture of the world-map tests: the engine with a fake clock, the world map's script types
// registered, and the logger's lines down to Debug in the captured log.

#include "core/log/GLog.h"
#include "support/EngineTest.h"
#include "worldmap/WorldMapServices.h"

namespace vg::test {

class WorldMapTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    worldmap::RegisterWorldMapServices();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
  void TearDown() override {
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }
};

}  // namespace vg::test
