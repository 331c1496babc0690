/*
 * Keeps a per-runtime list of enabled fallback components in the order they were enabled, and
 * points the current input module at the node of the last one. OnEnable moves the component to the
 * end of the list; OnDisable removes it and hands the target to the new last entry. Both drop dead
 * references first, so the last entry can be used whenever the list is not empty.
 */
#include "scripting/ui/support/InputModuleFallback.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "scripting/ui/support/StandaloneFallbackInputModule.h"

namespace vg::scripting {

namespace {
InputModuleFallbackState* State(bool create) {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr) return nullptr;
  // After shutdown the extension is only looked up, not created, even when the caller asked for
  // creation.
  if (!create || runtime->IsShutDown()) return runtime->FindExtension<InputModuleFallbackState>();
  return &runtime->Extension<InputModuleFallbackState>();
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
  InputModuleFallbackState* state = State(true);
  if (state == nullptr) return;
  // Taking this component out before appending keeps it listed once: with A, B in the list,
  // enabling A again gives B, A.
  std::erase_if(state->modules, [this](const engine::Ref<InputModuleFallback>& m) { return !m || m.Get() == this; });
  state->modules.emplace_back(this);
  SetFallbackTarget(node());
}

void InputModuleFallback::OnDisable() {
  InputModuleFallbackState* state = State(false);
  if (state == nullptr) return;
  std::erase_if(state->modules, [this](const engine::Ref<InputModuleFallback>& m) { return !m || m.Get() == this; });
  // With A, B, C enabled, disabling C targets B's node, while disabling A leaves C's node the
  // target.
  SetFallbackTarget(state->modules.empty() ? nullptr : state->modules.back()->node());
}

std::vector<InputModuleFallback*> InputModuleFallback::Enabled() {
  std::vector<InputModuleFallback*> result;
  if (InputModuleFallbackState* state = State(false)) {
    for (const auto& m : state->modules) {
      if (m) result.push_back(m.Get());
    }
  }
  return result;
}

}  // namespace vg::scripting
