#include "platform/ios/IOSKeyboardHeightProvider.h"

#include <fmt/format.h>

#include <exception>
#include <string>

#include "engine/app/Screen.h"
#include "engine/log/Logger.h"
#include "platform/android/JavaInterop.h"

namespace vg::platform {

int IOSKeyboardHeightProvider::GetHeight() {
  try {
    using engine::SoftKeyboard;
    if (!SoftKeyboard::isSupported()) {
      if (m_Settings.debugLog) engine::Debug::Log("[Keyboard] iOS: soft keyboard not supported");
      return 0;
    }
    const engine::Rect area = SoftKeyboard::area();
    const int height = static_cast<int>(area.height);
    if (height <= 0) {
      if (m_Settings.debugLog && SoftKeyboard::visible()) {
        engine::Debug::Log(fmt::format("[Keyboard] iOS: keyboard visible, no height yet, area=({}, {}, {}, {})", area.x,
                                       area.y, area.width, area.height));
      }
      return 0;
    }
    const int screenHeight = engine::Screen::height() > 0 ? engine::Screen::height() : engine::Display::systemHeight();
    if (height < screenHeight) {
      const int result = height + m_Settings.offset;
      if (m_Settings.debugLog) {
        engine::Debug::Log(fmt::format(
            "[Keyboard] iOS: visible={}, area=({}, {}, {}, {}), rawHeight={}, screen={}x{}, display={}x{}, offset={}, "
            "final={}",
            SoftKeyboard::visible(), area.x, area.y, area.width, area.height, height, engine::Screen::width(),
            screenHeight, engine::Display::systemWidth(), engine::Display::systemHeight(), m_Settings.offset, result));
      }
      return result;
    }
    if (m_Settings.debugLog) {
      engine::Debug::LogWarning(fmt::format("[Keyboard] iOS: abnormal height {0} >= screenHeight {1}", height, screenHeight));
    }
    return 0;
  } catch (const std::exception& e) {
    if (m_Settings.debugLog) engine::Debug::LogError(std::string("[Keyboard] GetKeyboardHeight iOS异常: ") + JavaFailureReport(e));
    return 0;
  }
}

}  // namespace vg::platform
