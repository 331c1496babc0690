/*
 * Measures the soft keyboard through a platform provider and converts the result to a rectangle's
 * units. The provider and the settings live together in one per-runtime state object reached
 * through S(). GetHeight creates the provider on first use if none is set, and GetRelativeHeight
 * builds on it, falling back to plain pixels whenever no usable ratio can be formed.
 */
#include "ui/keyboard/KeyboardHeightManager.h"

#include <fmt/format.h>

#include <vector>

#include "core/runtime/PerRuntime.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "platform/android/AndroidKeyboardHeightProvider.h"
#include "platform/ios/IOSKeyboardHeightProvider.h"

namespace vg::ui::KR {
namespace {

class KeyboardHeightState final : public core::PerRuntime<KeyboardHeightState> {
 public:
  using PerRuntime::PerRuntime;
  // Dropping the provider makes the next query choose one again. The IsLowPerformance callback in
  // the settings is left in place.
  void Clear() {
    provider.reset();
    settings.debugLog = false;
    settings.offset = 0;
  }

  platform::KeyboardHeightSettings settings{false, 0, &IsLowPerformance};
  std::unique_ptr<platform::IKeyboardHeightProvider> provider;

  static bool IsLowPerformance() {
    return device::PerformanceSuggestion::GetPerformanceLevel() == device::PerformanceSuggestion::PerformanceLevel::Low;
  }
};

KeyboardHeightState& S() { return KeyboardHeightState::Get(); }

// The default provider is built without the settings, so the offset and the log switch are handed
// only to the two mobile ones.
std::unique_ptr<platform::IKeyboardHeightProvider> ProviderOfPlatform(const platform::KeyboardHeightSettings& settings) {
  switch (engine::SystemInfo::Platform()) {
    case engine::RuntimePlatform::Android: return std::make_unique<platform::AndroidKeyboardHeightProvider>(settings);
    case engine::RuntimePlatform::IPhonePlayer: return std::make_unique<platform::IOSKeyboardHeightProvider>(settings);
    default: return std::make_unique<platform::DefaultKeyboardHeightProvider>();
  }
}

}  // namespace

void KeyboardHeightManager::ClearStateWithoutRuntime() { KeyboardHeightState::ClearDetached(); }

platform::IKeyboardHeightProvider& KeyboardHeightManager::Provider() {
  KeyboardHeightState& state = S();
  if (!state.provider) state.provider = ProviderOfPlatform(state.settings);
  return *state.provider;
}

// Destroys the previous provider, so a reference obtained earlier from Provider() must not be used
// after this call. A null argument leaves the slot empty, which Provider() fills on its next call.
void KeyboardHeightManager::SetProvider(std::unique_ptr<platform::IKeyboardHeightProvider> provider) {
  S().provider = std::move(provider);
}

bool KeyboardHeightManager::EnableKeyboardDebugLog() { return S().settings.debugLog; }
void KeyboardHeightManager::SetEnableKeyboardDebugLog(bool enable) { S().settings.debugLog = enable; }
int KeyboardHeightManager::KeyboardHeightOffset() { return S().settings.offset; }
void KeyboardHeightManager::SetKeyboardHeightOffset(int offset) { S().settings.offset = offset; }

int KeyboardHeightManager::GetHeight() { return Provider().GetHeight(); }

int KeyboardHeightManager::GetRelativeHeight(const engine::RectTransform* rectTransform) {
  const int keyboardHeight = GetHeight();
  if (rectTransform == nullptr) return keyboardHeight;
  const engine::Rect rect = rectTransform->rect();
  // Guards the division below: a rectangle with no height has no scale to convert with.
  if (rect.height <= 0) {
    engine::Debug::LogWarning(
        "[SdkHelper] GetRelativeKeyboardHeight: rectTransform.rect.height is 0 or negative, returning keyboardHeight "
        "directly");
    return keyboardHeight;
  }
  const int screenHeight =
      KeyboardHeightState::IsLowPerformance() ? engine::Display::systemHeight() : engine::Screen::height();
  // Screen pixels per rectangle unit. With a 2400 px screen and a rectangle 1200 high the ratio is
  // 2, so a 901 px keyboard gives 450.5, which the cast below cuts to 450.
  const float ratio = static_cast<float>(screenHeight) / rect.height;
  // Reached when the reported screen height is 0 or less; without it the next division could be by
  // zero.
  if (ratio <= 0) {
    engine::Debug::LogWarning(
        "[SdkHelper] GetRelativeKeyboardHeight: screenToRectRatio is 0 or negative, returning keyboardHeight directly");
    return keyboardHeight;
  }
  const int relative = static_cast<int>(static_cast<float>(keyboardHeight) / ratio);
  if (EnableKeyboardDebugLog()) {
    const engine::Scenode* node = rectTransform->node();
    engine::Debug::Log(fmt::format(
        "[Keyboard] GetRelativeKeyboardHeight:\n  rectTransform={}, path={}\n  keyboardHeight(px)={}\n  rect: height={}, "
        "width={}\n  screenHeight={}\n  screenToRectRatio={:.4f}\n  result={}",
        node != nullptr ? node->GetName() : std::string(), GetTransformPath(node), keyboardHeight, rect.height, rect.width,
        screenHeight, ratio, relative));
  }
  return relative;
}

std::string KeyboardHeightManager::GetTransformPath(const engine::Scenode* node) {
  std::vector<const engine::Scenode*> chain;
  // Walks from the node up to the root, so the names are joined in reverse: Text under Panel under
  // Canvas gives "Canvas/Panel/Text".
  for (const engine::Scenode* n = node; n != nullptr; n = n->parent()) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->GetName();
  }
  return path;
}

void KeyboardHeightManager::InstallSoftKeyboardHeight() {
  // The lambda captures nothing and looks the provider up at each call, so a later SetProvider
  // takes effect without installing again.
  engine::SoftKeyboard::SetHeightProvider([] { return GetHeight(); });
}

}  // namespace vg::ui::KR
