#pragma once
// Marks the node that receives what the UI leaves: the most recently enabled one is the fallback
// target of the current StandaloneFallbackInputModule. Disabling one hands the target back to the
// one enabled before it (none when it was the last). The target is applied to the module that is
// current at that moment; a module that becomes current later keeps its own until the next
// enable or disable.

#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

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

}  // namespace vg::ui
