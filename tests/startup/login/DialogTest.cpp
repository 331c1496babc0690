// The start-up dialogs: which clicks end a waiting routine, which hide the view, what reaches
// the bus, and a view that cannot be made.

#include <gtest/gtest.h>

#include "engine/loop/Application.h"
#include "startup/login/DialoUtil.h"
#include "startup/login/DialogViews.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/support/LoginScreenFixture.h"

namespace vg::startup::test {
namespace {

// The button a test presses. It is kept apart from EDialogClickType, whose values also include
// combinations that no single button stands for.
enum class Click { Confirm, Cancel, Close };

// Adds nothing to the shared fixture. The tests call InitPackages() themselves, because some of
// them need the time before the packages exist, when no dialog view can be made.
class DialogTest : public LoginScreenFixture {};

TEST_F(DialogTest, TheClickTypesPassAsTheirBitsSay) {
  struct Case {
    EDialogClickType passType;
    bool confirm, cancel, close;
  };
  // The confirm column is true in each row: a confirm click passes whatever the pass type. Cancel
  // and close pass only where the type holds their bit, and CloseOrClose lets both through, just
  // as All does.
  const Case cases[] = {
      {EDialogClickType::Confirm, true, false, false},   {EDialogClickType::Cancel, true, true, false},
      {EDialogClickType::Close, true, false, true},      {EDialogClickType::ConfirmOrClose, true, false, true},
      {EDialogClickType::CloseOrClose, true, true, true}, {EDialogClickType::ConfirmOrCancel, true, true, false},
      {EDialogClickType::All, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogClickPasses(EDialogClickType::Confirm, c.passType), c.confirm);
    EXPECT_EQ(DialogClickPasses(EDialogClickType::Cancel, c.passType), c.cancel);
    EXPECT_EQ(DialogClickPasses(EDialogClickType::Close, c.passType), c.close);
  }
}

TEST_F(DialogTest, EachClickEndsTheRoutineHidesTheViewAndReportsAsItsPassTypeSays) {
  InitPackages();
  struct Case {
    EDialogClickType passType;
    bool closeDialog;
    Click click;
    bool ends;
    bool hides;
  };
  // Ending the routine and hiding the view are separate results. With pass type Confirm, a cancel
  // click does neither; with closeDialog set, the same click hides the view but the routine waits
  // on. A close click hides the view in each row that has one, even where it does not pass. Pass
  // type Cancel without closeDialog is the reverse: the cancel click ends the routine and leaves
  // the view showing.
  const Case cases[] = {
      {EDialogClickType::Confirm, false, Click::Confirm, true, true},
      {EDialogClickType::Confirm, false, Click::Cancel, false, false},
      {EDialogClickType::Confirm, true, Click::Cancel, false, true},
      {EDialogClickType::Confirm, false, Click::Close, false, true},
      {EDialogClickType::Cancel, false, Click::Cancel, true, false},
      {EDialogClickType::Cancel, true, Click::Close, false, true},
      {EDialogClickType::Close, false, Click::Close, true, true},
      {EDialogClickType::Close, false, Click::Cancel, false, false},
      {EDialogClickType::CloseOrClose, true, Click::Cancel, true, true},
      {EDialogClickType::CloseOrClose, false, Click::Close, true, true},
      {EDialogClickType::All, false, Click::Confirm, true, true},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    // The rows share one event list, so it is emptied before each dialog.
    events.clear();
    std::vector<std::string> ran;
    engine::RoutineHandle dialog = root->StartRoutine(DialoUtil::ShowDialog(
        33619, "body", 33601, 33602, [&ran] { ran.push_back("confirm"); }, [&ran] { ran.push_back("cancel"); }, false,
        [&ran] { ran.push_back("close"); }, c.passType, c.closeDialog));
    // The view is there before any frame has run: starting the routine already carries it to its
    // first wait.
    LoginDialogController* view = LoginDialogController::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->node()->activeSelf());
    EXPECT_EQ(view->ContentText()->text(), "body");
    EXPECT_EQ(view->TitleText()->text(), Text(33619));
    EXPECT_TRUE(view->CloseButton()->activeSelf()) << "a close action shows the close button";
    switch (c.click) {
      case Click::Confirm: view->OnClickConfirm(); break;
      case Click::Cancel: view->OnClickCancelBtn(); break;
      case Click::Close: view->OnClickClose(); break;
    }
    EXPECT_EQ(ran.size(), 1u) << "the button's own action runs whether or not it passes";
    Frames60(2);
    EXPECT_EQ(!dialog.IsRunning(), c.ends);
    EXPECT_EQ(!view->node()->activeSelf(), c.hides);
    // The event belongs to the cancel button itself: it is sent on each cancel click, whether or
    // not that click ends the routine.
    const std::vector<BtnEvent> expected =
        c.click == Click::Cancel ? std::vector<BtnEvent>{{"fix_res", "202", true}} : std::vector<BtnEvent>{};
    EXPECT_EQ(events, expected);
    // Ends a dialog that the row left waiting, so the next row starts without an older routine on
    // the same view. This works even when the view is already hidden.
    if (dialog.IsRunning()) {
      view->OnClickConfirm();
      Frames60(1);
      EXPECT_FALSE(dialog.IsRunning()) << "a confirm click always passes";
    }
  }
}

TEST_F(DialogTest, WithoutCloseActionOrWithOnlyConfirmTheButtonsHideAndAnEmptyTitleIsTheDefault) {
  InitPackages();
  // Title 0 selects the default title, text 33620. The true after the two empty actions hides the
  // cancel button, and the empty close action hides the close button.
  engine::RoutineHandle dialog = root->StartRoutine(
      DialoUtil::ShowDialog(0, "body", 33601, 33602, {}, {}, true, {}, EDialogClickType::Confirm, false));
  LoginDialogController* view = LoginDialogController::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->CloseButton()->activeSelf());
  EXPECT_FALSE(view->CancelButton()->activeSelf());
  EXPECT_TRUE(view->ConfirmButton()->activeSelf());
  EXPECT_EQ(view->TitleText()->text(), Text(33620));
  view->OnClickConfirm();
  Frames60(1);
  EXPECT_FALSE(dialog.IsRunning());
}

