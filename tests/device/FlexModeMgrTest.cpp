/*
 * Drives the fold manager through a fake Android activity and checks what it does to the screen
 * resolution. A layout handed to the attached listener is only published there; the manager picks
 * it up on a later frame, works out a size from the CanvasScaler's reference and requests it from
 * the Screen. Order matters: scaler and screen size first, then the manager, a few frames until
 * its initial state is cached, then callbacks followed by more frames. Results are read from the
 * Screen's size, its request count and the log text.
 */
#include <gtest/gtest.h>

#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "device/FlexModeMgr.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

class FlexModeMgrTest : public EngineTest {};

// The node must be absent right after the component is added and present once the game is ready.
// The loop is capped at ten frames, so a start-up that stalls fails at the assertion instead of
// hanging.
TEST_F(FlexModeMgrTest, RootCreatesItUnderItselfJustBeforeTheEnd) {
  device::RegisterDeviceServices();
  WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
  auto* root = engine::Scenode::Create("GameManager")->AddComponent<core::GameManager>();
  EXPECT_EQ(root->node()->FindChild("FlexModeMgr"), nullptr);
  for (int i = 0; i < 10 && !root->IsGameReady(); ++i) Step();
  ASSERT_TRUE(root->IsGameReady());
  engine::Scenode* node = root->node()->FindChild("FlexModeMgr");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetComponent<device::FlexModeMgr>(), device::FlexModeMgr::Instance());
  auto lines = logs->Messages();
  EXPECT_EQ(lines.back(), "[GameManager] End");
}

}  // namespace
}  // namespace vg::test

#include <atomic>
#include <thread>

#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/ui/CanvasScaler.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/android/FakeFoldableLayout.h"

namespace vg::test {
namespace {

using device::FlexProxy;
using platform::FakeLayoutInfo;
using platform::FakeLayoutValues;
using platform::FakeRectValues;

class FoldableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    device::RegisterDeviceServices();
    // Set before a test first asks for the manager; on another platform it attaches no listener to
    // the activity, as the LinuxPlayer test shows.
    engine::SystemInfo::SetPlatform(engine::RuntimePlatform::Android);
    activity = std::make_unique<platform::FakeAppActivity>();
  }
  void TearDown() override {
    activity.reset();
    EngineTest::TearDown();
  }

  // A UI root with a 1920x1080 reference, the screen of the given size and orientation, and
  // the manager past its first frames (initial state cached).
  device::FlexModeMgr* Start(int width, int height, engine::ScreenOrientation orientation) {
    // The scaler comes first because the manager looks for one as it is created and logs a warning
    // when there is none.
    auto* scaler = engine::Scenode::Create("UIRoot")->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    engine::Screen::SetResolution(width, height);
    engine::Screen::SetOrientation(orientation);
    auto* manager = device::FlexModeMgr::Instance();
    Frames(4);
    EXPECT_TRUE(manager->isInitialStateCached());
    return manager;
  }
  std::shared_ptr<FlexProxy> Listener() {
    return std::dynamic_pointer_cast<FlexProxy>(activity->AttachedListener());
  }
  static std::shared_ptr<FakeLayoutInfo> Layout(int state, FakeRectValues current,
                                                std::optional<FakeRectValues> max = {}) {
    return FakeLayoutInfo::Make({.state = state, .currentMetrics = current, .maxMetrics = max});
  }
  // Matches a substring in whatever was logged since the last Clear, so a negative check needs the
  // log cleared beforehand.
  bool Logged(const std::string& text) const {
    for (const auto& line : logs->Messages()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<platform::FakeAppActivity> activity;
};

TEST_F(FoldableTest, UnfoldingSetsTheResolutionOnceFromTheNewMetrics) {
  auto* manager = Start(2176, 1812, engine::ScreenOrientation::LandscapeLeft);
  ASSERT_NE(Listener(), nullptr);
  EXPECT_EQ(activity->AttachCount(), 1);
  EXPECT_EQ(manager->currentState(), FlexProxy::State::UNDEFINED);

  Listener()->onChanged(Layout(0, {0, 0, 2176, 1812}));  // FLAT
  Frames(3);
  EXPECT_EQ(manager->currentState(), FlexProxy::State::FLAT);
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), 1);
  // 2176x1812 has an aspect of about 1.2, below the reference's 1.78, so the width stays 1920 and
  // the height is 1920 * 1812 / 2176 = 1598.8, cut to 1598.
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_EQ(engine::Screen::height(), 1598);
  EXPECT_TRUE(Logged("[FlexModeMgr] 开始设置分辨率: 1920 x 1598"));
  EXPECT_TRUE(Logged("[FlexModeMgr] 分辨率设置完成 - 当前分辨率: 1920 x 1598"));
  EXPECT_TRUE(Logged("[FlexModeMgr] 状态从 UNDEFINED 变化到 FLAT"));

