#pragma once
// The screen: its size (pixels), dots per inch, safe area, orientation and the height of the
// soft keyboard. The platform (or a test) reports changes through the setters; readers see
// them at once. The state lives in the running Runtime.

#include <functional>

#include "engine/math/Rect.h"

namespace vg::engine {

enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static int width();
  static int height();
  // The platform (or a test) reports a new size; readers see it at once.
  static void SetResolution(int width, int height);
  static int sleepTimeout();
  static void SetSleepTimeout(int value);

  // 0 when the platform does not know.
  static float dpi();
  static void SetDpi(float dpi);
  // The part of the screen clear of notches and rounded corners, in pixels; the whole screen
  // unless the platform reported one. Clipped to the screen.
  static Rect safeArea();
  static void SetSafeArea(const Rect& area);
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation orientation);
};

// The soft keyboard's height in pixels (0 when hidden), asked of the platform's provider.
class SoftKeyboard {
 public:
  using HeightProvider = std::function<int()>;
  static int height();
  // None restores the default (always 0). A provider that throws reads as 0.
  static void SetHeightProvider(HeightProvider provider);
};

}  // namespace vg::engine
