/*
 * Measures the soft keyboard on Android through Java calls on the current activity. GetHeight
 * prefers the keyboard area the engine reports and otherwise uses VisibleFrameHeight, which
 * compares the display height with the bottom of the window's visible frame. The bar heights,
 * visibility flags and full-screen state also feed its debug report. Standard exceptions from the
 * Java calls are caught in the getters, which then return 0 or false, so 0 can mean either no
 * keyboard or a failed query.
 */
#include "platform/android/AndroidKeyboardHeightProvider.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/app/Screen.h"
#include "engine/log/Logger.h"
#include "platform/android/JavaInterop.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::platform {
namespace {

// These equal the SYSTEM_UI_FLAG constants of Android's View class and are tested against the raw
// value from Java, so they must keep those values.
constexpr int kSystemUiFlagHideNavigation = 0x2;
constexpr int kSystemUiFlagFullscreen = 0x4;
constexpr int kSystemUiFlagImmersive = 0x800;
constexpr int kSystemUiFlagImmersiveSticky = 0x1000;

// Returns null when there is no activity or window. It catches nothing itself, so callers need
// their own try block.
std::shared_ptr<IJavaObject> DecorView() {
  std::shared_ptr<IJavaObject> activity = SdkHelper::CurrentActivity();
  if (!activity) return nullptr;
  std::shared_ptr<IJavaObject> window = JavaObject(activity->CallMethod("getWindow", {}), "getWindow");
  if (!window) return nullptr;
  return JavaObject(window->CallMethod("getDecorView", {}), "getDecorView");
}

// Looks up one of the platform's own dimension resources by name and returns its size in pixels.
// The failure text is the prefix of the logged warning.
int AndroidDimension(const char* name, const char* failure) {
  try {
    std::shared_ptr<IJavaObject> activity = SdkHelper::CurrentActivity();
    if (!activity) return 0;
    std::shared_ptr<IJavaObject> resources = JavaObject(activity->CallMethod("getResources", {}), "getResources");
    if (!resources) return 0;
    const int id = JavaInt(resources->CallMethod("getIdentifier", {std::string(name), std::string("dimen"), std::string("android")}),
                           "getIdentifier");
    // getIdentifier returns 0 for an unknown name, and asking for the size of that id would throw
    // in Java.
    return id > 0 ? JavaInt(resources->CallMethod("getDimensionPixelSize", {id}), "getDimensionPixelSize") : 0;
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string(failure) + e.what());
    return 0;
  }
}

}  // namespace

int AndroidKeyboardHeightProvider::GetStatusBarHeight() {
  return AndroidDimension("status_bar_height", "[SdkHelper] GetStatusBarHeight failed: ");
}

int AndroidKeyboardHeightProvider::GetNavigationBarHeight() {
  return AndroidDimension("navigation_bar_height", "[SdkHelper] GetNavigationBarHeight failed: ");
}

bool AndroidKeyboardHeightProvider::IsFullScreenMode() {
  try {
    std::shared_ptr<IJavaObject> decor = DecorView();
    if (!decor) return false;
    const int flags = JavaInt(decor->CallMethod("getSystemUiVisibility", {}), "getSystemUiVisibility");
    // Hidden navigation is enough alone, while the fullscreen flag counts only together with an
    // immersive one: 0x2 and 0x1004 give true, 0x4 alone gives false.
    return (flags & kSystemUiFlagHideNavigation) != 0 ||
           ((flags & kSystemUiFlagFullscreen) != 0 && (flags & (kSystemUiFlagImmersive | kSystemUiFlagImmersiveSticky)) != 0);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("[SdkHelper] IsFullScreenMode check failed: ") + e.what());
    return false;
  }
}

int AndroidKeyboardHeightProvider::GetSystemUiVisibility() {
  try {
    std::shared_ptr<IJavaObject> decor = DecorView();
    // 0 is also the value when no flag is set, so callers cannot tell that from a missing view.
    return decor ? JavaInt(decor->CallMethod("getSystemUiVisibility", {}), "getSystemUiVisibility") : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int AndroidKeyboardHeightProvider::GetHeight() {
  try {
    const int area = static_cast<int>(engine::SoftKeyboard::area().height);
    if (area > 0) {
      if (m_Settings.debugLog) engine::Debug::Log(fmt::format("[Keyboard] Android: keyboard area height={}", area));
      // The engine's value is returned as it is; the configured offset applies only to the
      // fallback.
      return area;
    }
    return VisibleFrameHeight();
  } catch (const std::exception& e) {
    if (m_Settings.debugLog) engine::Debug::LogError(std::string("[Keyboard] GetKeyboardHeight异常: ") + JavaFailureReport(e));
    return 0;
  }
}

int AndroidKeyboardHeightProvider::VisibleFrameHeight() {
  std::shared_ptr<IJavaObject> decor = DecorView();
  if (!decor) return 0;
  std::shared_ptr<IJavaObject> rect = JavaClasses::Require("android.graphics.Rect")->NewObject({});
  // Java fills the passed Rect in place, so its fields mean something only after this call.
  decor->CallMethod("getWindowVisibleDisplayFrame", {rect});
  const int top = JavaInt(rect->GetField("top"), "Rect.top");
  const int bottom = JavaInt(rect->GetField("bottom"), "Rect.bottom");
  const int referenceHeight = engine::Display::systemHeight();
  // A frame that reaches to or past the display's bottom gives 0 instead of a negative height.
  const int height = std::max(0, referenceHeight - bottom);
  const int offset = m_Settings.offset;
  if (m_Settings.debugLog) {
    // The callback may be unset, so it is tested before the call.
    const bool low = m_Settings.isLowPerformance && m_Settings.isLowPerformance();
    std::string report = "[Keyboard] ===== 键盘高度计算详情 =====\n";
    report += fmt::format("  Screen: height={}, width={}\n", engine::Screen::height(), engine::Screen::width());
    report += fmt::format("  Display native: height={}, width={}\n", engine::Display::systemHeight(),
                          engine::Display::systemWidth());
    report += fmt::format("  LowDevice: {}, lowDeviceScreenHeight={}\n", low, engine::Display::systemHeight());
    report += fmt::format("  DecorView: height={}, width={}\n", JavaInt(decor->CallMethod("getHeight", {}), "getHeight"),
                          JavaInt(decor->CallMethod("getWidth", {}), "getWidth"));
    report += fmt::format("  VisibleFrame: top={}, bottom={}, height={}\n", top, bottom, bottom - top);
    report += fmt::format("  StatusBar={}, NavigationBar={}\n", GetStatusBarHeight(), GetNavigationBarHeight());
    report += fmt::format("  FullScreen={}, SystemUiVisibility=0x{:08X}\n", IsFullScreenMode(), GetSystemUiVisibility());
    report += fmt::format("  referenceHeight={}\n", referenceHeight);
    report += fmt::format("  offset={}\n", offset);
    report += fmt::format("  KeyboardHeight计算: (referenceHeight-visibleBottom+offset)=({0}-{1}+{2})={3}", referenceHeight,
                          bottom, offset, referenceHeight - bottom + offset);
    engine::Debug::Log(report);
  }
  // The offset is added only when something is covered. With a reference height of 2400, a bottom
  // of 1500 and an offset of 50 the result is 950; with a bottom of 2400 it is 0, not 50.
  return height >= 1 ? height + offset : 0;
}

}  // namespace vg::platform