TEST_F(DialogTest, AMissingViewIsNeverTakenForAnAnswerAndTheQuestionStaysOpen) {
  // No packages yet: the login view's template cannot load.
  bool agreed = false;
  engine::RoutineHandle dialog = root->StartRoutine(DialoUtil::ShowDialog(
      33619, "size", 154, 33602, [&agreed] { agreed = true; }, {}, false, {}, EDialogClickType::Confirm, true));
  // Ten frames in which the view cannot be made. The routine must keep trying without running the
  // confirm action, since a missing view says nothing about what the player wants.
  Frames60(10);
  EXPECT_TRUE(dialog.IsRunning());
  EXPECT_FALSE(agreed);
  EXPECT_TRUE(logs->Contains("[DialoUtil] the dialog view cannot be shown"));

  InitPackages();
  // One frame after the packages arrive, the same routine shows its view; nothing has to ask the
  // question again.
  Frames60(1);
  LoginDialogController* view = LoginDialogController::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->node()->activeSelf());
  view->OnClickConfirm();
  Frames60(1);
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_TRUE(agreed);
}

TEST_F(DialogTest, TheWifiDialogReportsOnlyWhenAskedAndItsCancelQuits) {
  InitPackages();
  struct Case {
    bool sendEvent;
    Click click;
    std::vector<BtnEvent> expected;
    int quits;
  };
  // A cancel click always sends the fix_res event, and it comes after the two update events when
  // those are asked for. Only a cancel raises the quit count.
  const Case cases[] = {
      {false, Click::Confirm, {}, 0},
      {false, Click::Cancel, {{"fix_res", "202", true}}, 1},
      {true, Click::Confirm, {{"update_download_popup", "70001", false}, {"update_download_agree", "70001", false}}, 0},
      {true, Click::Cancel,
       {{"update_download_popup", "70001", false}, {"update_download_refuse", "70001", false}, {"fix_res", "202", true}},
       1},
  };
  int quitsBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sendEvent);
    events.clear();
    // The quit count is a running total over the process, so each row compares the difference.
    quitsBefore = engine::Application::quitRequestCount();
    engine::RoutineHandle dialog = root->StartRoutine(DialoUtil::ShowWifiTipsDialog(12.345, c.sendEvent));
    LoginDialogController* view = LoginDialogController::Instance();
    ASSERT_NE(view, nullptr);
    // The size is shown with two decimals, so 12.345 appears as 12.35.
    EXPECT_NE(view->ContentText()->text().find("12.35"), std::string::npos) << view->ContentText()->text();
    if (c.click == Click::Confirm) {
      view->OnClickConfirm();
    } else {
      view->OnClickCancelBtn();
    }
    Frames60(1);
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(engine::Application::quitRequestCount() - quitsBefore, c.quits);
    EXPECT_EQ(dialog.IsRunning(), c.click == Click::Cancel) << "only the download button ends it";
    // After a cancel the routine is still waiting while the quit is pending, so it is stopped by
    // hand; otherwise it would share the view with the next row's dialog.
    if (dialog.IsRunning()) root->StopRoutine(dialog);
    // Leaves the loading progress unpaused for the next row.
    GameLoginPanel::Instance()->PausedLoadingProgress(false);
  }
}

