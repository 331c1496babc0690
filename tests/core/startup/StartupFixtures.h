#pragma once
// Start-up assets and systems for driving the root object in tests. Each records what happens to
// it in a shared trace ("A.OnStart", "P.end", ...).

#include <string>
#include <vector>

#include "core/startup/GameManager.h"
#include "core/startup/SystemStartup.h"
#include "support/EngineTest.h"

namespace vg::test {

std::vector<std::string>& Trace();

enum class SystemMode : int { Normal = 0, NoSystem = 1, ThrowOnCreate = 2, ThrowOnStart = 3, ThrowOnUpdate = 4 };
enum class ProcedureMode : int { Normal = 0, Throw = 1, NoRoutine = 2 };

class TraceSystem : public core::SystemBase {
 public:
  std::string label;
  SystemMode mode = SystemMode::Normal;

  void OnCreate() override { Record("OnCreate"); }
  void OnEnabled() override { Record("OnEnabled"); }
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override { Record("OnLateUpdate"); }
  void OnFixedUpdate() override {}
  void OnReset() override { Record("OnReset"); }
  void OnFocus(bool focus) override { Record(focus ? "OnFocus(true)" : "OnFocus(false)"); }
  void OnPause(bool pause) override { Record(pause ? "OnPause(true)" : "OnPause(false)"); }
  void OnQuit() override { Record("OnQuit"); }
  void OnDisabled() override { Record("OnDisabled"); }
  void OnDestroyed() override { Record("OnDestroyed"); }
  void Record(const std::string& what) { Trace().push_back(label + "." + what); }
};

class TraceStartup : public core::SystemStartup {
 public:
  std::string m_Label;
  int m_Mode = 0;
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

class DebugOnlyStartup : public TraceStartup {};
class DebugOnlyChildStartup : public DebugOnlyStartup {};

class TraceProcedure : public core::ProcedureBase {
 public:
  std::string m_Label;
  int m_Mode = 0;
  int m_Frames = 1;
  engine::Routine Execute(core::GameManager& manager) override;
};

// Registers the types above (idempotent).
void RegisterStartupFixtureTypes();

class StartupTest : public EngineTest {
 protected:
  void SetUp() override;

  void WriteSettings(const std::string& extraFields = "");
  void WriteStartup(const std::string& label, int order, core::GameState state,
                    SystemMode mode = SystemMode::Normal, const std::string& type = "TraceStartup");
  void WriteProcedure(const std::string& label, int order, int frames,
                      ProcedureMode mode = ProcedureMode::Normal);
  void WriteGameConfigFile(const std::string& json);
  // Creates the root object (its creation hook runs the first visit of the Awake pass).
  core::GameManager* Boot(core::GameConfig config = {});
  // Steps frames until the root reports the end of start-up (at most `limit` frames).
  int RunUntilGameReady(int limit = 50);
};

}  // namespace vg::test
