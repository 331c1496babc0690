/*
 * Holds what the platform reports about the screen, soft keyboard and display, and answers queries
 * from it. Size and sleep timeout are kept in the runtime's application state, the rest in an
 * extension of the same runtime, so all of it needs a current runtime. Values that depend on the
 * screen size, such as the safe area and the display fallback, are worked out on each read and
 * follow a resize without a new report.
 */
#include "engine/app/Screen.h"

#include <algorithm>
#include <string>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {
// Screen values beyond the size, which lives with the application state.
struct ScreenState final : RuntimeExtension {
  explicit ScreenState(Runtime&) {}
  float dpi = 0;
  bool hasSafeArea = false;
  Rect safeArea;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  SoftKeyboard::HeightProvider keyboardHeight;
  bool keyboardSupported = false;
  bool keyboardVisible = false;
  Rect keyboardArea;
  bool keyboardConsumesOutsideTouches = true;
  int displayWidth = 0;
  int displayHeight = 0;
  FullScreenMode fullScreenMode = FullScreenMode::FullScreenWindow;
  int resolutionRequests = 0;
};
ScreenState& S() { return Runtime::Current().Extension<ScreenState>(); }
// The size and the sleep timeout live with the application state.
ApplicationState& A() { return Runtime::Current().App(); }
}  // namespace

int Screen::width() { return A().screenWidth; }
int Screen::height() { return A().screenHeight; }
void Screen::SetResolution(int width, int height) {
  // Negative sizes become 0, which also keeps the upper limits used by safeArea from falling below
  // its lower ones.
  A().screenWidth = std::max(0, width);
  A().screenHeight = std::max(0, height);
}
int Screen::sleepTimeout() { return A().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { A().sleepTimeout = value; }

float Screen::dpi() { return S().dpi; }
// The comparison also turns NaN into 0, the value for unknown.
void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : 0; }

// Clips the reported area against the current size. On a screen 1000 wide, an area from 900 to
// 1200 comes back as 900 to 1000.
Rect Screen::safeArea() {
  const Rect full(0, 0, static_cast<float>(width()), static_cast<float>(height()));
  if (!S().hasSafeArea) return full;
  const Rect& area = S().safeArea;
  const float xMin = std::clamp(area.xMin(), 0.0f, full.width);
  const float yMin = std::clamp(area.yMin(), 0.0f, full.height);
  // Using xMin as the lower limit keeps the width from going negative: an area lying wholly past
  // the right edge, from 1100 to 1200 on a width of 1000, becomes 1000 to 1000.
  const float xMax = std::clamp(area.xMax(), xMin, full.width);
  const float yMax = std::clamp(area.yMax(), yMin, full.height);
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void Screen::SetSafeArea(const Rect& area) {
  // Stored as reported, without clipping, so a screen that grows later can show more of it.
  S().safeArea = area;
  S().hasSafeArea = true;
}

void Screen::SetResolution(int width, int height, FullScreenMode mode) {
  // A refused request returns before anything changes: size, mode and request count all stay as
  // they were.
  if (width <= 0 || height <= 0) {
    Debug::LogWarning("Screen.SetResolution: invalid size " + std::to_string(width) + "x" +
                      std::to_string(height));
    return;
  }
  // Two arguments select the platform's overload, which sets the size without counting a request.
  SetResolution(width, height);
  S().fullScreenMode = mode;
  ++S().resolutionRequests;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  SetResolution(width, height,
                fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

FullScreenMode Screen::fullScreenMode() { return S().fullScreenMode; }
int Screen::resolutionRequestCount() { return S().resolutionRequests; }
// The refresh rate is a fixed 60; only the size follows the screen.
Resolution Screen::currentResolution() { return Resolution{width(), height(), 60}; }

ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { S().orientation = orientation; }

int SoftKeyboard::height() {
  const auto& provider = S().keyboardHeight;
  if (!provider) return 0;
  // Stays 0 if the provider throws inside the guarded call; a negative answer is raised to 0
  // below.
  int value = 0;
  GuardedCall(nullptr, [&] { value = provider(); });
  return std::max(0, value);
}

void SoftKeyboard::SetHeightProvider(HeightProvider provider) { S().keyboardHeight = std::move(provider); }

bool SoftKeyboard::isSupported() { return S().keyboardSupported; }
void SoftKeyboard::SetSupported(bool supported) { S().keyboardSupported = supported; }
bool SoftKeyboard::visible() { return S().keyboardVisible; }
void SoftKeyboard::SetVisible(bool visible) { S().keyboardVisible = visible; }
Rect SoftKeyboard::area() { return S().keyboardArea; }
void SoftKeyboard::SetArea(const Rect& area) { S().keyboardArea = area; }
bool SoftKeyboard::consumesOutsideTouches() { return S().keyboardConsumesOutsideTouches; }
void SoftKeyboard::SetConsumesOutsideTouches(bool consumes) { S().keyboardConsumesOutsideTouches = consumes; }

// Each axis falls back to the screen's current size while no native size is stored.
int Display::systemWidth() { return S().displayWidth > 0 ? S().displayWidth : Screen::width(); }
int Display::systemHeight() { return S().displayHeight > 0 ? S().displayHeight : Screen::height(); }
void Display::SetSystemSize(int width, int height) {
  // Both sizes must be positive or both are dropped, so a report of 1920 by 0 never mixes a native
  // width with a screen height.
  const bool valid = width > 0 && height > 0;
  S().displayWidth = valid ? width : 0;
  S().displayHeight = valid ? height : 0;
}

}  // namespace vg::engine