TEST_F(DialogTest, TheErrorDialogsRetryOnConfirmAndLeaveHelpOpen) {
  InitPackages();
  int retries = 0;
  int helps = 0;
  std::vector<int> help;
  core::Messenger::AddListener<int>("ON_TQ_AI_HELP", [&help](int type) { help.push_back(type); });
  // In order: the retry action for the confirm button, the help action for the cancel button, and
  // the text to show.
  DialogContext context{[&retries] { ++retries; }, [&helps] { ++helps; }, "it broke"};
  engine::RoutineHandle dialog = root->StartRoutine(DialoUtil::ShowHotfixErrorDialog(context));
  LoginDialogController* view = LoginDialogController::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->TitleText()->text(), Text(33629));
  EXPECT_EQ(view->ContentText()->text(), "it broke");
  // Here the cancel button means help: it runs the help action and broadcasts type 0, and the
  // question stays open until the player confirms.
  view->OnClickCancelBtn();
  Frames60(1);
  EXPECT_TRUE(dialog.IsRunning());
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(help, std::vector<int>{0});
  view->OnClickConfirm();
  Frames60(1);
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_EQ(retries, 1);
}

// Nobody looks at the view of a headless run: the console says once what is being asked, also
// while the view could not be made yet, and a server's long message is cut in the line.
TEST_F(DialogTest, AnOpenDialogLogsItsTitleAndTextOnceWhileItWaits) {
  bool helped = false;
  // The retry action is empty, so the confirm click at the end also covers a dialog with nothing
  // to run.
  DialogContext context{{}, [&helped] { helped = true; }, "it broke"};
  engine::RoutineHandle dialog = root->StartRoutine(DialoUtil::ShowHotfixErrorDialog(context));
  Frames60(3);  // no packages yet: no view
  // Without a view nothing is logged yet; the line appears once the dialog is really showing.
  EXPECT_EQ(logs->Count("[DialoUtil] waiting for an answer"), 0);
  InitPackages();
  Frames60(30);
  LoginDialogController* view = LoginDialogController::Instance();
  ASSERT_NE(view, nullptr);
  // Exactly one line after thirty frames: it is written per question, not per frame.
  EXPECT_EQ(logs->Count("[DialoUtil] waiting for an answer: " + view->TitleText()->text() + " | it broke"), 1)
      << ::testing::PrintToString(logs->Messages());
  view->OnClickCancelBtn();  // help leaves the question open
  Frames60(30);
  EXPECT_TRUE(helped);
  // Asking for help does not count as a new question, so the line is not repeated.
  EXPECT_EQ(logs->Count("[DialoUtil] waiting for an answer"), 1);
  view->OnClickConfirm();
  Frames60(1);
  EXPECT_FALSE(dialog.IsRunning());

  // 5 characters of "busy " and 4000 of 'x' make the 4005 bytes that the shortened log line must
  // name.
  const std::string longText = "busy " + std::string(4000, 'x');
  dialog = root->StartRoutine(DialoUtil::ShowDialog(33619, longText, 154, 33602, {}, {}, false, {},
                                                    EDialogClickType::Confirm, true));
  Frames60(1);
  // The count covers both dialogs: one line from the first and one from this one.
  EXPECT_EQ(logs->Count("[DialoUtil] waiting for an answer"), 2);
  EXPECT_EQ(logs->Count("(4005 bytes)"), 1);
  for (const std::string& line : logs->Messages()) EXPECT_LT(line.size(), 1024u);
  LoginDialogController::Instance()->OnClickConfirm();
  Frames60(1);
  EXPECT_FALSE(dialog.IsRunning());
}

TEST_F(DialogTest, ThePreloadEndReleasesTheLoginView) {
  InitPackages();
  ASSERT_NE(GameLoginPanel::Instance(), nullptr);
  Step(kDt);
  // The reference compares equal to null once its object is destroyed, which lets the test watch
  // the view's end without touching freed memory.
  engine::Ref<LoginDialogController> view(LoginDialogController::Instance());
  ASSERT_NE(view, nullptr);
  core::Messenger::Broadcast<>("ON_PRELOAD_END");
  // The release is checked after one more step, not directly after the broadcast.
  Step(kDt);
  EXPECT_EQ(view, nullptr);
}

}  // namespace
}  // namespace vg::startup::test
