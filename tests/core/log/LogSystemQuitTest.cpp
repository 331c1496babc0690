// The log file holds the whole quit phase: lines of quit hooks that run after the log system's
// own are written before the file is closed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/log/LogSystemTestFixture.h"
#include "engine/loop/Application.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

using core::GLog;
using core::LogLevel;

// Quits the log system first, as the root does with its systems, and logs afterwards, as the
// script system and the memory monitor do.
class QuitAfterTheLogSystem : public engine::Behaviour {
 public:
  core::LogSystem* logSystem = nullptr;

 protected:
  void OnApplicationQuit() override {
    logSystem->OnQuit();
    GLog::Info("a later system's quit line");
  }
};

TEST_F(LogSystemTest, QuitHooksAfterTheLogSystemStillReachTheFileWhichIsThenClosed) {
  Start(LogLevel::ALL, LogLevel::Debug);
  const std::string path = system->currentLogPath();
  GLog::Info("before quitting");
  engine::Scenode::Create("Quitter")->AddComponent<QuitAfterTheLogSystem>()->logSystem = system.Get();
  const auto lastHook = engine::DelegateKey::Custom(0x4c617374, 1);
  engine::Application::quitting().Add(
      engine::Event<>::Handler::WithKey([] { GLog::Info("the last quit hook"); }, lastHook));
  ShutDownRuntime();
  engine::Application::quitting().Remove(engine::Event<>::Handler::WithKey([] {}, lastHook));
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> messages;
  for (std::string line; std::getline(in, line);) messages.push_back(line.substr(line.find(']', 7) + 1));
  EXPECT_EQ(messages, (std::vector<std::string>{"before quitting", "a later system's quit line", "the last quit hook"}));
}

}  // namespace
}  // namespace vg::test
