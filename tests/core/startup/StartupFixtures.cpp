/*
 * Turns short test descriptions into start-up assets and records what the root does with them. The
 * Write functions store labels, orders and modes as JSON resources; the registered types let the
 * engine rebuild them as start-ups and procedures, whose m_Mode selects normal behaviour or a
 * particular failure. Their systems and routines append to the one list behind Trace. SetUp
 * registers the types and clears that list, then a test writes its assets, and only afterwards
 * calls Boot, since the root makes its first visit there.
 */
#include "StartupFixtures.h"

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::test {

// The list lives as long as the process, so entries would carry over from test to test if SetUp
// did not clear it. It has no lock and must be used from one thread.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

void TraceSystem::OnStart() {
  Record("OnStart");
  // Thrown after recording, so the trace shows that the hook was reached.
  if (mode == SystemMode::ThrowOnStart) throw std::runtime_error("start failed");
}

void TraceSystem::OnUpdate() {
  Record("OnUpdate");
  if (mode == SystemMode::ThrowOnUpdate) throw std::runtime_error("update failed");
}

engine::Ref<core::SystemBase> TraceStartup::CreateSystem(core::GameManager&) {
  auto mode = static_cast<SystemMode>(m_Mode);
  if (mode == SystemMode::NoSystem) return nullptr;
  if (mode == SystemMode::ThrowOnCreate) throw std::runtime_error("boom");
  // The system learns its settings before its hooks run, as a start-up hands them over.
  auto system = std::make_shared<TraceSystem>();
  system->label = m_Label;
  system->mode = mode;
  // The pointer is taken before the move empties system, and the Ref is built only once the
  // registry holds the object.
  TraceSystem* raw = system.get();
  engine::ObjectRegistry::Current().Adopt(std::move(system));
  return engine::Ref<core::SystemBase>(raw);
}

engine::Routine TraceProcedure::Execute(core::GameManager&) {
  Trace().push_back(m_Label + ".execute");
  auto mode = static_cast<ProcedureMode>(m_Mode);
  if (mode == ProcedureMode::NoRoutine) return {};
  // The lambda has no captures and gets its values as parameters, which are copied into the
  // coroutine. The lambda object itself is gone once this statement ends, so captures would dangle
  // at the first resume.
  return [](std::string label, int frames, ProcedureMode mode) -> engine::Routine {
    Trace().push_back(label + ".begin");
    if (mode == ProcedureMode::Throw) throw std::runtime_error(label + " failed");
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    Trace().push_back(label + ".end");
  }(m_Label, m_Frames, mode);
}

void RegisterStartupFixtureTypes() {
  auto& types = engine::TypeRegistry::Instance();
  types.Register<TraceStartup, core::SystemStartup>("TraceStartup")
      .Field("m_Label", &TraceStartup::m_Label)
      .Field("m_Mode", &TraceStartup::m_Mode);
  types.Register<DebugOnlyStartup, TraceStartup>("DebugOnlyStartup")
      .Attribute(core::StartupAttribute{0, true});
  types.Register<DebugOnlyChildStartup, DebugOnlyStartup>("DebugOnlyChildStartup");
  types.Register<TraceProcedure, core::ProcedureBase>("TraceProcedure")
      .Field("m_Label", &TraceProcedure::m_Label)
      .Field("m_Mode", &TraceProcedure::m_Mode)
      .Field("m_Frames", &TraceProcedure::m_Frames);
}

void StartupTest::SetUp() {
  EngineTest::SetUp();
  RegisterStartupFixtureTypes();
  Trace().clear();
  WriteSettings();
}

// extraFields is a list of JSON members without a leading comma. A later call writes the same
// resource as SetUp did.
void StartupTest::WriteSettings(const std::string& extraFields) {
  WriteResource("Settings/SystemSettings",
                "{\"type\": \"SystemSettings\", \"m_TargetFrameRate\": 30" +
                    (extraFields.empty() ? "" : ", " + extraFields) + "}");
}

// The label is also the resource name, so it must be unique within a test, and it is pasted
// unescaped into the JSON.
void StartupTest::WriteStartup(const std::string& label, int order, core::GameState state,
                               SystemMode mode, const std::string& type) {
  WriteResource("Settings/Startups/" + label,
                "{\"type\": \"" + type + "\", \"m_Order\": " + std::to_string(order) +
                    ", \"m_WakeupState\": " + std::to_string(static_cast<int>(state)) +
                    ", \"m_Label\": \"" + label + "\", \"m_Mode\": " +
                    std::to_string(static_cast<int>(mode)) + "}");
}

void StartupTest::WriteProcedure(const std::string& label, int order, int frames,
                                 ProcedureMode mode) {
  WriteResource("Settings/Procedures/" + label,
                "{\"type\": \"TraceProcedure\", \"m_Order\": " + std::to_string(order) +
                    ", \"m_Label\": \"" + label + "\", \"m_Frames\": " + std::to_string(frames) +
                    ", \"m_Mode\": " + std::to_string(static_cast<int>(mode)) + "}");
}

void StartupTest::WriteGameConfigFile(const std::string& json) {
  data.Write("persistent/GameConfig.json", json);
}

core::GameManager* StartupTest::Boot(core::GameConfig config) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("GameManager");
  return node->AddComponent<core::GameManager>("Settings", config);
}

// Returns the number of frames stepped, which equals limit if the root never became ready. A
// missing root counts as not ready.
int StartupTest::RunUntilGameReady(int limit) {
  int frames = 0;
  while (frames < limit && !(core::GameManager::Instance() && core::GameManager::Instance()->IsGameReady())) {
    Step();
    ++frames;
  }
  return frames;
}

}  // namespace vg::test
