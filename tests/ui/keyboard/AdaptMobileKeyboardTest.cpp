// The chat panels lifted above the soft keyboard while the input field is edited, and put back
// after it closed.
#include "ui/keyboard/AdaptMobileKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "ui/keyboard/KeyboardTestSupport.h"

namespace vg::test {
namespace {

using engine::Vector2;
using ui::KR::AdaptMobileKeyboard;

// Must equal the message the component sends, since Finished counts exact matches.
constexpr const char* kFinish = "CHAT_KEYBOARD_MOVE_FINISH";

// Tests play the keyboard by writing `keyboardHeight` and read the component's answers from
// `messages`. Both come from the base fixture.
class AdaptMobileKeyboardTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    ScriptKeyboard();
    engine::Canvas* canvas = MakeCanvas("UIRoot");
    canvasRect = MakeRect(canvas->node(), "CanvasRect", {0, 0}, {750, 1334});
    window = MakeRect(canvas->node(), "ChatWindow", {0, 0}, {750, 1334})->node();
    panelA = MakeRect(window, "Messages", {0, 100}, {700, 1000});
    panelB = MakeRect(window, "Bar", {0, -600}, {750, 120});
    field = MakeRect(window, "Input", {0, -600}, {600, 80})->node()->AddComponent<engine::InputField>();
    // The window is inactive while the component is added and its fields are filled. Activating it
    // afterwards lets it be enabled with the field, panels and canvas rectangle already in place.
    window->SetActive(false);
    adapt = window->AddComponent<AdaptMobileKeyboard>();
    adapt->InputField = field;
    // The null in the middle is deliberate input: an empty entry must be skipped and the panel
    // after it still moved.
    adapt->AdpatTransforms = {panelA, nullptr, panelB};
    adapt->CanvasRect = canvasRect;
    window->SetActive(true);
    Step();
  }

  // Counts since the last time a test cleared `messages`.
  int Finished() const { return static_cast<int>(std::count(messages.begin(), messages.end(), kFinish)); }
  // Ends the edit through the field's own deselect handler, without needing a selection change in
  // an event system.
  void EndEdit() {
    engine::BaseEventData data;
    field->OnDeselect(data);
  }
  // Both panels lifted by `h` (top edges kept), or at rest for 0.
  void ExpectLifted(int h) {
    // Raising the centre by h / 2 while taking h off the height keeps the top edge. For h = 500
    // the first panel goes from y 100 to 350 and from height 1000 to 500: its top is 100 + 500 =
    // 350 + 250 = 600. The bar's height becomes 120 - 500 = -380, and the test expects exactly
    // that, with no clamp at zero.
    EXPECT_EQ(panelA->anchoredPosition(), Vector2(0, 100 + h / 2.0f));
    EXPECT_EQ(panelA->sizeDelta(), Vector2(700, 1000.0f - h));
    EXPECT_EQ(panelB->anchoredPosition(), Vector2(0, -600 + h / 2.0f));
    EXPECT_EQ(panelB->sizeDelta(), Vector2(750, 120.0f - h));
  }

  engine::RectTransform* canvasRect = nullptr;
  engine::Scenode* window = nullptr;
  engine::RectTransform* panelA = nullptr;
  engine::RectTransform* panelB = nullptr;
  engine::InputField* field = nullptr;
  AdaptMobileKeyboard* adapt = nullptr;
};

// A reported height of 0 during the edit does not count as an opened keyboard, so the panels wait
// for the first real one.
TEST_F(AdaptMobileKeyboardTest, TheKeyboardsFirstHeightLiftsThePanelsOnceWithOneMessage) {
  field->ActivateInputField();
  for (int i = 0; i < 3; ++i) Step();  // the keyboard reports 0 for a few frames
  ExpectLifted(0);
  EXPECT_TRUE(adapt->IsFolded());
  keyboardHeight = 500;
  Step();
  // The state changes when the lift starts, while the message waits for the tween's end.
  EXPECT_FALSE(adapt->IsFolded());
  EXPECT_EQ(adapt->lastAppliedHeight(), 500);
  EXPECT_EQ(Finished(), 0);  // while the tween runs
  EXPECT_EQ(engine::TweenManager::Current().RunningCount(), 1);
  Step();
  EXPECT_EQ(engine::TweenManager::Current().RunningCount(), 1);  // the same tween, not a new one a frame
  Frames(10);                // 0.15 s is under five frames
  ExpectLifted(500);
  EXPECT_EQ(Finished(), 1);
  EXPECT_EQ(engine::TweenManager::Current().RunningCount(), 0);
  Frames(10);  // the same height: nothing more
  EXPECT_EQ(Finished(), 1);
}

