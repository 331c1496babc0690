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

enum class FullScreenMode : int { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static int width();
  static int height();
  // The platform (or a test) reports a new size; readers see it at once.
  static void SetResolution(int width, int height);
  // The game asks for a render resolution (sizes of 0 or less are refused with a warning); the
  // screen's size follows at once. Each accepted request is counted.
  static void SetResolution(int width, int height, FullScreenMode mode);
  static void SetResolution(int width, int height, bool fullScreen);
  static FullScreenMode fullScreenMode();
  static int resolutionRequestCount();
  // The display's current mode.
  static Resolution currentResolution();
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

// The soft keyboard as the platform reports it: whether the device has one, whether it is shown,
// the screen area it covers (pixels, empty when hidden or unknown) and, on Android, whether
// touches outside it are consumed by the keyboard instead of reaching the app. The platform (or a
// test) reports through the setters. height() is asked of the installed provider.
class SoftKeyboard {
 public:
  using HeightProvider = std::function<int()>;
  // The keyboard's height in pixels (0 when hidden), asked of the platform's provider.
  static int height();
  // None restores the default (always 0). A provider that throws reads as 0.
  static void SetHeightProvider(HeightProvider provider);

  static bool isSupported();
  static void SetSupported(bool supported);
  static bool visible();
  static void SetVisible(bool visible);
  static Rect area();
  static void SetArea(const Rect& area);
  // Android only; true until the app switches it off.
  static bool consumesOutsideTouches();
  static void SetConsumesOutsideTouches(bool consumes);
};

// The main display's native size in pixels, which the render resolution (Screen) may be smaller
// than. Without a report from the platform it is the screen's size.
class Display {
 public:
  static int systemWidth();
  static int systemHeight();
  // Sizes of 0 or less forget the report.
  static void SetSystemSize(int width, int height);
};

}  // namespace vg::engine
