// The platform keyboard providers: Android's keyboard area and visible-frame measurement through
// the fake activity, iOS's keyboard area, and their failures.
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "platform/android/AndroidKeyboardHeightProvider.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/ios/IOSKeyboardHeightProvider.h"
#include "platform/sdk/SdkHelper.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Display;
using engine::Screen;
using engine::SoftKeyboard;
using platform::FakeAppActivity;

class KeyboardHeightProviderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::SdkHelper::ResetForTests();
    Screen::SetResolution(1080, 2400);
    Display::SetSystemSize(1080, 2400);
  }
  void TearDown() override {
    platform::SdkHelper::ResetForTests();
    EngineTest::TearDown();
  }
  platform::KeyboardHeightSettings settings;
};

TEST_F(KeyboardHeightProviderTest, AndroidMeasuresTheAreaElseTheDisplayBelowTheVisibleFrame) {
  FakeAppActivity activity;
  platform::AndroidKeyboardHeightProvider provider(settings);
  struct Case {
    float area;
    int bottom;
    int offset;
    int expected;
  };
  const Case cases[] = {
      {0, 1600, 0, 800},     // the part of the 2400-pixel display below the frame
      {0, 1600, 24, 824},    // plus the offset
      {0, 2400, 24, 0},      // frame reaches the display: no keyboard, no offset
      {0, 2520, 24, 0},      // frame below the display (navigation bar included)
      {0, 2399, 0, 1},       // one pixel is a keyboard
      {760.9f, 1600, 24, 760},  // the reported area wins, truncated, without the offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "area " << c.area << " bottom " << c.bottom << " offset " << c.offset);
    SoftKeyboard::SetArea({0, 0, 1080, c.area});
    activity.ScriptVisibleFrames({{80, c.bottom}});
    settings.offset = c.offset;
    EXPECT_EQ(provider.GetHeight(), c.expected);
    EXPECT_EQ(activity.LiveJavaObjects(), 0);  // window, decor view and rectangle released
  }
}

TEST_F(KeyboardHeightProviderTest, AndroidScriptedFramesAnswerOnePerCall) {
  FakeAppActivity activity;
  platform::AndroidKeyboardHeightProvider provider(settings);
  activity.ScriptVisibleFrames({{0, 2400}, {0, 2400}, {0, 1900}, {0, 1700}});
  std::vector<int> heights;
  for (int i = 0; i < 5; ++i) heights.push_back(provider.GetHeight());
  EXPECT_EQ(heights, (std::vector<int>{0, 0, 500, 700, 700}));  // the last frame repeats
  EXPECT_EQ(activity.FrameCalls(), 5);
}

