#pragma once
// How much of the screen the soft keyboard covers, in device pixels and in the units of a UI
// rectangle, through the platform's provider (Android, iOS, or none elsewhere), chosen by
// SystemInfo::Platform() when the manager is first used in a runtime. The two settings start at
// their defaults in every runtime; only the scripts change them. Main thread.
//
//   int lift = KeyboardHeightManager::GetRelativeHeight(canvasRect);  // canvas units

#include <memory>
#include <string>

#include "platform/keyboard/IKeyboardHeightProvider.h"

namespace vg::engine {
class RectTransform;
class Scenode;
}  // namespace vg::engine

namespace vg::ui::KR {

class KeyboardHeightManager {
 public:
  KeyboardHeightManager() = delete;

  static platform::IKeyboardHeightProvider& Provider();
  // Replaces the runtime's provider (tests; nullptr goes back to the platform's choice at the
  // next use).
  static void SetProvider(std::unique_ptr<platform::IKeyboardHeightProvider> provider);

  // Diagnostic log lines of the measurement and of the chat keyboard adaptation (default off).
  static bool EnableKeyboardDebugLog();
  static void SetEnableKeyboardDebugLog(bool enable);
  // Device pixels added to every positive height the providers measure (default 0).
  static int KeyboardHeightOffset();
  static void SetKeyboardHeightOffset(int offset);

  // The provider's height in device pixels.
  static int GetHeight();
  // The height in the rectangle's units (screen pixels over the rectangle's height; a Low-level
  // device, which renders below the display, uses the display's native height); the pixel
  // height when the rectangle is none or has no height.
  static int GetRelativeHeight(const engine::RectTransform* rectTransform);
  // The names of the node and its ancestors from the root down, joined with "/"; empty for none.
  static std::string GetTransformPath(const engine::Scenode* node);

  // Makes the engine's SoftKeyboard::height() ask this manager (each runtime, at its start).
  static void InstallSoftKeyboardHeight();
  // Empties the process-wide copy used without a runtime (the process reset).
  static void ClearStateWithoutRuntime();
};

}  // namespace vg::ui::KR
