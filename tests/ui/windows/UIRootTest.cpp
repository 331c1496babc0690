// The UI root and its canvas layers: the re-sort before the canvases render with its message,
// the hiding behind an opaque panel and the main camera's switch, the list of each layer, the
// bulk operations, the application reset and the errors of a missing root or layer.
#include "ui/windows/UIRoot.h"

#include <gtest/gtest.h>

#include "core/startup/GameManager.h"
#include "device/info/FlexModeMgr.h"
#include "engine/app/Screen.h"
#include "engine/base/Failure.h"
#include "engine/loop/StartupHooks.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "ui/windows/WindowsTestSupport.h"
#include "worldrender/cameras/CullingMaskManager.h"

namespace vg::test {
namespace {

// Count() looks for this text among the recorded messages, so it has to match what the root sends
// letter for letter.
constexpr const char* kOrderChanged = "ON_UIPANEL_SORTING_ORDER_CHANGED";

class UIRootTest : public WindowsTest {};

// Visible panels take steps of two from the base of their layer: with Auto at 100, A gets 102 and
// C gets 104. Fixed starts at 50, which is not above 104, so its base doubles to 100 and then to
// 200.
TEST_F(UIRootTest, TheWorkedExampleSpacesPanelsTwoApartAndDoublesTheLayerAbove) {
  MakeRoot(false);
  ui::UIPanel* a = MakePanel("A", Type::Auto);
  ui::UIPanel* b = MakePanel("B", Type::Auto);
  ui::UIPanel* c = MakePanel("C", Type::Auto);
  ui::UIPanel* fixed = MakePanel("F", Type::Fixed, true, 3);
  for (ui::UIPanel* panel : {a, b, c, fixed}) panel->Open();
  // B lies between A and C in the list but uses up no step; otherwise C would get 106 instead of
  // 104.
  b->Hide(true);  // hidden but still listed
  EXPECT_EQ(Count(kOrderChanged), 0) << "never inside the opening";
  Step();
  EXPECT_EQ(a->SortingOrder(), 102);
  EXPECT_EQ(c->SortingOrder(), 104);
  EXPECT_EQ(Layer(Type::Auto)->CurrentOrder(), 104);
  EXPECT_EQ(Layer(Type::Fixed)->BaseOrder(), 200) << "50, 100, 200";
  // The panel was made with a last argument of 3 and lands 8 above the base of 200, where a panel
  // made without it lands 2 above.
  EXPECT_EQ(fixed->SortingOrder(), 208);
  EXPECT_TRUE(fixed->Canvas()->overrideSorting());
  EXPECT_EQ(Layer(Type::GM)->BaseOrder(), 1000) << "already above";
  EXPECT_EQ(Count(kOrderChanged), 1);
  Frames(2);
  EXPECT_EQ(Count(kOrderChanged), 1) << "nothing dirty: no re-sort";
}

// Doubling zero would never get anywhere, hence the start at one: 1, 2, 4, 8, and 8 is the first
// value above 6. The Fixed panel then takes the usual step of two and gets 10.
TEST_F(UIRootTest, ABaseOfZeroAboveATopOfSixIsSetToOneThenDoubledToEight) {
  MakeRoot(false, {{Type::Auto, 0}, {Type::Fixed, 0}});
  for (const char* name : {"P1", "P2", "P3"}) MakePanel(name, Type::Auto)->Open();
  ui::UIPanel* fixed = MakePanel("F", Type::Fixed);
  fixed->Open();
  Step();
  EXPECT_EQ(Layer(Type::Auto)->CurrentOrder(), 6);
  EXPECT_EQ(Layer(Type::Fixed)->BaseOrder(), 8);
  EXPECT_EQ(fixed->SortingOrder(), 10);
}

// A Follow view alone marks its layer dirty, but this starts no re-sort. Once an Auto or Fixed
// panel starts one, the Follow layer is handled and cleaned along with the others, and three
// openings in one frame still give a single message.
TEST_F(UIRootTest, OneMessagePerFrameAndADirtyFollowLayerAloneStartsNoReSort) {
  MakeRoot(false);
  ui::UIView* follower = MakeView("Hud");
  follower->Open();
  Step();
  EXPECT_EQ(Count(kOrderChanged), 0);
  EXPECT_TRUE(Layer(Type::Follow)->dirty) << "left for the next re-sort another layer starts";

  MakePanel("P1", Type::Auto)->Open();
  MakePanel("P2", Type::Auto)->Open();
  MakePanel("P3", Type::Fixed)->Open();
  Step();
  EXPECT_EQ(Count(kOrderChanged), 1);
  EXPECT_FALSE(Layer(Type::Follow)->dirty);
  // A further opening in a later frame is a new change, so the running total rises to two.
  MakePanel("P4", Type::Auto)->Open();
  Step();
  EXPECT_EQ(Count(kOrderChanged), 2);
}

// Opening the opaque panel overwrites the dirty flag that the panel before it had set, so neither
// of them is sorted at the next frame. SetAutoLayerIsDirty() is the way to catch up, and both then
// get their places: 102 for "Open" and 104 for "Opaque".
TEST_F(UIRootTest, AnOpaquePanelWithoutAsynLoadLeavesItsLayerCleanUntilTheScriptsAskForTheReSort) {
  MakeRoot(false);
  ui::UIPanel* opaque = MakePanel("Opaque", Type::Auto, false);
  opaque->SetAsynLoad(false);
  MakePanel("Open", Type::Auto)->Open();  // dirty ...
  opaque->Open();                          // ... and clean again: an assignment
  EXPECT_FALSE(Layer(Type::Auto)->dirty);
  Step();
  EXPECT_EQ(Count(kOrderChanged), 0);
  ui::UIManager::root()->SetAutoLayerIsDirty();
  Step();
  EXPECT_EQ(Count(kOrderChanged), 1);
  EXPECT_EQ(opaque->SortingOrder(), 104);
}

// An opaque Fixed panel with optimisation on: every Follow and Auto view is hidden (each with
// its message) and on a full-screen-ratio display the main camera stops drawing; closing it
// brings both back at the next frame. On a wide display the mask is never touched.
struct OptimiseCase {
  int width;
  int height;
  // True where the display counts as full-screen ratio, and so where the camera's mask is expected
  // to drop to 0 behind the cover.
  bool maskSwitches;
};

class UIRootOptimiseTest : public UIRootTest, public ::testing::WithParamInterface<OptimiseCase> {};

// The screen size, the camera and its mask component are set up before the root is made. The views
// are opened and settled in a frame of their own, so that the messages counted later come only
// from the cover.
TEST_P(UIRootOptimiseTest, AnOpaquePanelHidesWhatLiesBehindItAndSwitchesTheCameraOnTallScreens) {
  const OptimiseCase& param = GetParam();
  engine::Screen::SetResolution(param.width, param.height);
  engine::Camera* camera = MakeCamera("Main Camera", {0, 0, -10});
  camera->node()->AddComponent<worldrender::CullingMaskManager>();
  const int drawn = camera->cullingMask();
  // With a mask of 0 from the start, the comparisons below could not tell a camera that was
  // switched off from one left alone.
  ASSERT_NE(drawn, 0);
  MakeRoot(true);
  EXPECT_EQ(ui::UIRoot::IsFull(), param.maskSwitches);

  ui::UIView* hud = MakeView("Hud");
  ui::UIPanel* bag = MakePanel("Bag", Type::Auto);
  ui::UIPanel* shop = MakePanel("Shop", Type::Auto);
  ui::UIPanel* below = MakePanel("Below", Type::Fixed);
  for (ui::UIView* view : std::initializer_list<ui::UIView*>{hud, bag, shop, below}) view->Open();
  Step();
  messages.clear();

  ui::UIPanel* cover = MakePanel("Cover", Type::Fixed, false);
  cover->Open();
  Step();
  // "Below" sits in the same Fixed layer as the cover: an opaque panel also hides the panels under
  // it in its own layer.
  for (ui::UIView* view : std::initializer_list<ui::UIView*>{hud, bag, shop, below}) {
    EXPECT_FALSE(view->IsVisible()) << view->node()->GetName();
  }
  EXPECT_EQ(Listed(Type::Auto).size(), 2u) << "hidden, still listed";
  for (const char* hidden : {"ON_UI_VIEW_HIDE Hud", "ON_UI_PANEL_HIDE Bag", "ON_UI_PANEL_HIDE Shop",
                             "ON_UI_PANEL_HIDE Below"}) {
    EXPECT_EQ(Count(hidden), 1) << hidden;
  }
  EXPECT_EQ(camera->cullingMask(), param.maskSwitches ? 0 : drawn);

  // Closing alone does not touch the mask. The views and the camera come back in the step that
  // follows, which is why the mask is checked on both sides of it.
  cover->Close();
  EXPECT_EQ(camera->cullingMask(), param.maskSwitches ? 0 : drawn) << "not before the next frame";
  messages.clear();
  Step();
  for (ui::UIView* view : std::initializer_list<ui::UIView*>{hud, bag, shop, below}) {
    EXPECT_TRUE(view->IsVisible()) << view->node()->GetName();
  }
  EXPECT_EQ(Count("ON_UI_VIEW_SHOW Hud"), 1);
  EXPECT_EQ(Count("ON_UI_PANEL_SHOW Bag"), 1);
  EXPECT_EQ(camera->cullingMask(), drawn);
}

INSTANTIATE_TEST_SUITE_P(Screens, UIRootOptimiseTest,
                         ::testing::Values(OptimiseCase{1080, 2340, true}, OptimiseCase{2340, 1080, false}),
                         [](const auto& info) {
                           // Gives names such as 1080x2340. GoogleTest accepts only letters,
                           // digits and underscores in them, so the separator cannot be a space or
                           // a dash.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Showing a listed view again moves its entry to the end instead of adding another. A duplicate
// would take two steps in the sorting and would survive the single HideView() below.
TEST_F(UIRootTest, AViewShownTwiceIsListedOnceAtTheTopAndOneHideTakesItOff) {
  ui::UIRoot* root = MakeRoot(false);
  ui::UIPanel* first = MakePanel("First", Type::Auto);
  ui::UIPanel* second = MakePanel("Second", Type::Auto);
  root->ShowView(first);
  root->ShowView(second);
  root->ShowView(first);
  EXPECT_EQ(Listed(Type::Auto), (std::vector<ui::UIView*>{second, first}));
  EXPECT_EQ(first->node()->parent(), Layer(Type::Auto)->node());
  Step();
  // "Second" now comes first and takes 102, which leaves 104 for this panel.
  EXPECT_EQ(first->SortingOrder(), 104) << "moved to the top";
  root->HideView(first);
  EXPECT_EQ(Listed(Type::Auto), (std::vector<ui::UIView*>{second}));
  EXPECT_FALSE(first->IsVisible());
  Step();
  // The re-sort shows again what an opaque panel had hidden, but a view that is no longer listed
  // must not come back with it.
  EXPECT_FALSE(first->IsVisible()) << "a closed window stays closed at the next re-sort";
}

// The call works from the given layer upwards: Follow lies below Auto and keeps its view, Fixed
// lies above and is emptied. GM is left out, and a panel with auto-close switched off stays open
// and listed.
TEST_F(UIRootTest, DestroyAllViewsOfAutoLeavesGmAndWindowsThatDoNotCloseThemselves) {
  MakeRoot(false);
  ui::UIView* hud = MakeView("Hud");
  ui::UIPanel* bag = MakePanel("Bag", Type::Auto);
  ui::UIPanel* pinned = MakePanel("Pinned", Type::Auto);
  pinned->SetAutoClose(false);
  ui::UIPanel* fixed = MakePanel("Fixed", Type::Fixed);
  ui::UIPanel* gm = MakePanel("Gm", Type::GM);
  for (ui::UIView* view : std::initializer_list<ui::UIView*>{hud, bag, pinned, fixed, gm}) view->Open();
  ui::UIManager::DestroyAllViews(Type::Auto);
  EXPECT_EQ(Listed(Type::Follow), (std::vector<ui::UIView*>{hud})) << "below Auto";
  EXPECT_EQ(Listed(Type::Auto), (std::vector<ui::UIView*>{pinned}));
  EXPECT_TRUE(Listed(Type::Fixed).empty());
  EXPECT_EQ(Listed(Type::GM), (std::vector<ui::UIView*>{gm}));
  EXPECT_FALSE(bag->IsVisible());
  EXPECT_TRUE(bag->node() != nullptr) << "closing never destroys the object";
}

// Unlike DestroyAllViews, the reset spares neither GM nor a panel whose auto-close is off, and it
// reaches Follow as well.
TEST_F(UIRootTest, TheApplicationResetIsRegisteredAtStartAndClosesEveryViewOfEveryLayer) {
  const std::size_t before = core::GameManager::ResetCallbackCount();
  ui::UIRoot* root = MakeRoot(false);
  EXPECT_EQ(core::GameManager::ResetCallbackCount(), before + 1);
  ui::UIPanel* pinned = MakePanel("Pinned", Type::Auto);
  pinned->SetAutoClose(false);
  std::vector<ui::UIView*> views{MakeView("Hud"), pinned, MakePanel("Fixed", Type::Fixed), MakePanel("Gm", Type::GM)};
  for (ui::UIView* view : views) view->Open();
  // The lists are read with no step in between, so the routine has to close everything in its
  // first run, before it waits for a frame.
  root->StartRoutine(root->OnReset());
  for (Type type : {Type::Follow, Type::Auto, Type::Fixed, Type::GM}) EXPECT_TRUE(Listed(type).empty());
  for (ui::UIView* view : views) EXPECT_FALSE(view->IsVisible()) << view->node()->GetName();
  // A callback left behind by a destroyed root would be run against a dead object at the next
  // reset, so the count has to return to where it started.
  engine::Object::Destroy(root->node());
  Step();
  EXPECT_EQ(core::GameManager::ResetCallbackCount(), before) << "a destroyed root leaves the list";
}

// Storing empties the lists and hides the views at once, with no frame in between, and restoring
// puts the same view objects back into their layers.
TEST_F(UIRootTest, StoreAndRestoreMoveTheViewsAsideAndBackWithoutAnimation) {
  MakeRoot(false);
  ui::UIPanel* bag = MakePanel("Bag", Type::Auto);
  ui::UIPanel* gm = MakePanel("Gm", Type::GM);
  bag->Open();
  gm->Open();
  ui::UIManager::StoreAllViews();
  EXPECT_TRUE(Listed(Type::Auto).empty());
  EXPECT_TRUE(Listed(Type::GM).empty()) << "GM is stored too";
  EXPECT_FALSE(bag->IsVisible());
  ui::UIManager::RestoreAllViews();
  EXPECT_EQ(Listed(Type::Auto), (std::vector<ui::UIView*>{bag}));
  EXPECT_TRUE(gm->IsVisible());
}

// "Hud" is part of both names. The Follow layer is searched before Auto, so the view is returned
// and not the panel.
TEST_F(UIRootTest, FindViewMatchesAnywhereInTheNameBottomLayerFirst) {
  MakeRoot(false);
  ui::UIView* hud = MakeView("MainHudView");
  ui::UIPanel* bag = MakePanel("BagHudPanel", Type::Auto);
  hud->Open();
  bag->Open();
  EXPECT_EQ(ui::UIManager::FindView("Hud"), hud);
  EXPECT_EQ(ui::UIManager::FindView("Bag"), bag);
  EXPECT_EQ(ui::UIManager::FindView("Shop"), nullptr);
  // Starts as true, so the check passes only if GetAllViews() really writes false for a type that
  // has no layer.
  bool found = true;
  ui::UIManager::root()->GetAllViews(static_cast<Type>(7), &found);
  EXPECT_FALSE(found);
}

// The cache is filled by the closing with long duration, and a panel that is not opaque is closed
// without entering it. Unlike FindView(), the lookup here compares whole names, so "Opaq" finds
// nothing.
TEST_F(UIRootTest, OnlyOpaqueAutoPanelsEnterTheRecycleCacheAndReleaseTakesThemOut) {
  MakeRoot(false);
  ui::UIPanel* opaque = MakePanel("Opaque", Type::Auto, false);
  ui::UIPanel* clear = MakePanel("Clear", Type::Auto);
  opaque->Open();
  clear->Open();
  ui::UIManager::DestroyAllViewsWithLongDuration(Type::Auto);
  EXPECT_EQ(ui::UIManager::FindWaitRecyleView("Opaque"), opaque);
  EXPECT_EQ(ui::UIManager::FindWaitRecyleView("Clear"), nullptr);
  EXPECT_EQ(ui::UIManager::FindWaitRecyleView("Opaq"), nullptr) << "exact names only";
  // Release() has to take the panel out of the cache, or a later lookup would hand out a panel
  // that was already given up.
  opaque->Release();
  EXPECT_EQ(ui::UIManager::FindWaitRecyleView("Opaque"), nullptr);
}

// Two failures are told apart by their text: no root at all, and a root that lacks the wanted
// layer.
TEST_F(UIRootTest, WithoutARootOrALayerTheCallsFailWithNullReferenceErrors) {
  ui::UIPanel* panel = MakePanel("Bag", Type::Fixed);
  // A call that returns normally is reported by ADD_FAILURE. A failure of another type is not
  // caught here and fails the test by leaving its body.
  auto expectFailure = [](const std::function<void()>& call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "no failure for " << message;
    } catch (const engine::NullReferenceFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), message);
    }
  };
  expectFailure([&] { panel->Open(); }, "UIRoot is not initialized.");
  expectFailure([] { ui::UIManager::FindView("Bag"); }, "UIRoot is not initialized.");
  expectFailure([&] { panel->Release(); }, "UIRoot is not initialized.");
  ui::UIManager::UpdateDefaultMaterial();  // needs no root

