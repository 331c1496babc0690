/*
 * Keeps the enabled fallback markers in a list that belongs to the runtime, and points the input
 * module at the node of the newest one. Enabling appends and disabling removes, so the last entry
 * is the one in force.
 */
#include "ui/input/InputModuleFallback.h"

#include <algorithm>

#include "engine/loop/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "ui/input/StandaloneFallbackInputModule.h"

namespace vg::ui {

namespace {
void Forget(std::vector<engine::Ref<InputModuleFallback>>& modules, const InputModuleFallback* module) {
  std::erase_if(modules, [module](const engine::Ref<InputModuleFallback>& m) { return !m || m.Get() == module; });
}
}  // namespace

void InputModuleFallback::SetFallbackTarget(engine::Scenode* target) {
  engine::EventSystem* system = engine::EventSystem::current();
  if (system == nullptr) return;
  if (auto* module = dynamic_cast<StandaloneFallbackInputModule*>(system->currentInputModule())) {
    module->SetFallbackTarget(target);
  }
}

void InputModuleFallback::OnEnable() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return;
  auto& modules = FallbackInputState::Current().s_Modules;
  // Removing first keeps the list free of duplicates and moves a marker enabled again to the end.
  // Dead references are dropped on the way.
  Forget(modules, this);
  modules.emplace_back(this);
  SetFallbackTarget(node());
}

// Uses Find, so that disabling does not create the state anew when there is none.
void InputModuleFallback::OnDisable() {
  FallbackInputState* state = FallbackInputState::Find();
  if (state == nullptr) return;
  Forget(state->s_Modules, this);
  SetFallbackTarget(state->s_Modules.empty() ? nullptr : state->s_Modules.back()->node());
}

std::vector<InputModuleFallback*> InputModuleFallback::Enabled() {
  std::vector<InputModuleFallback*> result;
  if (FallbackInputState* state = FallbackInputState::Find()) {
    for (const auto& m : state->s_Modules) {
      if (m) result.push_back(m.Get());
    }
  }
  return result;
}

}  // namespace vg::ui
