// The keyboard height manager: the provider of the platform, the height in a rectangle's
// units, the path of a node, and the engine's soft keyboard asking it.
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/StartupHooks.h"
#include "engine/ui/RectTransform.h"
#include "ui/keyboard/KeyboardTestSupport.h"
#include "ui/keyboard/KeyboardTypes.h"
#include "platform/android/AndroidKeyboardHeightProvider.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/ios/IOSKeyboardHeightProvider.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::test {
namespace {

using engine::RuntimePlatform;
using ui::KR::KeyboardHeightManager;

// Drives the keyboard height manager from both ends: a platform or scripted provider delivers
// pixels, and the checks read them back as a plain height, as a height in a rectangle's units, or
// through the engine's soft keyboard. The inherited fixture supplies the scripted provider and the
// canvas builders. The provider and the settings outlive a single call, so a test that wants a
// fresh choice drops the provider or resets the process first.
class KeyboardHeightManagerTest : public KeyboardTest {};

TEST_F(KeyboardHeightManagerTest, TheProviderIsThePlatformsChosenAtFirstUse) {
  // The platform has to be set before Provider() is first called, because that call makes the
  // choice and keeps it: after the switch to Android the same object comes back.
  engine::SystemInfo::SetPlatform(RuntimePlatform::IPhonePlayer);
  platform::IKeyboardHeightProvider& provider = KeyboardHeightManager::Provider();
  EXPECT_NE(dynamic_cast<platform::IOSKeyboardHeightProvider*>(&provider), nullptr);
  engine::SystemInfo::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(&KeyboardHeightManager::Provider(), &provider);  // created once

  struct Case {
    RuntimePlatform platform;
    bool android, ios;
  };
  for (const Case& c : {Case{RuntimePlatform::Android, true, false}, Case{RuntimePlatform::IPhonePlayer, false, true},
                        Case{RuntimePlatform::LinuxPlayer, false, false}}) {
    // Dropping the provider makes the next Provider() call choose again; otherwise every pass
    // would see the one chosen before the loop.
    KeyboardHeightManager::SetProvider(nullptr);
    engine::SystemInfo::SetPlatform(c.platform);
    platform::IKeyboardHeightProvider* chosen = &KeyboardHeightManager::Provider();
    EXPECT_EQ(dynamic_cast<platform::AndroidKeyboardHeightProvider*>(chosen) != nullptr, c.android);
    EXPECT_EQ(dynamic_cast<platform::IOSKeyboardHeightProvider*>(chosen) != nullptr, c.ios);
    EXPECT_EQ(dynamic_cast<platform::DefaultKeyboardHeightProvider*>(chosen) != nullptr, !c.android && !c.ios);
  }
  EXPECT_FALSE(KeyboardHeightManager::EnableKeyboardDebugLog());
  EXPECT_EQ(KeyboardHeightManager::KeyboardHeightOffset(), 0);
}

TEST_F(KeyboardHeightManagerTest, AndroidThroughTheManagerAndTheEnginesSoftKeyboard) {
  platform::SdkHelper::ResetForTests();
  engine::SystemInfo::SetPlatform(RuntimePlatform::Android);
  engine::Screen::SetResolution(1080, 2400);
  engine::Display::SetSystemSize(1080, 2400);
  platform::FakeAppActivity activity;
  activity.ScriptVisibleFrames({{0, 1600}});
  KeyboardHeightManager::SetKeyboardHeightOffset(30);
  // The visible frame ends at 1600 of 2400 pixels, which leaves 800 for the keyboard, and the
  // offset of 30 makes it 830.
  EXPECT_EQ(KeyboardHeightManager::GetHeight(), 830);

  EXPECT_TRUE(engine::StartupHooks::IsRegistered(engine::RuntimeInitializeLoadType::SubsystemRegistration,
                                                 "KeyboardHeightManager.InstallSoftKeyboardHeight"));
  // The hook is called by hand here; from then on the engine's own height takes the route through
  // the manager, offset included.
  KeyboardHeightManager::InstallSoftKeyboardHeight();
  EXPECT_EQ(engine::SoftKeyboard::height(), 830);
  activity.ScriptVisibleFrames({{0, 2400}});
  EXPECT_EQ(engine::SoftKeyboard::height(), 0);  // no keyboard: the offset is not added
  platform::SdkHelper::ResetForTests();
}

TEST_F(KeyboardHeightManagerTest, TheRelativeHeightIsInTheRectanglesUnits) {
  ScriptKeyboard();
  engine::Canvas* canvas = MakeCanvas("UIRoot");
  engine::RectTransform* rect = MakeRect(canvas->node(), "Chat", {0, 0}, {750, 1334});
  engine::RectTransform* flat = MakeRect(canvas->node(), "Flat", {0, 0}, {750, 0});
  struct Case {
    const char* name;
    int screenHeight, displayHeight;
    bool low;
    const engine::RectTransform* rect;
    int pixels, expected;
  };
  // The pixels are divided by screen height over rectangle height. With 2668 over 1334 the ratio
  // is 2, so 801 becomes 400.5 and is cut to 400; with 1334 over 1334 it stays 801. On the weak
  // device the display's 2668 replaces the screen's 1334, which gives 400 again.
  const Case cases[] = {
      {"half of 801, truncated", 2668, 2668, false, rect, 801, 400},
      {"one unit per pixel", 1334, 2668, false, rect, 801, 801},
      {"a weak device rendering below the display uses the display", 1334, 2668, true, rect, 801, 400},
      {"no rectangle: pixels", 2668, 2668, false, nullptr, 801, 801},
      {"a rectangle without height: pixels", 2668, 2668, false, flat, 801, 801},
      {"no keyboard", 2668, 2668, false, rect, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The width follows the height at 750 to 1334, so 2668 gives 1500. Multiplying before dividing
    // keeps the integer result exact.
    engine::Screen::SetResolution(750 * c.screenHeight / 1334, c.screenHeight);
    engine::Display::SetSystemSize(750 * c.displayHeight / 1334, c.displayHeight);
    device::PerformanceSuggestion::OverridePerformanceLevel(c.low ? 1 : 3);
    // The scripted provider holds a pointer to this field, so the new value counts at once without
    // installing a provider again.
    keyboardHeight = c.pixels;
    EXPECT_EQ(KeyboardHeightManager::GetRelativeHeight(c.rect), c.expected);
  }
  // Only the flat rectangle logs this. The case without a rectangle also returns pixels, but does
  // so without the message.
  EXPECT_EQ(logs->Count("[SdkHelper] GetRelativeKeyboardHeight: rectTransform.rect.height is 0 or negative, returning "
                        "keyboardHeight directly"),
            1);

  KeyboardHeightManager::SetEnableKeyboardDebugLog(true);
  // The last case left the screen at 2668 pixels, hence the logged ratio of 2668 / 1334 = 2.
  keyboardHeight = 801;
  KeyboardHeightManager::GetRelativeHeight(rect);
  EXPECT_TRUE(logs->Contains("[Keyboard] GetRelativeKeyboardHeight:\n  rectTransform=Chat, path=UIRoot/Chat"));
  EXPECT_TRUE(logs->Contains("screenToRectRatio=2.0000"));
}

TEST_F(KeyboardHeightManagerTest, TheTransformPathRunsFromTheRootDown) {
  engine::Canvas* canvas = MakeCanvas("UIRoot");
  engine::RectTransform* input = MakeRect(MakeRect(canvas->node(), "Chat", {0, 0}, {10, 10})->node(), "Input", {0, 0}, {1, 1});
  EXPECT_EQ(KeyboardHeightManager::GetTransformPath(input->node()), "UIRoot/Chat/Input");
  EXPECT_EQ(KeyboardHeightManager::GetTransformPath(canvas->node()), "UIRoot");
  EXPECT_EQ(KeyboardHeightManager::GetTransformPath(nullptr), "");
}

// Without a runtime (tools) the settings and the provider live in one process-wide copy, which
// the process reset returns to its first-use state.
TEST(KeyboardHeightManagerWithoutRuntimeTest, TheProcessResetForgetsTheSettingsAndTheProvider) {
  // An ASSERT, because with a current runtime the rest would not be testing the process-wide copy.
  ASSERT_EQ(engine::Runtime::TryCurrent(), nullptr);
  ui::RegisterKeyboardTypes();
  KeyboardHeightManager::SetEnableKeyboardDebugLog(true);
  KeyboardHeightManager::SetKeyboardHeightOffset(12);
  int height = 801;
  KeyboardHeightManager::SetProvider(std::make_unique<ScriptedKeyboard>(&height));
  // The offset of 12 is set, yet the result is 801 and not 813: a scripted provider's height is
  // passed on without it.
  EXPECT_EQ(KeyboardHeightManager::GetHeight(), 801);
  engine::ResetProcessState();
  EXPECT_FALSE(KeyboardHeightManager::EnableKeyboardDebugLog());
  EXPECT_EQ(KeyboardHeightManager::KeyboardHeightOffset(), 0);
  EXPECT_EQ(dynamic_cast<ScriptedKeyboard*>(&KeyboardHeightManager::Provider()), nullptr);  // the platform's again
  // The Provider() call above created a provider again, so a second reset leaves the first-use
  // state to whatever test runs next.
  engine::ResetProcessState();
}

}  // namespace
}  // namespace vg::test
