#pragma once
// The keyboard tests' fixture: a provider whose height the test sets, the root canvas the
// heights are measured against (1334 units on a 1334-pixel screen, so one unit is one pixel),
// and every message to the scripts recorded.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/messaging/ScriptMessenger.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/device/SystemInfo.h"
#include "ui/keyboard/KeyboardHeightManager.h"
#include "ui/layout/LayoutTestSupport.h"

namespace vg::test {

class ScriptedKeyboard final : public platform::IKeyboardHeightProvider {
 public:
  explicit ScriptedKeyboard(int* height) : m_Height(height) {}
  int GetHeight() override { return *m_Height; }

 private:
  int* m_Height;
};

class KeyboardTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    engine::Screen::SetResolution(750, 1334);
    core::ScriptMessenger::SetDispatcher(
        [this](std::string_view message, engine::Object*) { messages.emplace_back(message); });
  }
  void TearDown() override {
    core::ScriptMessenger::SetDispatcher(nullptr);
    engine::SystemInfo::ResetOverrides();
    device::PerformanceSuggestion::ResetForTests();
    LayoutTest::TearDown();
  }
  // The manager measures `keyboardHeight` from now on.
  void ScriptKeyboard() {
    ui::KR::KeyboardHeightManager::SetProvider(std::make_unique<ScriptedKeyboard>(&keyboardHeight));
  }

  int keyboardHeight = 0;
  std::vector<std::string> messages;
};

}  // namespace vg::test
