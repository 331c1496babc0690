#pragma once
// The soft keyboard's height on Android: the keyboard area the engine reports when it has one,
// otherwise the part of the display below the window's visible frame (the current activity's
// decor view, through the Java interop), plus the settings' offset. Every failure reads as 0
// (logged only with the diagnostics on). The Java objects taken are released when the call ends.
// Main thread.

#include "platform/keyboard/IKeyboardHeightProvider.h"

namespace vg::platform {

class IJavaObject;

class AndroidKeyboardHeightProvider final : public IKeyboardHeightProvider {
 public:
  // `settings` must outlive the provider.
  explicit AndroidKeyboardHeightProvider(const KeyboardHeightSettings& settings) : m_Settings(settings) {}
  int GetHeight() override;

  // Diagnostics of the report: the dimension of "status_bar_height" / "navigation_bar_height"
  // (0 when missing or on a failure, which is warned), whether the window is full screen and
  // the decor view's system UI flags (0 on a failure).
  static int GetStatusBarHeight();
  static int GetNavigationBarHeight();
  static bool IsFullScreenMode();
  static int GetSystemUiVisibility();

 private:
  int VisibleFrameHeight();
  const KeyboardHeightSettings& m_Settings;
};

}  // namespace vg::platform
