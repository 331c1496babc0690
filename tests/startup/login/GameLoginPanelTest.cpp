// The login and loading screen on the demo template: the loading glide, the update bar, the
// labels and the tips, frame by frame at 60 frames a second.

#include "startup/login/GameLoginPanel.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "startup/login/DialoUtil.h"
#include "startup/login/DialogViews.h"
#include "startup/login/support/LoginScreenFixture.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIView.h"

namespace vg::startup::test {
namespace {

// Opens the login screen once per test and runs one frame, so tests start on a screen that has
// already updated. Timing is given in frames of 1/60 second, which turns each duration into a
// frame count: 2 s is 120 frames.
class GameLoginPanelTest : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    InitPackages();
    // Instance creates the screen when there is none, so this call may open it. The raw pointer
    // holds only until the screen is closed.
    panel = GameLoginPanel::Instance();
    ASSERT_NE(panel, nullptr);
    Step(kDt);  // the screen's first frame
  }
  // Progress as a fraction from 0 to 1, while the label shows it as a percentage.
  float Bar() const { return panel->LoadingSlider()->value(); }
  std::string Label() const { return panel->LoadingLabel()->text(); }

  GameLoginPanel* panel = nullptr;
};

TEST_F(GameLoginPanelTest, TheScreenOpensFromItsTemplateAndShowsTheVersions) {
  EXPECT_TRUE(logs->Contains("[GameLoginPanel] Instance finished!"));
  auto* view = panel->GetComponent<ui::UIView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsVisible()) << "shown where it is: no UI root yet";
  EXPECT_EQ(GameLoginPanel::Instance(), panel) << "one screen";
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // version number itself open.
  EXPECT_EQ(panel->AppVersionText()->text().rfind("app v", 0), 0u);
  EXPECT_EQ(panel->ResVersionText()->text(), "res v1.0.0.0");
  EXPECT_TRUE(panel->LoadingSlider()->node()->activeSelf());
  // The update bar stays hidden until a download uses it.
  EXPECT_FALSE(panel->UpdateSlider()->node()->activeSelf());
}

TEST_F(GameLoginPanelTest, AStepGlidesToItsTargetInTwoSecondsAndAQuickFinishInHalfASecond) {
  // With the default step record this glides to 0.7 in 2 s.
  LoginTool::SetLoadingProgressUpdate(33637);
  Frames60(60);
  // After 60 of 120 frames the bar is halfway, at 0.35. It moves about 0.006 a frame, so the
  // tolerance allows for roughly three frames.
  EXPECT_NEAR(Bar(), 0.35f, 0.02f);
  // One frame more than the 120 needed, so that rounding in the summed frame times can't leave the
  // glide just short of its end.
  Frames60(61);
  EXPECT_NEAR(Bar(), 0.7f, 1e-4f);
  EXPECT_EQ(Label(), Text(33637) + "70%");
  EXPECT_TRUE(panel->LoadingContext()->Finished);

  // The second step starts where the bar is and heads for 0.7 again.
  panel->UpdateLoadingProgress(0.9f, 2.0f, 0.5f);
  // A quarter of the 2 s glide from 0.7 to 0.9 brings the bar to about 0.75. The quick finish then
  // covers the rest in 0.5 s, which is 30 frames, plus one spare.
  Frames60(30);
  panel->QuickFinishLoadingProgress();
  Frames60(31);
  EXPECT_NEAR(Bar(), 0.9f, 1e-4f);
  EXPECT_TRUE(panel->LoadingContext()->Finished);
}

TEST_F(GameLoginPanelTest, ATipChangeDuringAGlideShowsOnTheNextFrame) {
  LoginTool::SetLoadingProgressUpdate(33637);
  Frames60(10);
  LoginTool::SetLoadingProgressTip(33611);
  // Setting the tip doesn't redraw the label; the glide rewrites it on its next frame.
  EXPECT_EQ(Label().rfind(Text(33637), 0), 0u) << "not at once";
  Step(kDt);
  EXPECT_EQ(Label().rfind(Text(33611), 0), 0u) << Label();
}