  // This root has an Auto layer only, so the Fixed panel and the GM switch get past the root check
  // and fail at the layer lookup.
  MakeRoot(false, {{Type::Auto, 0}});
  expectFailure([&] { panel->Open(); }, "Can't find layer of type Fixed");
  // The layer has to be looked up before the panel is changed in any way, so that a failed opening
  // leaves it as it was.
  EXPECT_EQ(panel->node()->parent(), nullptr) << "neither parented ...";
  EXPECT_FALSE(panel->IsVisible()) << "... nor shown";
  expectFailure([] { ui::UIManager::SetCanvasLayerHide(Type::GM); }, "Can't find layer of type GM");
}

// The first layer of a type is the one that is kept. The list is corrected as soon as the layers
// are collected, while the duplicate's object lives on until the frame is over.
TEST_F(UIRootTest, ASecondLayerOfOneTypeIsDestroyedAndLeavesTheList) {
  ui::UIRoot* root = MakeRoot(false, {{Type::Auto, 100}, {Type::Auto, 300}, {Type::Fixed, 0}}, false);
  ui::UICanvasLayer* registered = root->GetCanvasLayer(Type::Auto);  // collects the layers now
  ASSERT_NE(registered, nullptr);
  // Within this frame the duplicate's object is still there, but no longer listed.
  ASSERT_EQ(root->Layers().size(), 2u);
  EXPECT_EQ(root->Layers()[0], registered);
  EXPECT_EQ(root->Layers()[1]->CanvasType(), Type::Fixed);
  // Child 1 is the second Auto layer, as the children follow the order of the list given to
  // MakeRoot. The Ref compares equal to null once its object is destroyed, which is what the test
  // checks after the step.
  engine::Ref<engine::Scenode> duplicate = root->node()->GetChild(1);
  ASSERT_NE(duplicate, nullptr);
  Step();
  EXPECT_EQ(duplicate, nullptr) << "destroyed";
  EXPECT_EQ(root->Layers().size(), 2u);
}

// Hiding all layers sets alpha to 0 and stops them from blocking raycasts, while SetInteractable()
// changes only whether they react. GM is left out of both, so it stays visible and usable.
TEST_F(UIRootTest, LayerSwitchesLeaveGmWhereTheOperationSaysSo) {
  MakeRoot(false);
  ui::UIManager::HideAllLayer();
  EXPECT_EQ(Layer(Type::Auto)->CanvasGroup()->alpha(), 0.0f);
  EXPECT_FALSE(Layer(Type::Auto)->CanvasGroup()->blocksRaycasts());
  EXPECT_EQ(Layer(Type::GM)->CanvasGroup()->alpha(), 1.0f);
  ui::UIManager::ShowAllLayer();
  EXPECT_EQ(Layer(Type::Auto)->CanvasGroup()->alpha(), 1.0f);
  ui::UIManager::SetInteractable(false);
  EXPECT_FALSE(Layer(Type::Fixed)->CanvasGroup()->interactable());
  EXPECT_TRUE(Layer(Type::GM)->CanvasGroup()->interactable());
  EXPECT_EQ(Layer(Type::Fixed)->CanvasGroup()->alpha(), 1.0f) << "alpha untouched";
}

TEST_F(UIRootTest, TheFoldableDisplayManagerFindsTheRootsCanvasScaler) {
  // The setter returns the lookup it replaces. The test swaps in an empty one to get hold of the
  // registered lookup and puts it back on the next line, so that later users still find it.
  device::FlexModeMgr::UiRootScalerLookup lookup = device::FlexModeMgr::SetUiRootScalerLookup({});
  device::FlexModeMgr::SetUiRootScalerLookup(lookup);
  ASSERT_TRUE(lookup);
  // The lookup is registered before any root exists and searches anew at each call: it answers
  // null here and finds the scaler once the root is made.
  EXPECT_EQ(lookup(), nullptr) << "no root yet";
  ui::UIRoot* root = MakeRoot(false);
  EXPECT_EQ(lookup(), root->GetComponent<engine::CanvasScaler>());
  EXPECT_EQ(ui::UIManager::GetDesignResolution(), engine::Vector2(750, 1334));
}

// A graphic without a material draws with the canvases' default one, whose shader becomes the
// engine's "UI/Default" at UpdateDefaultMaterial; the shader stays replaceable.
TEST_F(UIRootTest, UpdateDefaultMaterialGivesTheDefaultCanvasMaterialTheUiShader) {
  auto* image = MakeCanvas("Hud")->node()->AddComponent<engine::Image>();
  engine::Ref<engine::Material> drawn = image->materialForRendering();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn, engine::Canvas::GetDefaultCanvasMaterial());
  // The shared material exists before it has a shader; UpdateDefaultMaterial() fills in the shader
  // later and leaves the material object itself in place.
  EXPECT_EQ(drawn->shader(), nullptr);
  EXPECT_TRUE(engine::StartupHooks::IsRegistered(engine::RuntimeInitializeLoadType::AfterSceneLoad,
                                                 "UIManager.UpdateDefaultMaterial"))
      << "each runtime runs it after its first scene load";
  ui::UIManager::UpdateDefaultMaterial();
  ASSERT_NE(engine::Shader::Find("UI/Default"), nullptr);
  EXPECT_EQ(image->materialForRendering()->shader(), engine::Shader::Find("UI/Default"));
  engine::Ref<engine::Shader> other = engine::Shader::Register("UI/Other", {}, 3000);
  // `drawn` is the shared default material itself and not a copy, so a new shader set on it shows
  // in the image at once.
  drawn->SetShader(other);
  EXPECT_EQ(image->materialForRendering()->shader(), other);
  engine::Ref<engine::Material> own = engine::Material::Create(nullptr);
  // A material set on the graphic itself takes precedence over the default, even though this one
  // has no shader.
  image->SetMaterial(own);
  EXPECT_EQ(image->materialForRendering(), own);
  {
    // The inner block ends the second runtime before the fixture shuts down its own. While it
    // lives, the default material is looked up in it, which is why the result differs from
    // `drawn`.
    engine::Runtime second;
    EXPECT_NE(engine::Canvas::GetDefaultCanvasMaterial(), drawn) << "each runtime has its own";
  }
}

}  // namespace
}  // namespace vg::test
