#pragma once
// The soft keyboard's height as a platform measures it, in device pixels. The UI's keyboard
// height manager owns one provider per runtime, chosen by platform, and the settings the
// providers read (the diagnostic switch and the offset added to a measured height).

#include <functional>

namespace vg::platform {

struct KeyboardHeightSettings {
  // Diagnostic log lines of the measurement.
  bool debugLog = false;
  // Added to every positive height the Android visible-frame path and the iOS provider compute.
  int offset = 0;
  // Whether the device's performance level is Low (such a device renders below the display's
  // native size); for the diagnostics. Unset reads as false.
  std::function<bool()> isLowPerformance;
};

class IKeyboardHeightProvider {
 public:
  virtual ~IKeyboardHeightProvider() = default;
  // 0 when no keyboard is shown or the height cannot be determined.
  virtual int GetHeight() = 0;
};

// Platforms without a soft keyboard.
class DefaultKeyboardHeightProvider final : public IKeyboardHeightProvider {
 public:
  int GetHeight() override { return 0; }
};

}  // namespace vg::platform