TEST_F(AdaptMobileKeyboardTest, ANewHeightDuringTheTweenRetargetsIt) {
  field->ActivateInputField();
  keyboardHeight = 500;
  Step();
  Step();  // part of the way
  // 100 is the resting position and 350 the goal for a height of 500, so a value between them
  // shows that the tween is under way.
  EXPECT_GT(panelA->anchoredPosition().y, 100);
  EXPECT_LT(panelA->anchoredPosition().y, 350);
  keyboardHeight = 560;
  Step();
  EXPECT_EQ(adapt->lastAppliedHeight(), 560);
  Frames(10);
  ExpectLifted(560);
  EXPECT_EQ(Finished(), 1);  // the killed tween never finished
}

// Without a tween the move and its message happen in the same frame, once per new height. The lift
// to 420 is measured from rest and not added to the 500 before it: the first panel ends at 100 +
// 210 = 310.
TEST_F(AdaptMobileKeyboardTest, ImmediateModeAppliesEachNewHeightAtOnce) {
  adapt->IsTween = false;
  field->ActivateInputField();
  keyboardHeight = 500;
  Step();
  ExpectLifted(500);
  EXPECT_EQ(Finished(), 1);
  Step();
  EXPECT_EQ(Finished(), 1);
  keyboardHeight = 420;
  Step();
  ExpectLifted(420);
  EXPECT_EQ(Finished(), 2);
}

TEST_F(AdaptMobileKeyboardTest, TheEndOfTheEditPutsThePanelsBackAfterThreeFramesAndTheFingerLifted) {
  int folded = 0;
  adapt->setOnFoldedAction([&] { ++folded; });
  field->ActivateInputField();
  keyboardHeight = 500;
  Frames(10);
  // Drops the lift's own message, so the one counted below belongs to the way back.
  messages.clear();
  // The finger goes down before the edit ends, so the wait for it is already in force when the
  // keyboard closes.
  engine::Input::BeginTouch(1, {300, 300});
  EndEdit();
  keyboardHeight = 0;
  // Six frames are more than the three of the wait, which leaves the finger as the one thing
  // holding the panels up.
  Frames(6);
  ExpectLifted(500);  // a finger is still on the screen
  engine::Input::EndTouch(1);
  Frames(10);
  ExpectLifted(0);
  EXPECT_TRUE(adapt->IsFolded());
  EXPECT_EQ(Finished(), 1);
  EXPECT_EQ(folded, 1);
  adapt->ResetPos();  // the folded action was used up
  Frames(10);
  EXPECT_EQ(folded, 1);
}

TEST_F(AdaptMobileKeyboardTest, WithoutResetTheEditsEndLeavesThePanelsLiftedUntilResetPos) {
  // The argument is inverted: true switches the automatic reset off.
  adapt->SetNeedResetByInversionStatus(true);
  field->ActivateInputField();
  keyboardHeight = 500;
  Frames(10);
  EndEdit();
  Frames(10);
  ExpectLifted(500);
  adapt->RequestResetAfterKeyboard();  // not wanted either
  Frames(10);
  ExpectLifted(500);
  // A direct call puts the panels back whatever that setting says.
  adapt->ResetPos();
  Frames(10);
  ExpectLifted(0);
  // One message for the lift and one for the way back.
  EXPECT_EQ(Finished(), 2);
}

// The checks follow without a Step in between, so the panels must be back before SetEnabled
// returns, with no tween.
TEST_F(AdaptMobileKeyboardTest, DisablingWhileLiftedPutsThePanelsBackAtOnceWithoutAMessage) {
  field->ActivateInputField();
  keyboardHeight = 500;
  Frames(10);
  messages.clear();
  adapt->SetEnabled(false);
  ExpectLifted(0);
  EXPECT_TRUE(adapt->IsFolded());
  EXPECT_TRUE(messages.empty());
}

// Three frames with the same unusable height give a single warning, and the panels stay at rest.
// Enabling the component again permits the next one, which comes within one frame because the edit
// and the height still stand.
TEST_F(AdaptMobileKeyboardTest, WithoutACanvasRectangleItWarnsOncePerEnabling) {
  adapt->SetEnabled(false);
  adapt->CanvasRect = nullptr;  // and there is no UI root
  adapt->SetEnabled(true);
  field->ActivateInputField();
  keyboardHeight = 500;
  Frames(3);
  const char* warning = "[AdaptMobileKeyboard] ChatWindow: CanvasRect is null, cannot convert keyboard height";
  EXPECT_EQ(logs->Count(warning), 1);
  ExpectLifted(0);
  adapt->SetEnabled(false);
  adapt->SetEnabled(true);
  Step();
  EXPECT_EQ(logs->Count(warning), 2);
}

// SetUp has already created and enabled the component. The setting belongs to the soft keyboard as
// a whole, so no edit or open keyboard is needed to read it.
TEST_F(AdaptMobileKeyboardTest, CreatingItLetsTouchesOutsideTheKeyboardThrough) {
  EXPECT_FALSE(engine::SoftKeyboard::consumesOutsideTouches());
}

}  // namespace
}  // namespace vg::test
