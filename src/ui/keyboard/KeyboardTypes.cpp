/*
 * Makes the chat keyboard component known to the type registry by name, together with the settings
 * that templates may fill in, and hooks the height manager's state into the process reset.
 */
#include "ui/keyboard/KeyboardTypes.h"

#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "ui/keyboard/AdaptMobileKeyboard.h"
#include "ui/keyboard/KeyboardHeightManager.h"

namespace vg::ui {

void RegisterKeyboardTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  using KR::AdaptMobileKeyboard;
  engine::RegisterProcessReset("KeyboardHeightManager", &KR::KeyboardHeightManager::ClearStateWithoutRuntime);
  // The field strings must match the names used in template data, including the spelling
  // AdpatTransforms; runtime state such as m_tween is not registered.
  types.Register<AdaptMobileKeyboard, engine::Behaviour>("AdaptMobileKeyboard")
      .Field("InputField", &AdaptMobileKeyboard::InputField)
      .Field("AdpatTransforms", &AdaptMobileKeyboard::AdpatTransforms)
      .Field("CanvasRect", &AdaptMobileKeyboard::CanvasRect)
      .Field("TweenTime", &AdaptMobileKeyboard::TweenTime)
      .Field("IsTween", &AdaptMobileKeyboard::IsTween);
}

}  // namespace vg::ui