TEST_F(GameLoginPanelTest, AnOpenDialogFreezesTheBarAndClosingItResumes) {
  LoginTool::SetLoadingProgressUpdate(33637);
  Frames60(30);
  const float before = Bar();
  engine::RoutineHandle dialog = root->StartRoutine(DialoUtil::ShowDialog(
      33619, "body", 33601, 33602, {}, {}, false, {}, EDialogClickType::Confirm, false));
  // Without the freeze these 60 frames would add about 0.35 to the bar.
  Frames60(60);
  EXPECT_FLOAT_EQ(Bar(), before);
  LoginDialogController::Instance()->OnClickConfirm();
  // The dialog routine notices the answer only when it next runs, so it gets two frames to end
  // before the bar is expected to move.
  Frames60(2);
  EXPECT_FALSE(dialog.IsRunning());
  Frames60(10);
  EXPECT_GT(Bar(), before);
}

TEST_F(GameLoginPanelTest, SmallUpdateStepsMoveTheBarAboutEveryFifthStepAndTheLastIsShown) {
  int changes = 0;
  // Counts the movements of the slider, not the calls: many calls may be merged into one movement.
  panel->UpdateSlider()->onValueChanged.Add([&changes](float) { ++changes; });
  LoginTool::SwitchToUpdateProgress();
  // All 1000 steps are queued before a single frame runs. Each is 0.001, and about 200 movements
  // for the whole range means the bar waits for roughly 0.005 before it moves.
  for (int i = 1; i <= 1000; ++i) LoginTool::UpdateDownloadProgress("step " + std::to_string(i), i / 1000.0f, false);
  Frames60(400);
  EXPECT_GE(changes, 190);
  EXPECT_LE(changes, 210);
  EXPECT_FLOAT_EQ(panel->UpdateSlider()->value(), 1.0f);
  EXPECT_EQ(panel->UpdateLabel()->text(), "step 1000");
}

TEST_F(GameLoginPanelTest, AFinalFullStepShowsEvenWhenBelowTheMinimumStep) {
  LoginTool::UpdateDownloadProgress("a", 0.998f, false);
  Frames60(2);
  // The steps after 0.998 add only 0.001 each, too little to move the bar by the usual rule. A
  // value of 1 must be shown regardless, or the bar would stop just short of full.
  LoginTool::UpdateDownloadProgress("b", 0.999f, false);
  LoginTool::UpdateDownloadProgress("done", 1.0f, false);
  Frames60(2);
  EXPECT_FLOAT_EQ(panel->UpdateSlider()->value(), 1.0f);
  EXPECT_EQ(panel->UpdateLabel()->text(), "done");
}

TEST_F(GameLoginPanelTest, AResetStartsTheNextDownloadFromTheBeginning) {
  LoginTool::UpdateDownloadProgress("40", 0.4f, false);
  Frames60(2);
  LoginTool::ResetDownloadProgress();
  // Checked without a frame in between: the reset acts at once and doesn't go through the queue.
  EXPECT_FLOAT_EQ(panel->UpdateSlider()->value(), 0.0f);
  EXPECT_EQ(panel->UpdateLabel()->text(), "");
  LoginTool::UpdateDownloadProgress("new 10", 0.1f, false);
  Frames60(2);
  // The value is lower than the 0.4 shown before, so nothing of the earlier download may hold the
  // bar up.
  EXPECT_FLOAT_EQ(panel->UpdateSlider()->value(), 0.1f);
}

TEST_F(GameLoginPanelTest, WaitingForAStalledUpdateEndsAboutOneSecondAfterTheQueueDrains) {
  // No update bar yet: the wait ends at once.
  engine::RoutineHandle idle = root->StartRoutine(LoginTool::WaitUpdateProgressFinish());
  // A routine runs up to its first wait as soon as it is started, so one with nothing to wait for
  // has ended before any frame.
  EXPECT_FALSE(idle.IsRunning());

  // The steps stop at 0.4, so the wait can't end by reaching full and has to end by its timeout.
  for (int i = 1; i <= 4; ++i) LoginTool::UpdateDownloadProgress("s", i / 10.0f, false);
  engine::RoutineHandle wait = root->StartRoutine(LoginTool::WaitUpdateProgressFinish());
  int frames = 0;
  // The limit of 600 frames, 10 s, makes a wait that never ends fail the test and not hang it.
  while (wait.IsRunning() && frames < 600) {
    Step(kDt);
    ++frames;
  }
  EXPECT_FALSE(wait.IsRunning());
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 70) << "the queue drains in a few frames, then one second";
}