TEST_F(KeyboardHeightProviderTest, AndroidFailuresReadAsZeroAndAreLoggedOnlyWithTheDiagnostics) {
  struct Case {
    const char* name;
    void (*arrange)(FakeAppActivity&);
    const char* logged;  // with the diagnostics on; nullptr: nothing logged
  };
  const Case cases[] = {
      {"window fails", [](FakeAppActivity& a) { a.window().windowFails = true; },
       "[Keyboard] GetKeyboardHeight异常: java.lang.IllegalStateException: no window"},
      {"frame fails", [](FakeAppActivity& a) { a.window().frameFails = true; },
       "[Keyboard] GetKeyboardHeight异常: android.view.WindowManager$BadTokenException: no window token"},
      {"no decor view", [](FakeAppActivity& a) { a.window().noDecorView = true; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool debug : {false, true}) {
      platform::SdkHelper::ResetForTests();
      FakeAppActivity activity;
      activity.ScriptVisibleFrames({{0, 1600}});
      c.arrange(activity);
      settings.debugLog = debug;
      logs->Clear();
      platform::AndroidKeyboardHeightProvider provider(settings);
      EXPECT_EQ(provider.GetHeight(), 0);
      EXPECT_EQ(activity.LiveJavaObjects(), 0);
      EXPECT_EQ(logs->Messages(engine::LogType::Error).empty(), !debug || c.logged == nullptr);
      if (debug && c.logged != nullptr) EXPECT_TRUE(logs->Contains(c.logged));
    }
  }
  // Without an activity: 0 (the activity's own failure line is the SDK helper's).
  platform::SdkHelper::ResetForTests();
  platform::AndroidKeyboardHeightProvider provider(settings);
  EXPECT_EQ(provider.GetHeight(), 0);
}

TEST_F(KeyboardHeightProviderTest, AndroidDiagnosticReportShowsTheSumAndTheWindowFacts) {
  FakeAppActivity activity;
  activity.window().decorWidth = 1080;
  activity.window().decorHeight = 2400;
  activity.window().systemUiVisibility = 0x4 | 0x1000;  // full screen, immersive sticky
  activity.window().dimens = {{"navigation_bar_height", 126}, {"status_bar_height", 84}};
  activity.ScriptVisibleFrames({{84, 1600}});
  settings.debugLog = true;
  settings.offset = 10;
  platform::AndroidKeyboardHeightProvider provider(settings);
  EXPECT_EQ(provider.GetHeight(), 810);
  EXPECT_TRUE(logs->Contains("[Keyboard] ===== 键盘高度计算详情 =====\n"));
  EXPECT_TRUE(logs->Contains("  KeyboardHeight计算: (referenceHeight-visibleBottom+offset)=(2400-1600+10)=810"));
  EXPECT_TRUE(logs->Contains("StatusBar=84, NavigationBar=126"));
  EXPECT_TRUE(logs->Contains("FullScreen=true, SystemUiVisibility=0x00001004"));
  EXPECT_EQ(activity.LiveJavaObjects(), 0);

  struct FlagCase {
    int flags;
    bool fullScreen;
  };
  for (const FlagCase& c : {FlagCase{0x2, true}, FlagCase{0x4, false}, FlagCase{0x4 | 0x800, true}, FlagCase{0x800, false}}) {
    activity.window().systemUiVisibility = c.flags;
    EXPECT_EQ(platform::AndroidKeyboardHeightProvider::IsFullScreenMode(), c.fullScreen) << c.flags;
  }
  activity.window().failingDimens = {"status_bar_height"};
  activity.window().flagsFail = true;
  EXPECT_EQ(platform::AndroidKeyboardHeightProvider::GetStatusBarHeight(), 0);
  EXPECT_TRUE(logs->Contains("[SdkHelper] GetStatusBarHeight failed: android.content.res.Resources$NotFoundException: status_bar_height"));
  EXPECT_FALSE(platform::AndroidKeyboardHeightProvider::IsFullScreenMode());
  EXPECT_TRUE(logs->Contains("[SdkHelper] IsFullScreenMode check failed: java.lang.IllegalStateException: view detached"));
  EXPECT_EQ(platform::AndroidKeyboardHeightProvider::GetSystemUiVisibility(), 0);
  activity.window().dimens.erase("navigation_bar_height");
  EXPECT_EQ(platform::AndroidKeyboardHeightProvider::GetNavigationBarHeight(), 0);  // no such resource
}

TEST_F(KeyboardHeightProviderTest, IOSTakesTheAreaBelowTheScreenHeight) {
  platform::IOSKeyboardHeightProvider provider(settings);
  settings.offset = 12;
  struct Case {
    bool supported;
    float area;
    int screenHeight;  // 0: not known, the display's is taken
    int expected;
  };
  const Case cases[] = {
      {false, 600, 2400, 0},   // no keyboard support
      {true, 0, 2400, 0},      // no height yet
      {true, 600.7f, 2400, 612},
      {true, 2400, 2400, 0},   // as tall as the screen: abnormal
      {true, 600, 0, 612},     // the display's 2400 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.supported << " " << c.area << " " << c.screenHeight);
    SoftKeyboard::SetSupported(c.supported);
    SoftKeyboard::SetArea({0, 0, 1080, c.area});
    Screen::SetResolution(1080, c.screenHeight);
    EXPECT_EQ(provider.GetHeight(), c.expected);
  }
  settings.debugLog = true;
  Screen::SetResolution(1080, 2400);
  SoftKeyboard::SetArea({0, 0, 1080, 2500});
  EXPECT_EQ(provider.GetHeight(), 0);
  EXPECT_TRUE(logs->Contains("[Keyboard] iOS: abnormal height 2500 >= screenHeight 2400"));
}

}  // namespace
}  // namespace vg::test
