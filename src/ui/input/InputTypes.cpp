/*
 * Makes the input module, the fallback marker and the tappable scroll view known by name, each
 * with its engine base class and without any fields.
 */
#include "ui/input/InputTypes.h"

#include "engine/object/TypeRegistry.h"
#include "ui/input/InputModuleFallback.h"
#include "ui/input/JobComponent.h"
#include "ui/input/StandaloneFallbackInputModule.h"

namespace vg::ui {

void RegisterInputTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<StandaloneFallbackInputModule, engine::StandaloneInputModule>("StandaloneFallbackInputModule");
  types.Register<InputModuleFallback, engine::UIBehaviour>("InputModuleFallback");
  types.Register<JobComponent, engine::ScrollRect>("JobComponent");
}

}  // namespace vg::ui
