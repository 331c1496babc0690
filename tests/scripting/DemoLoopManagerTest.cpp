// The demo's frame loop script: it counts every update for whoever looks and prints a summary
// every two seconds of game time, not a line per frame.
#include <fstream>
#include <sstream>
#include <string>

#include "ScriptingTest.h"
#include "engine/loop/Time.h"

namespace vg::test {
namespace {

class DemoLoopManagerTest : public ScriptingTest {};

TEST_F(DemoLoopManagerTest, UpdatesAreCountedAndSummarisedEveryTwoSeconds) {
  std::ifstream in(std::string(VG_TEST_CONTENT_DIR) + "/scripts/LoopManager.lua");
  std::ostringstream source;
  source << in.rdbuf();
  ASSERT_FALSE(source.str().empty());
  WriteScript("LoopManager", source.str());
  WriteScript("main", "LoopManager = require 'LoopManager'");
  StartSystem();
  for (int frame = 0; frame < 40; ++frame) {  // 5 s
    Step(0.125);
    system->OnUpdate();
  }
  EXPECT_EQ(Eval(*system->luaEnv(), "LoopManager.updates"), "40");
  EXPECT_EQ(Eval(*system->luaEnv(), "LoopManager.lastFrame"), std::to_string(engine::Time::frameCount()));
  EXPECT_EQ(logs->Count("[LoopManager] "), 2);
  EXPECT_EQ(logs->Count("[LoopManager] 17 frames run, game time 2.1 s"), 1);
  EXPECT_EQ(logs->Count("[LoopManager] 33 frames run, game time 4.1 s"), 1);
}

}  // namespace
}  // namespace vg::test
