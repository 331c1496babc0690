#pragma once
// The soft keyboard's height on iOS: the keyboard area the engine reports, plus the settings'
// offset, while it is below the screen's height. 0 without keyboard support, for an empty area
// and for an area as tall as the screen. Main thread.

#include "platform/keyboard/IKeyboardHeightProvider.h"

namespace vg::platform {

class IOSKeyboardHeightProvider final : public IKeyboardHeightProvider {
 public:
  // `settings` must outlive the provider.
  explicit IOSKeyboardHeightProvider(const KeyboardHeightSettings& settings) : m_Settings(settings) {}
  int GetHeight() override;

 private:
  const KeyboardHeightSettings& m_Settings;
};

}  // namespace vg::platform
