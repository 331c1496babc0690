// Views and panels: opening after the preload list (at most five frames), the hide and show of
// a reopened view and their messages, the panel's open and close clips, and the window types
// and root kept per runtime.
#include "ui/windows/UIView.h"

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/object/TypeRegistry.h"
#include "ui/windows/PreLoadComponent.h"
#include "ui/windows/WindowsTestSupport.h"

namespace vg::test {
namespace {

using engine::AnimationClip;
using engine::Ref;
using ui::PreLoadCfg;
using ui::PreLoadType;

class UIViewTest : public WindowsTest {
 protected:
  // A one-second clip moving the panel along x.
  static Ref<AnimationClip> Clip(const char* name) {
    Ref<AnimationClip> clip = engine::Object::Create<AnimationClip>();
    clip->SetName(name);
    clip->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear(0, 0, 1, 10));
    return clip;
  }
  // A panel whose template gives it an animation component and open and close clips.
  ui::UIPanel* AnimatedPanel(const char* name, const char* closeClip = "Fold") {
    ui::UIPanel* panel = MakePanel(name, Type::Auto);
    auto* animation = panel->node()->AddComponent<engine::Animation>();
    animation->playAutomatically = false;
    panel->SetOpenAnimClip(Clip("Unfold").Get());
    panel->SetCloseAnimClip(Clip(closeClip).Get());
    return panel;
  }
  // A window whose preload list is `cfgs`.
  ui::UIPanel* PreloadingPanel(const char* name, std::vector<PreLoadCfg> cfgs) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->SetActive(false);  // the template's values are in place before it wakes
    node->AddComponent<engine::CanvasGroup>();
    node->AddComponent<ui::PreLoadComponent>()->SetPreLoadCfgs(std::move(cfgs));
    auto* panel = node->AddComponent<ui::UIPanel>();
    node->SetActive(true);
    return panel;
  }
};

TEST_F(UIViewTest, APreloadThatNeverCompletesHoldsTheWindowBackForExactlyFiveFrames) {
  MakeRoot(false);
  ui::UIPanel* panel = PreloadingPanel("Bag", {{PreLoadType::Texture, "missing/never.png"}});
  ui::PreLoadComponent* preload = panel->preLoadComponent();
  ASSERT_NE(preload, nullptr);
  preload->SetEnabled(false);  // its loads never start, so they never complete
  EXPECT_EQ(preload->count, 1);
  panel->Open();
  EXPECT_EQ(panel->CanvasGroup()->alpha(), 0.0f) << "raw hidden while it waits";
  for (int frame = 1; frame < 5; ++frame) {
    Step();
    EXPECT_TRUE(Listed(Type::Auto).empty()) << "frame " << frame;
  }
  Step();
  EXPECT_EQ(Listed(Type::Auto), (std::vector<ui::UIView*>{panel}));
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(Count("ON_UI_PANEL_SHOW Bag"), 1);
}

TEST_F(UIViewTest, BlankAndNoneEntriesAreDroppedSoTheWindowOpensAtOnce) {
  MakeRoot(false);
  ui::UIPanel* panel = PreloadingPanel("Bag", {{PreLoadType::None, "ui/atlas"}, {PreLoadType::Sprite, " \t "}, {PreLoadType::Atlas, ""}});
  EXPECT_TRUE(panel->preLoadComponent()->IsDone());
  EXPECT_TRUE(panel->preLoadComponent()->preLoadCfgs().empty());
  panel->Open();
  EXPECT_TRUE(panel->IsVisible());
}

