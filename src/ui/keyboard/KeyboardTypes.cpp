#include "ui/keyboard/KeyboardTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "ui/keyboard/AdaptMobileKeyboard.h"

namespace vg::ui {

void RegisterKeyboardTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  using KR::AdaptMobileKeyboard;
  types.Register<AdaptMobileKeyboard, engine::Behaviour>("AdaptMobileKeyboard")
      .Field("InputField", &AdaptMobileKeyboard::InputField)
      .Field("AdpatTransforms", &AdaptMobileKeyboard::AdpatTransforms)
      .Field("CanvasRect", &AdaptMobileKeyboard::CanvasRect)
      .Field("TweenTime", &AdaptMobileKeyboard::TweenTime)
      .Field("IsTween", &AdaptMobileKeyboard::IsTween);
}

}  // namespace vg::ui
