// The screen-size watcher, the full-screen threshold settings and the full-screen fitter: the
// ratio event with its immediate call, the threshold's re-evaluation and the two fittings.
#include "ui/windows/ScreenAdapter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/windows/AspectFullFitter.h"
#include "ui/windows/AspectFullFitterSettings.h"

namespace vg::test {
namespace {

using engine::Screen;
using engine::Vector2;
using ui::AspectFullFitter;
using ui::AspectFullFitterSettings;
using ui::ScreenAdapter;

class ScreenAdapterTest : public LayoutTest {
 protected:
  void Record() {
    ScreenAdapter::OnScreenChanged().Add([this](float ratio) { ratios.push_back(ratio); });
  }
  std::vector<float> ratios;
};

TEST_F(ScreenAdapterTest, AddingAHandlerMakesTheHiddenAdapterAndCallsItAtOnceThenOnlyOnSizeChanges) {
  Screen::SetResolution(1080, 2340);
  EXPECT_EQ(ScreenAdapter::Instance(), nullptr);
  Record();
  ScreenAdapter* adapter = ScreenAdapter::Instance();
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->node()->GetName(), "ScreenAdapter");
  EXPECT_EQ(adapter->node()->GetHideFlags(), engine::HideFlags::HideAndDontSave);
  // The immediate call already carries the measured ratio.
  ASSERT_EQ(ratios.size(), 1u);
  EXPECT_FLOAT_EQ(ratios[0], 1080.0f / 2340.0f);

  Frames(3);  // same size: nothing
  EXPECT_EQ(ratios.size(), 1u);
  Screen::SetResolution(2340, 1080);
  Step();
  ASSERT_EQ(ratios.size(), 2u);
  EXPECT_FLOAT_EQ(ratios[1], 2340.0f / 1080.0f);

  // A second adapter destroys its own object; the first stays the instance.
  engine::Ref<engine::Scenode> second = engine::Scenode::Create("Second");
  second->AddComponent<ScreenAdapter>();
  Step();
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(ScreenAdapter::Instance(), adapter);
  EXPECT_EQ(ratios.size(), 2u);
}

TEST_F(ScreenAdapterTest, WritingTheRatioRaisesEvenWhenUnchangedAndARemovedOrThrowingHandlerDoesNotStopOthers) {
  Screen::SetResolution(1000, 1000);
  ScreenAdapter::OnScreenChanged().Add([](float) { throw std::runtime_error("broken"); });
  Record();
  const ScreenAdapter::Handler removed = [this](float) { ratios.push_back(-1.0f); };
  ScreenAdapter::OnScreenChanged().Add(removed);
  ScreenAdapter::OnScreenChanged().Remove(removed);
  ratios.clear();
  ScreenAdapter::SetScreenRatio(1.0f);
  ScreenAdapter::SetScreenRatio(1.0f);
  EXPECT_EQ(ratios, (std::vector<float>{1.0f, 1.0f}));
  // Logged at the immediate call and at each raise.
  EXPECT_EQ(logs->Count("ScreenAdapter.OnScreenChanged handler error: broken"), 3);
}

TEST_F(ScreenAdapterTest, NotPlayingNoAdapterIsMadeAndTheHandlerHearsTheStoredRatio) {
  engine::Application::SetIsPlayingForTests(false);
  Record();
  EXPECT_EQ(ScreenAdapter::Instance(), nullptr);
  EXPECT_EQ(ratios, (std::vector<float>{0.0f}));
  ScreenAdapter::ForceUpdate();  // no adapter: nothing
  EXPECT_EQ(ratios.size(), 1u);
}

TEST_F(ScreenAdapterTest, SettingsComeFromTheResourceOrAreATransientDefault) {
  AspectFullFitterSettings* transient = AspectFullFitterSettings::Instance();
  ASSERT_NE(transient, nullptr);
  EXPECT_FLOAT_EQ(transient->AspectRatio(), 1.0f);
  EXPECT_EQ(transient->GetHideFlags(), engine::HideFlags::HideAndDontSave);
  EXPECT_EQ(AspectFullFitterSettings::Instance(), transient);

  engine::Object::DestroyImmediate(transient);
  WriteResource("AspectFullFitterSettings", R"({"type": "AspectFullFitterSettings", "m_AspectRatio": 0.5})");
  ASSERT_NE(AspectFullFitterSettings::Instance(), nullptr);
  EXPECT_FLOAT_EQ(AspectFullFitterSettings::Instance()->AspectRatio(), 0.5f);
}

TEST_F(ScreenAdapterTest, ChangingTheThresholdReRaisesTheRatioForEverySubscriberButNotWithinApproximateEquality) {
  Screen::SetResolution(1000, 1000);
  Record();
  AspectFullFitterSettings* settings = AspectFullFitterSettings::Instance();
  settings->SetAspectRatio(1.0f + 1e-7f);  // approximately equal: kept, nothing raised
  EXPECT_FLOAT_EQ(settings->AspectRatio(), 1.0f);
  EXPECT_EQ(ratios.size(), 1u);
  settings->SetAspectRatio(1.5f);
  EXPECT_EQ(ratios, (std::vector<float>{1.0f, 1.0f}));
}

class AspectFullFitterTest : public ScreenAdapterTest {
 protected:
  // A window under a scaled root canvas, with a background rect beside it.
  AspectFullFitter* MakeWindow() {
    engine::Canvas* canvas = MakeScaledCanvas({750, 1334});
    engine::RectTransform* window = MakeRect(canvas->node(), "Window", {30, 40}, {100, 100});
    background = MakeRect(canvas->node(), "Background", {0, 0}, {100, 100});
    window->node()->SetActive(false);
    auto* fitter = window->node()->AddComponent<AspectFullFitter>();
    fitter->m_BGImageRectTransform = background;
    fitter->StateChangeEvent().Add([this](bool full) { states.push_back(full); });
    window->node()->SetActive(true);
    return fitter;
  }
  engine::RectTransform* background = nullptr;
  std::vector<bool> states;
};

TEST_F(AspectFullFitterTest, TheStartupHookSubscribesAndTheThresholdDecidesFullOrColumn) {
  struct Case {
    int width, height;
    bool full;
  };
  // Strictly less than the threshold 1.0 counts as full: every portrait display, not 1.0 itself.
  for (const Case c : {Case{1080, 2340, true}, Case{1000, 1000, false}, Case{2340, 1080, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Screen::SetResolution(c.width, c.height);
    AspectFullFitter* fitter = MakeWindow();
    Step();  // the first frame runs the start-up hook after the (absent) first scene load
    EXPECT_EQ(AspectFullFitter::IsFull(), c.full);
    EXPECT_FLOAT_EQ(AspectFullFitter::Ratio(), static_cast<float>(c.width) / c.height);
    engine::RectTransform* rect = fitter->rectTransform();
    EXPECT_EQ(rect->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 0}));
    if (c.full) {
      EXPECT_EQ(rect->anchorMin(), (Vector2{0, 0}));
      EXPECT_EQ(rect->anchorMax(), (Vector2{1, 1}));
      EXPECT_EQ(rect->sizeDelta(), (Vector2{0, 0}));
    } else {
      // A column as wide as the scaler's reference height; the background is height x ratio.
      EXPECT_EQ(rect->anchorMin(), (Vector2{0.5f, 0}));
      EXPECT_EQ(rect->anchorMax(), (Vector2{0.5f, 1}));
      EXPECT_FLOAT_EQ(rect->sizeDelta().x, 1334.0f);
      EXPECT_FLOAT_EQ(background->sizeDelta().x, 1334.0f * c.width / c.height);
    }
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), c.full);
    engine::Object::DestroyImmediate(fitter->node()->parent());
    states.clear();
  }
}