  // Only the metrics change: the fold state is the same, so nothing happens.
  Listener()->onChanged(Layout(0, {0, 0, 2000, 1700}));
  Frames(3);
  // 2000x1700 would have given 1920x1632, so an unchanged count shows that new metrics alone
  // request nothing.
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), 1);
}

TEST_F(FoldableTest, TargetResolutionFollowsTheWiderSide) {
  auto* manager = Start(2400, 1080, engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(manager->CalculateTargetResolution({0, 0, 2176, 1812}), std::make_pair(1920, 1598));
  // 2400 / 1080 = 2.22 is wider than the reference, so now the height stays 1080 and the width
  // follows as 1080 * 2.22 = 2400.
  EXPECT_EQ(manager->CalculateTargetResolution({0, 0, 2400, 1080}), std::make_pair(2400, 1080));
  EXPECT_EQ(manager->CalculateTargetResolution({0, 0, 1920, 1080}), std::make_pair(1920, 1080));
  EXPECT_LT(manager->CalculateTargetResolution({0, 0, 100, 0}).first, 0);  // infinite aspect
}

TEST_F(FoldableTest, ACallbackBeforeTheInitialStateIsCachedWaitsWithAWarningEachFrame) {
  auto* scaler = engine::Scenode::Create("UIRoot")->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1920, 1080};
  engine::Screen::SetResolution(2176, 1812);
  auto* manager = device::FlexModeMgr::Instance();
  Step();  // first frame: listener attached
  Listener()->onChanged(Layout(0, {0, 0, 2176, 1812}));
  Step();  // the state is cached only at the end of this frame
  EXPECT_TRUE(Logged("[FlexModeMgr] 初始状态尚未缓存，跳过处理"));
  // The pending change is neither applied nor dropped: it stays flagged, and the frames below
  // apply it once the state is cached, giving exactly one request.
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), 0);
  Frames(3);
  EXPECT_TRUE(manager->isInitialStateCached());
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), 1);
}

TEST_F(FoldableTest, PortraitToLandscapeSwapsTheMetricsLandscapeToLandscapeDoesNot) {
  Start(1080, 2400, engine::ScreenOrientation::Portrait);
  Listener()->onChanged(Layout(0, {0, 0, 1080, 2400}));
  Frames(3);
  // The portrait layout has already been applied as 1920 x 4266, since 1920 * 2400 / 1080 =
  // 4266.7. Counting from here isolates the requests made by the turns.
  const int afterUnfold = engine::Screen::resolutionRequestCount();

  // The screen turns; the window reports its size only later.
  engine::Screen::SetResolution(1080, 2400);
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  Frames(4);
  EXPECT_TRUE(Logged("[FlexModeMgr] Portrait -> Landscape，强制交换 metrics 的 width/height (from=Portrait, to=LandscapeLeft)"));
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), afterUnfold + 1);
  // The listener still holds 1080x2400 from before the turn; swapped to 2400x1080 it is wider than
  // the reference and keeps its height.
  EXPECT_EQ(engine::Screen::width(), 2400);
  EXPECT_EQ(engine::Screen::height(), 1080);

  logs->Clear();
  Listener()->onChanged(Layout(0, {0, 0, 2400, 1080}));
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeRight);
  Frames(4);
  EXPECT_FALSE(Logged("强制交换"));
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), afterUnfold + 2);
  EXPECT_EQ(engine::Screen::width(), 2400);  // unswapped: a swap would give 1920 x 4266
  EXPECT_EQ(engine::Screen::height(), 1080);
}

TEST_F(FoldableTest, MetricsFallBackToTheScreenThenToMaxMetrics) {
  Start(2176, 1812, engine::ScreenOrientation::LandscapeLeft);
  // currentMetrics of the wrong orientation: the screen's size is used.
  Listener()->onChanged(Layout(0, {0, 0, 1000, 2000}));
  Frames(3);
  EXPECT_TRUE(Logged("[FlexModeMgr] currentMetrics 朝向与当前屏幕不一致，回退使用 Brisel Screen 尺寸: currentMetrics=1000x2000, Screen=2176x1812"));
  // 1000x2000 would have given 1920x3840, so this size shows that the Screen's 2176x1812 was used.
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_EQ(engine::Screen::height(), 1598);
}