// A script coroutine waits on the screen's three routines by polling their handles once a frame,
// with its own step glide.
TEST_F(GameLoginPanelTest, ScriptsWaitOnTheScreensRoutinesFrameByFrame) {
  scripting::LuaState lua;
  // The chunk replaces the step record before the coroutine starts, so the glide uses 0.5 in 1 s
  // and not the defaults stored in "before". The first resume happens inside the chunk, so the
  // glide is already running when frame counting starts.
  lua.DoString(R"(
    local info = LoginTool.LoadingStepInfo
    before = string.format("%.1f %.1f %.1f", info.target, info.duration, info.finishDuration)
    info.target = 0.9  -- a copy: the screen keeps its glide until the record is assigned back
    LoginTool.LoadingStepInfo = LoadingStepInfo(0.5, 1, 0.25)
    okNil = pcall(function() LoginTool.LoadingStepInfo = nil end)
    frames, trace = 0, {}
    local function await(handle, tag)
      while not handle.IsDone do coroutine.yield() end
      trace[#trace + 1] = tag .. "@" .. frames
    end
    co = coroutine.create(function()
      LoginTool.SetLoadingProgressUpdate(33637)
      await(LoginTool.WaitLoadingProgressFinish(), "glide")
      await(LoginTool.WaitingLighting(), "lighting")
      LoginTool.UpdateDownloadProgress("s", 0.4, false)
      await(LoginTool.WaitUpdateProgressFinish(), "update")
    end)
    assert(coroutine.resume(co))
  )", "waits");
  auto text = [&](const std::string& name) { return lua.Global().Get<std::string>(name).value_or("<none>"); };
  EXPECT_EQ(text("before"), "0.7 2.0 0.5");
  // Assigning nil raises a script error, which pcall catches and reports as false. The record
  // keeps its last value, as the next two checks show.
  EXPECT_EQ(lua.Global().Get<bool>("okNil"), false);
  // 0.5 and not 0.9: changing a field of the record read by the script touched only the script's
  // copy.
  EXPECT_FLOAT_EQ(LoginTool::LoadingStepInfo.target, 0.5f);
  EXPECT_FLOAT_EQ(LoginTool::LoadingStepInfo.finishDuration, 0.25f);
  // The engine steps first and the script resumes after it, so the script sees a handle finish in
  // the same frame. The three waits take about 190 frames in all, well within 400.
  for (int frame = 0; frame < 400; ++frame) {
    Step(kDt);
    // The status test is needed because resuming a finished coroutine returns false, which would
    // trip the assert.
    lua.DoString("frames = frames + 1 if coroutine.status(co) == 'suspended' then assert(coroutine.resume(co)) end",
                 "frame");
    if (frame == 64) EXPECT_NEAR(Bar(), 0.5f, 1e-4f) << "the script's glide: 0.5 in 1 s";
  }
  lua.DoString("status, steps = coroutine.status(co), table.concat(trace, ' ')", "result");
  EXPECT_EQ(text("status"), "dead");
  // Each wait ends where its routine does: the glide after 1 s, the lighting 1 s later, the
  // stalled update about 1 s after its queue drained.
  int glide = 0, lighting = 0, update = 0;
  // sscanf returns the number of values read, so 3 proves that all three waits ended, and in this
  // order.
  ASSERT_EQ(std::sscanf(text("steps").c_str(), "glide@%d lighting@%d update@%d", &glide, &lighting, &update), 3)
      << text("steps");
  EXPECT_GE(glide, 59);
  EXPECT_LE(glide, 63);
  EXPECT_GE(lighting - glide, 59);
  EXPECT_LE(lighting - glide, 62);
  // The stalled update takes 60 frames of timeout plus up to ten for draining its queue.
  EXPECT_GE(update - lighting, 60);
  EXPECT_LE(update - lighting, 70);
}

TEST_F(GameLoginPanelTest, TheIdLabelsTakeAUidOfExactlyTwoLines) {
  struct Case {
    const char* uid;
    const char* account;
    const char* user;
  };
  // Order matters: only the first case has exactly two lines and fills the labels. The one-line,
  // three-line and empty ids that follow must leave those texts as they are, while the versions
  // are still updated.
  const Case cases[] = {{"acc-1\nuser-1", "acc-1", "user-1"}, {"no-break", "acc-1", "user-1"}, {"a\nb\nc", "acc-1", "user-1"},
                        {"", "acc-1", "user-1"}};
  for (const Case& c : cases) {
    LoginTool::ShowLoginPanel(c.uid, "1.2.3", "4.5.6.7");
    EXPECT_EQ(panel->AccountUidText()->text(), c.account) << c.uid;
    EXPECT_EQ(panel->UserUidText()->text(), c.user) << c.uid;
    EXPECT_EQ(panel->AppVersionText()->text(), "app v1.2.3");
    EXPECT_EQ(panel->ResVersionText()->text(), "res v4.5.6.7");
  }
}

TEST_F(GameLoginPanelTest, TipsRotateInOrderEveryTwoAndAHalfSeconds) {
  EXPECT_EQ(panel->GameTips()->text(), Text(33665));
  // Together with the frame run in SetUp this is 141 frames, short of the 150 that make 2.5 s. The
  // next 20 bring it to 161, past the first change and far from the second at 300.
  Frames60(140);
  EXPECT_EQ(panel->GameTips()->text(), Text(33665));
  Frames60(20);
  EXPECT_EQ(panel->GameTips()->text(), Text(33666));
}

TEST_F(GameLoginPanelTest, TheNoticeButtonFollowsTheSwitchAndTheScreenButtonsReportOnTheBus) {
  LoginTool::InitLoadingProgress();
  panel->SetSynBtnVisible(1);
  EXPECT_TRUE(panel->NoticeButton()->activeSelf());
  panel->SetSynBtnVisible(0);
  EXPECT_FALSE(panel->NoticeButton()->activeSelf());

  std::vector<int> help;
  core::Messenger::AddListener<int>("ON_TQ_AI_HELP", [&help](int type) { help.push_back(type); });
  int netChecks = 0;
  core::Messenger::AddListener<std::string, std::string>(
      "ON_CHECK_NET_STATUS", [&netChecks](const std::string& user, const std::string& role) {
        // The bool adds 1 only if both strings are empty, so a message with other arguments would
        // leave the count at 0.
        netChecks += user.empty() && role.empty();
      });
  panel->node()->FindChild("Main/HelpBtn")->GetComponent<engine::Button>()->onClick.Invoke();
  panel->node()->FindChild("Main/NetBtn")->GetComponent<engine::Button>()->onClick.Invoke();
  panel->node()->FindChild("PrivacyBtn")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(help, std::vector<int>{0});
  EXPECT_EQ(netChecks, 1);
  // Must stop the test on failure, since the next line reads element 0.
  ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
  EXPECT_EQ(engine::Application::openedURLs()[0], panel->privacy_url);
}

TEST_F(GameLoginPanelTest, ClosingForgetsTheScreenAndTheNextUseMakesANewOne) {
  engine::Ref<engine::Scenode> first(panel->node());
  LoginTool::CloseLoginPanel();
  // Current only looks, whereas Instance would open a new screen and hide the fact that the old
  // one was forgotten.
  EXPECT_EQ(GameLoginPanel::Current(), nullptr);
  // Closing hides the view at once, but the node lives on until the next frame has run.
  EXPECT_FALSE(first->GetComponent<ui::UIView>()->IsVisible());
  Step(kDt);
  EXPECT_EQ(first, nullptr);
  GameLoginPanel* again = GameLoginPanel::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->node(), first.Get());
}

TEST_F(GameLoginPanelTest, ThePreloadUrlCarriesTheChannelPlatformVersionsAndPlayer) {
  engine::StoredSettings::SetString("player_uid", "p-42");
  const std::string url = LoginTool::GetPreloadUrlString();
  EXPECT_NE(url.find("p-42"), std::string::npos) << url;
  EXPECT_NE(url.find("1.0.0.0"), std::string::npos) << url;
  // A brace left in the address would be a placeholder that was not filled in.
  EXPECT_EQ(url.find("{"), std::string::npos) << url;
}

}  // namespace
}  // namespace vg::startup::test
