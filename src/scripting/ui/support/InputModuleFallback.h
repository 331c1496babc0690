#pragma once
// Marks the node that receives what the UI leaves: while enabled, the most recently enabled
// one is the fallback target of the current StandaloneFallbackInputModule. Disabling one hands
// the target back to the one enabled before it (none when it was the last).

#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::scripting {

class InputModuleFallback final : public engine::UIBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // Sets the fallback target of the current event system's input module, when that is a
  // StandaloneFallbackInputModule; otherwise nothing.
  static void SetFallbackTarget(engine::Scenode* target);
  // The enabled ones of the current runtime, oldest first.
  static std::vector<InputModuleFallback*> Enabled();
};

// Per-runtime list of the enabled InputModuleFallback components.
class InputModuleFallbackState final : public engine::RuntimeExtension {
 public:
  explicit InputModuleFallbackState(engine::Runtime&) {}
  std::vector<engine::Ref<InputModuleFallback>> modules;
};

}  // namespace vg::scripting