TEST_F(AspectFullFitterTest, OnlyEnabledFittersRefitAndTheFitterWithoutParentDisablesItselfOnItsFirstFrame) {
  Screen::SetResolution(1080, 2340);
  AspectFullFitter* fitter = MakeWindow();
  Step();
  EXPECT_EQ(AspectFullFitter::AllFitters(), (std::vector<AspectFullFitter*>{fitter}));
  fitter->SetEnabled(false);
  EXPECT_TRUE(AspectFullFitter::AllFitters().empty());
  states.clear();
  Screen::SetResolution(2340, 1080);
  Step();
  EXPECT_FALSE(AspectFullFitter::IsFull());
  EXPECT_TRUE(states.empty());  // hidden windows are not refitted
  fitter->SetEnabled(true);     // enabling fits with the current state
  EXPECT_EQ(states, (std::vector<bool>{false}));

  engine::Ref<engine::Scenode> orphan = engine::Scenode::Create("Orphan");
  orphan->AddComponent<engine::RectTransform>();
  auto* lonely = orphan->AddComponent<AspectFullFitter>();
  EXPECT_TRUE(lonely->enabled());
  Step();
  EXPECT_FALSE(lonely->enabled());

  // A root canvas that is not in world space is not a valid object for the fitter.
  engine::Canvas* root = MakeCanvas("Root");
  auto* onCanvas = root->node()->AddComponent<AspectFullFitter>();
  EXPECT_FALSE(onCanvas->IsComponentValidOnObject());
  root->SetRenderMode(engine::RenderMode::WorldSpace);
  EXPECT_TRUE(onCanvas->IsComponentValidOnObject());
}

TEST_F(AspectFullFitterTest, WithoutACanvasScalerTheColumnIsAsWideAsTheScreenHeight) {
  Screen::SetResolution(2000, 1000);
  Step();
  engine::Canvas* canvas = MakeCanvas("Plain");
  engine::RectTransform* window = MakeRect(canvas->node(), "Window", {0, 0}, {10, 10});
  window->node()->AddComponent<AspectFullFitter>();
  EXPECT_FALSE(AspectFullFitter::IsFull());
  EXPECT_FLOAT_EQ(window->sizeDelta().x, 1000.0f);
}

}  // namespace
}  // namespace vg::test