TEST_F(UIViewTest, OpeningAVisibleViewHidesItAndShowsItAgainWithBothMessages) {
  MakeRoot(false);
  ui::UIView* hud = MakeView("Hud");
  ui::UIPanel* bag = MakePanel("Bag", Type::Auto);
  std::vector<bool> changes;
  bag->OnVisibleChanged().Add([&changes](bool visible) { changes.push_back(visible); });
  hud->Open();
  bag->Open();
  messages.clear();
  hud->Open();
  bag->Open();
  EXPECT_EQ(messages, (std::vector<std::string>{"ON_UI_VIEW_HIDE Hud", "ON_UI_VIEW_SHOW Hud", "ON_UI_PANEL_HIDE Bag",
                                                "ON_UI_PANEL_SHOW Bag"}));
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  messages.clear();
  bag->Show(true);  // visible already: nothing
  bag->Close();
  bag->Hide(true);  // hidden already: nothing
  EXPECT_EQ(messages, (std::vector<std::string>{"ON_UI_PANEL_HIDE Bag"}));
  EXPECT_FALSE(bag->CanvasGroup()->blocksRaycasts());
  EXPECT_EQ(bag->CanvasGroup()->alpha(), 0.0f);
}

TEST_F(UIViewTest, DestroyWhileTheOpenClipPlaysIsIgnoredUnlessTheAnimationIsSkipped) {
  MakeRoot(false);
  ui::UIPanel* panel = AnimatedPanel("Bag");
  panel->Open();
  engine::Animation* animation = panel->Animation();
  ASSERT_TRUE(animation->IsPlaying("Open"));
  panel->Destroy();
  Step();
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(Listed(Type::Auto).size(), 1u);
  panel->SetIsSkipAnim(true);
  panel->Destroy();
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_TRUE(Listed(Type::Auto).empty());
  EXPECT_FALSE(panel->IsSkipAnim()) << "used up";
}

TEST_F(UIViewTest, DestroyPlaysTheCloseClipAndThenTakesThePanelOff) {
  MakeRoot(false);
  ui::UIPanel* panel = AnimatedPanel("Bag");
  panel->Open();
  for (int i = 0; i < 12; ++i) Step(0.1);  // the open clip has ended
  ASSERT_FALSE(panel->Animation()->isPlaying());
  panel->Destroy();
  EXPECT_TRUE(panel->Animation()->IsPlaying("Close"));
  for (int i = 0; i < 5; ++i) Step(0.1);
  EXPECT_TRUE(panel->IsVisible()) << "closing";
  panel->Destroy();  // ignored while the close clip plays
  for (int i = 0; i < 7; ++i) Step(0.1);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_TRUE(Listed(Type::Auto).empty());
  EXPECT_EQ(Count("ON_UI_PANEL_HIDE Bag"), 1);
}

TEST_F(UIViewTest, AClosingClipNamedTanCuangCloseCountsAsNone) {
  MakeRoot(false);
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Tip");
  node->SetActive(false);
  node->AddComponent<engine::CanvasGroup>();
  node->AddComponent<engine::Animation>()->playAutomatically = false;
  auto* panel = node->AddComponent<ui::UIPanel>();
  panel->SetCloseAnimClip(Clip("TanCuangClose").Get());
  node->SetActive(true);
  EXPECT_EQ(panel->CloseAnimClip(), nullptr);
  panel->Open();
  panel->Destroy();
  EXPECT_FALSE(panel->IsVisible()) << "closed at once";
}

TEST_F(UIViewTest, TheWindowTypesAreRegisteredUnderTheirOwnNames) {
  auto& types = engine::TypeRegistry::Instance();
  for (const char* name : {"UIView", "UIPanel", "UIRoot", "UICanvasLayer", "PreLoadComponent"}) {
    EXPECT_NE(types.Find(name), nullptr) << name;
  }
  EXPECT_EQ(types.Find("UIPanel")->Base(), types.Find("UIView"));
}

// The root and the full-screen flag are the runtime's: another runtime starts with neither.
TEST_F(UIViewTest, EachRuntimeHasItsOwnRootAndFullScreenFlag) {
  ui::UIRoot* root = MakeRoot(false);
  ui::UIRoot::SetIsFull(true);
  {
    engine::Runtime second;
    EXPECT_EQ(ui::UIManager::root(), nullptr);
    EXPECT_FALSE(ui::UIRoot::IsFull());
  }
  EXPECT_EQ(ui::UIManager::root(), root);
  EXPECT_TRUE(ui::UIRoot::IsFull());
}

}  // namespace
}  // namespace vg::test
