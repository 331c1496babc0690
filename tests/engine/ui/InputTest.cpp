/*
 * Checks how fed touches, mouse, keys and axes turn into the state that game code reads, and how
 * the screen, soft keyboard and display report their sizes. Input is buffered: a test feeds
 * events, calls Step, and reads the state of that frame, with "down", "up" and scroll values
 * lasting for one frame. Cursor lock, screen, keyboard and display settings are read right after
 * they are set, with no Step between.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/app/Screen.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// Input is static, so the tests depend on starting from an untouched state; the first check for an
// absent mouse, for example, holds only then.
class InputTest : public EngineTest {};

TEST_F(InputTest, TouchPhasesFollowTheFedEvents) {
  struct FrameStep {
    std::function<void()> feed;
    int count;
    TouchPhase phase;  // of the first touch
    Vector2 delta;
  };
  // The rows form one continuous run in which each builds on the one before: the move from (10,
  // 10) to (15, 12) gives the delta (5, 2) only because finger 7 is still down. An ended or
  // cancelled touch is listed for one last frame and then disappears.
  const FrameStep frames[] = {
      {[] { Input::BeginTouch(7, {10, 10}); }, 1, TouchPhase::Began, {0, 0}},
      {[] {}, 1, TouchPhase::Stationary, {0, 0}},
      {[] { Input::MoveTouch(7, {15, 12}); }, 1, TouchPhase::Moved, {5, 2}},
      {[] { Input::EndTouch(7); }, 1, TouchPhase::Ended, {0, 0}},
      {[] {}, 0, TouchPhase::Began, {0, 0}},
      // Down and up between two frames: Began, then Ended on the next frame.
      {[] { Input::BeginTouch(8, {1, 1}); Input::EndTouch(8); }, 1, TouchPhase::Began, {0, 0}},
      {[] {}, 1, TouchPhase::Ended, {0, 0}},
      {[] { Input::BeginTouch(9, {1, 1}); }, 1, TouchPhase::Began, {0, 0}},
      {[] { Input::CancelTouch(9); }, 1, TouchPhase::Canceled, {0, 0}},
      {[] {}, 0, TouchPhase::Began, {0, 0}},
  };
  int row = 0;
  for (const FrameStep& f : frames) {
    f.feed();
    Step();
    ASSERT_EQ(Input::touchCount(), f.count) << row;
    // With no touch there is nothing to compare, so the phase and delta in rows with count 0 are
    // only placeholders.
    if (f.count > 0) {
      EXPECT_EQ(Input::GetTouch(0).phase, f.phase) << row;
      EXPECT_EQ(Input::GetTouch(0).deltaPosition, f.delta) << row;
    }
    ++row;
  }
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, MouseButtonsAndKeysChangeOnFrameBoundaries) {
  EXPECT_FALSE(Input::mousePresent());
  Input::SetMousePosition({100, 200});
  Input::SetMouseButton(1, true);
  EXPECT_FALSE(Input::GetMouseButton(1));  // seen from the next frame
  Step();
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  Input::SetMouseButton(1, false);
  Input::AddMouseScroll({0, 1});
  // Scroll fed between two frames is summed, 1 + 2 = 3, and starts again from zero on the next
  // frame.
  Input::AddMouseScroll({0, 2});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
  Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  EXPECT_FALSE(Input::GetMouseButton(7));

  // The simulated key needs no release, whereas a key set with SetKey stays held until it is set
  // to false.
  Input::SimulateKeyDown(engine::KeyCode::Escape);
  Input::SetKey(engine::KeyCode::Space, true);
  Input::SetAxis("Horizontal", -1);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Space));
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_EQ(Input::GetAxis("Unknown"), 0.0f);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::Space));
  Input::SetKey(engine::KeyCode::Space, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(engine::KeyCode::Space));
}

TEST_F(InputTest, AnyKeyDownOnlyOnTheFrameAKeyOrButtonWentDown) {
  struct Row {
    const char* what;
    std::function<void()> feed;
    bool anyKeyDown;
  };
  // The order matters: "key held" and "button held" feed nothing and rely on the press in the row
  // before. A release does not count as a key going down, nor does a touch.
  const Row rows[] = {
      {"nothing", [] {}, false},
      {"key tapped", [] { Input::SimulateKeyDown(engine::KeyCode::Escape); }, true},
      {"key pressed", [] { Input::SetKey(engine::KeyCode::Space, true); }, true},
      {"key held", [] {}, false},
      {"key released", [] { Input::SetKey(engine::KeyCode::Space, false); }, false},
      {"button pressed", [] { Input::SetMouseButton(0, true); }, true},
      {"button held", [] {}, false},
      {"touch", [] { Input::BeginTouch(1, {5, 5}); }, false},
  };
  for (const Row& row : rows) {
    row.feed();
    Step();
    EXPECT_EQ(Input::anyKeyDown(), row.anyKeyDown) << row.what;
  }
}

TEST_F(InputTest, CursorLockStateIsKeptUntilChanged) {
  EXPECT_EQ(Input::cursorLockState(), engine::CursorLockMode::None);
  Input::SetCursorLockState(engine::CursorLockMode::Locked);
  EXPECT_TRUE(Input::cursorLocked());
  Step();
  EXPECT_TRUE(Input::cursorLocked());
  Input::SetCursorLockState(engine::CursorLockMode::Confined);
  // Confined is a lock mode other than None, yet it does not count as locked.
  EXPECT_FALSE(Input::cursorLocked());
}

TEST_F(InputTest, ScreenSafeAreaOrientationAndKeyboard) {
  using engine::Screen;
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 1920, 1080));
  Screen::SetSafeArea({80, 0, 1760, 1080});
  EXPECT_EQ(Screen::safeArea(), engine::Rect(80, 0, 1760, 1080));
  // The area reaches from x = -50 to 4950 and is cut to 0..1920.
  Screen::SetSafeArea({-50, 0, 5000, 1080});  // clipped to the screen
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 1920, 1080));
  Screen::SetResolution(1080, 1920);
  Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::Portrait);
  // The safe area set earlier is cut to the new screen, not reset to it: the width shrinks to
  // 1080, while the height stays at 1080 although the screen is now 1920 high.
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 1080, 1080));

  EXPECT_EQ(engine::SoftKeyboard::height(), 0);
  engine::SoftKeyboard::SetHeightProvider([] { return 640; });
  EXPECT_EQ(engine::SoftKeyboard::height(), 640);
  // The explicit int return type is needed, because a lambda that only throws would be deduced to
  // return void.
  engine::SoftKeyboard::SetHeightProvider([]() -> int { throw std::runtime_error("no window"); });
  EXPECT_EQ(engine::SoftKeyboard::height(), 0);  // logged, read as hidden
  EXPECT_TRUE(logs->Contains("no window"));
}

TEST_F(InputTest, SoftKeyboardReportAndTheDisplaysNativeSize) {
  using engine::SoftKeyboard;
  EXPECT_FALSE(SoftKeyboard::isSupported());
  EXPECT_FALSE(SoftKeyboard::visible());
  EXPECT_EQ(SoftKeyboard::area(), engine::Rect());
  // Unlike the other flags, this one starts out true.
  EXPECT_TRUE(SoftKeyboard::consumesOutsideTouches());
  SoftKeyboard::SetSupported(true);
  SoftKeyboard::SetVisible(true);
  SoftKeyboard::SetArea({0, 0, 1080, 760});
  SoftKeyboard::SetConsumesOutsideTouches(false);
  EXPECT_TRUE(SoftKeyboard::isSupported());
  EXPECT_TRUE(SoftKeyboard::visible());
  EXPECT_EQ(SoftKeyboard::area(), engine::Rect(0, 0, 1080, 760));
  EXPECT_FALSE(SoftKeyboard::consumesOutsideTouches());

  // Without a report the display is the screen; a render resolution below it leaves it alone.
  using engine::Display;
  EXPECT_EQ(Display::systemWidth(), engine::Screen::width());
  EXPECT_EQ(Display::systemHeight(), engine::Screen::height());
  // Once reported, the display size no longer follows the screen, so the later resolution change
  // leaves it at 1440 x 3120.
  Display::SetSystemSize(1440, 3120);
  engine::Screen::SetResolution(720, 1560);
  EXPECT_EQ(Display::systemWidth(), 1440);
  EXPECT_EQ(Display::systemHeight(), 3120);
  // One zero side discards the whole report, including the valid 3120, so the height is again that
  // of the screen, 1560.
  Display::SetSystemSize(0, 3120);  // forgotten
  EXPECT_EQ(Display::systemHeight(), 1560);
}

}  // namespace
}  // namespace vg::test