TEST_F(FoldableTest, WithoutAnyCanvasScalerEachChangeOnlyWarns) {
  engine::Screen::SetResolution(2176, 1812);
  device::FlexModeMgr::Instance();
  EXPECT_TRUE(Logged("[FlexModeMgr] 未找到 CanvasScaler，分辨率适配可能无法正常工作"));
  Frames(4);
  Listener()->onChanged(Layout(0, {0, 0, 2176, 1812}));
  Frames(2);
  EXPECT_TRUE(Logged("[FlexModeMgr] 未找到 CanvasScaler，无法进行分辨率适配"));
  EXPECT_EQ(engine::Screen::resolutionRequestCount(), 0);
}

TEST_F(FoldableTest, AnActivityWithoutTheMethodLeavesAListenerThatNeverReports) {
  // Must be set before Start, where the attachment is attempted. The failure is logged and the
  // listener object stays, so the state simply remains UNDEFINED.
  activity->attachFails = true;
  auto* manager = Start(2176, 1812, engine::ScreenOrientation::LandscapeLeft);
  EXPECT_NE(manager->windowManagerListener(), nullptr);
  EXPECT_TRUE(Logged("[FlexModeMgr] 初始化 WindowManager 监听器失败: java.lang.NoSuchMethodError: attachBriselListener"));
  EXPECT_EQ(manager->currentState(), FlexProxy::State::UNDEFINED);
}

TEST_F(FoldableTest, OtherPlatformsHaveNoJavaSideToAttachTo) {
  engine::SystemInfo::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  auto* manager = Start(2176, 1812, engine::ScreenOrientation::LandscapeLeft);
  EXPECT_NE(manager->windowManagerListener(), nullptr);
  EXPECT_EQ(activity->AttachCount(), 0);
  EXPECT_TRUE(logs->Messages(engine::LogType::Error).empty());
}

TEST_F(FoldableTest, AJavaThreadPublishesWholeLayoutsWhileTheMainThreadReads) {
  Start(2176, 1812, engine::ScreenOrientation::LandscapeLeft);
  std::shared_ptr<FlexProxy> listener = Listener();
  ASSERT_NE(listener, nullptr);
  constexpr int kCallbacks = 100000;
  std::atomic<bool> done{false};
  std::thread java([&] {
    for (int i = 0; i < kCallbacks; ++i) {
      // The position carries i, so a reader can tell from x alone which state belongs with it.
      // Width stays at 2000 to 2006 and height at 1800 to 1804, so the metrics remain landscape
      // like the screen.
      const FakeRectValues rect{i, i, 2000 + i % 7, 1800 + i % 5};
      listener->onChanged(FakeLayoutInfo::Make({.state = i % 2,
                                                .hingeOrientation = i % 2,
                                                .occlusionType = i % 2,
                                                .bounds = rect,
                                                .currentMetrics = rect,
                                                .maxMetrics = rect}));
    }
    done = true;
  });
  int reads = 0;
  int torn = 0;
  while (!done) {
    const FlexProxy::Layout layout = listener->layout();
    ++reads;
    // State, orientation and occlusion type are sent as i % 2 and stored one higher, with 0 left
    // for undefined. For x = 7 the parity is 1, so these must read 2 and the three rectangles must
    // be equal; a mix of two callbacks breaks this. While the state is UNDEFINED, just the
    // rectangles are compared.
    const int parity = layout.currentMetrics.x % 2;
    if (!(layout.foldBounds == layout.currentMetrics) || !(layout.maxMetrics == layout.currentMetrics) ||
        (layout.state != FlexProxy::State::UNDEFINED &&
         (static_cast<int>(layout.state) != parity + 1 ||
          static_cast<int>(layout.orientation) != parity + 1 ||
          static_cast<int>(layout.occlusionType) != parity + 1))) {
      ++torn;
    }
    if (reads % 256 == 0) Step();
  }
  java.join();
  // After the join the last layout may still be pending; these frames let the main thread take it
  // and clear needsUpdate.
  Frames(3);
  EXPECT_EQ(torn, 0);
  const FlexProxy::Layout last = listener->layout();
  EXPECT_EQ(last.currentMetrics.x, kCallbacks - 1);
  EXPECT_FALSE(listener->needsUpdate());  // the last one was handled on the main thread
}

}  // namespace
}  // namespace vg::test
