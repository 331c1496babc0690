#pragma once
// A behaviour that writes every lifecycle hook it receives into a shared trace, so tests can
// compare what happened, in order, frame by frame.
//
//   Trace trace;
//   node->AddComponent<TraceBehaviour>(&trace, "A");   // trace: "A.Awake", "A.OnEnable"
//   trace.onHook = [](TraceBehaviour& self, std::string_view hook) { ... };  // act inside a hook

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace vg::test {

class TraceBehaviour;

struct Trace {
  std::vector<std::string> lines;
  // Runs after a hook has been recorded (set it before adding the behaviour to act in Awake).
  std::function<void(TraceBehaviour& self, std::string_view hook)> onHook;

  // The lines recorded since the last call.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class TraceBehaviour : public engine::Behaviour {
 public:
  explicit TraceBehaviour(Trace* trace, std::string label = {})
      : m_Trace(trace), m_Label(std::move(label)) {}

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnGUI() override { Record("OnGUI"); }
  void OnApplicationFocus(bool hasFocus) override {
    Record(hasFocus ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)");
  }
  void OnApplicationPause(bool paused) override {
    Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
  }
  void OnApplicationQuit() override { Record("OnApplicationQuit"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

  // Writes a line of the test's own (a routine step, say) in this behaviour's voice.
  void Record(std::string_view what) {
    if (m_Trace == nullptr) return;
    m_Trace->lines.push_back(m_Label.empty() ? std::string(what)
                                             : m_Label + "." + std::string(what));
    if (m_Trace->onHook) m_Trace->onHook(*this, what);
  }

  const std::string& label() const { return m_Label; }

 private:
  Trace* m_Trace;
  std::string m_Label;
};

}  // namespace vg::test
