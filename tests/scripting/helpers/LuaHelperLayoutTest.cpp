// LuaHelper's UI layout family: the script's table of calls on a fixture scene
// (lua/helper_layout.lua), then what the script cannot see: the layout groups' padding, the
// canvas scaler's match mode, and the errors for missing objects, rects, parents and scalers.
#include "scripting/helpers/HelperScriptTest.h"

#include "engine/app/Screen.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "scripting/helpers/LuaHelper.h"

namespace vg::test {
namespace {

using engine::CanvasScaler;
using engine::RectTransform;
using engine::Ref;
using engine::Scenode;
using engine::Vector2;
using scripting::LuaHelper;

// Checks LuaHelper's layout functions on two scaled canvases and a frame holding a grid, a scroll
// view, a dropdown and an image. SetUp publishes the nodes as Lua globals under their scene names,
// so the script and the one-line calls in the tests use the same objects. Tests then read the C++
// components directly, or compare the error text of a failing call. Some tests destroy canvas
// parts step by step, which is why the scene is rebuilt for each test.
class LuaHelperLayoutTest : public HelperScriptTest {
 protected:
  void SetUp() override {
    HelperScriptTest::SetUp();
    // Against the canvases' reference of 1080 x 1920 this gives a width ratio of 1 and a height
    // ratio of 2400 / 1920 = 1.25, so a result shows which axis it came from.
    engine::Screen::SetResolution(1080, 2400);
    // The helpers look these two nodes up by name, as their error texts show, so the names must
    // stay as they are.
    uiCanvas = Scaled("UICanvas");
    uiRoot = Scaled("UIRoot");
    // Has no parent on purpose: the error cases use it for the functions that need one.
    Ref<Scenode> frame = WithRect("frame", nullptr);
    frame->GetComponent<RectTransform>()->SetSizeDelta(Vector2(400, 300));
    Ref<Scenode> grid = WithRect("grid", frame);
    auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
    cells->cellSize = Vector2(100, 80);
    // Three cells in a row with their gaps span 3 * 100 + 2 * 10 = 320, and four span 430.
    cells->spacing = Vector2(10, 0);
    Ref<Scenode> scrollView = WithRect("scrollView", frame);
    auto* view = scrollView->GetComponent<RectTransform>();
    // Anchored to the frame's corners and inset by 20 on the left and right, the view is 400 - 20
    // - 20 = 360 wide and 300 high. Three grid cells fit in that width and four do not.
    view->SetAnchorMin(Vector2(0, 0));
    view->SetAnchorMax(Vector2(1, 1));
    view->SetOffsetMin(Vector2(20, 0));
    view->SetOffsetMax(Vector2(-20, 0));
    Ref<Scenode> dropdown = WithRect("dropdown", frame);
    auto* options = dropdown->AddComponent<engine::Dropdown>();
    options->AddOptions(std::vector<std::string>{"Low", "Mid", "High"});
    // The options go in first so that index 2, "High", exists when it is selected. It is the last
    // valid index; 3 is the first one out of range and serves as an error case.
    options->SetValueWithoutNotify(2);
    Ref<Scenode> imaged = WithRect("imaged", frame);
    imaged->AddComponent<engine::Image>();
    // Width and height differ, so a function that returns the wrong one is noticed.
    imaged->GetComponent<RectTransform>()->SetSizeDelta(Vector2(50, 60));
    Ref<Scenode> dead = Scenode::Create("Dead");
    // The global must be set while the node still exists; destroying it afterwards leaves Lua
    // holding a reference to a dead object.
    state->Global().Set("dead", dead.Get());
    engine::Object::DestroyImmediate(dead.Get());
  }

  // Uses one name for both the scene node and the Lua global. A null parent makes a root node.
  Ref<Scenode> WithRect(const char* name, const Ref<Scenode>& parent) {
    Ref<Scenode> node = Scenode::Create(name, parent.Get());
    node->AddComponent<RectTransform>();
    state->Global().Set(name, node.Get());
    return node;
  }
  Ref<Scenode> Scaled(const char* name) {
    Ref<Scenode> node = WithRect(name, nullptr);
    auto* scaler = node->AddComponent<CanvasScaler>();
    // The screen match mode is not set here. The match mode test counts on a new scaler starting
    // with MatchWidthOrHeight.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(1080, 1920);
    return node;
  }

  // Held so that tests can read the scalers from C++ and destroy them or their nodes.
  Ref<Scenode> uiCanvas;
  Ref<Scenode> uiRoot;
};

TEST_F(LuaHelperLayoutTest, TheScriptsTableOfCallsGivesItsExpectedResults) {
  LoadHelperScript("helper_layout.lua");
  EXPECT_EQ(Run("helper.run()"), "");
  // The whole script must leave the Lua stack balanced, not just return the expected text.
  EXPECT_EQ(lua_gettop(state->L()), 0);
}

// The padding goes to the grid first, else the horizontal, else the vertical group; a node
// without a group is left alone.
TEST_F(LuaHelperLayoutTest, GroupPaddingGoesToTheFirstLayoutGroupInItsOrder) {
  Ref<Scenode> both = Scenode::Create("Both");
  auto* grid = both->AddComponent<engine::GridLayoutGroup>();
  Ref<Scenode> horizontal = Scenode::Create("Horizontal");
  auto* row = horizontal->AddComponent<engine::HorizontalLayoutGroup>();
  Ref<Scenode> vertical = Scenode::Create("Vertical");
  auto* column = vertical->AddComponent<engine::VerticalLayoutGroup>();
  Ref<Scenode> none = Scenode::Create("None");
  // The first entry spells out std::pair so that the list's element type can be deduced; the bare
  // braces after it convert to that type.
  for (auto& [name, node] : {std::pair{"both", both}, {"horizontal", horizontal}, {"vertical", vertical}, {"none", none}}) {
    state->Global().Set(name, node.Get());
    // Four different numbers in the order left, right, top, bottom, so two swapped sides would
    // show. The node without a group gets the same call, which has to pass without effect.
    state->DoString(std::string("LuaHelper.SetGroupPadding(") + name + ", 1, 2, 3, 4)", "test");
  }
  // The casts give the three groups one common pointer type, which the braced list needs.
  for (engine::LayoutGroup* group : {static_cast<engine::LayoutGroup*>(grid), static_cast<engine::LayoutGroup*>(row),
                                     static_cast<engine::LayoutGroup*>(column)}) {
    const engine::RectOffset padding = group->padding();
    EXPECT_EQ(std::vector<int>({padding.left, padding.right, padding.top, padding.bottom}), std::vector<int>({1, 2, 3, 4}))
        << group->node()->GetName();
  }
}

// The calls build on one another, so their order matters. Mode 0 is MatchWidthOrHeight, 1 is
// Expand and 2 is Shrink.
TEST_F(LuaHelperLayoutTest, TheMatchModeIsSetOnUIRootsScalerAndTheMatchOnlyForMatchWidthOrHeight) {
  auto* root = uiRoot->GetComponent<CanvasScaler>();
  state->DoString("LuaHelper.SetCanvasMatchMode(0, 1)", "test");
  EXPECT_EQ(root->screenMatchMode, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
  EXPECT_EQ(root->matchWidthOrHeight, 1.0f);
  // Passes a match of 0 while the scaler still holds 1 from the call before, so a match written in
  // this mode would be seen.
  state->DoString("LuaHelper.SetCanvasMatchMode(1, 0)", "test");
  EXPECT_EQ(root->screenMatchMode, CanvasScaler::ScreenMatchMode::Expand);
  EXPECT_EQ(root->matchWidthOrHeight, 1.0f) << "the match is only for mode 0";
  state->DoString("LuaHelper.SetCanvasMatchMode(2, 0)", "test");
  EXPECT_EQ(root->screenMatchMode, CanvasScaler::ScreenMatchMode::Shrink);
  // The other canvas has a scaler too and must keep its starting mode, which shows that the
  // function picks UIRoot's.
  EXPECT_EQ(uiCanvas->GetComponent<CanvasScaler>()->screenMatchMode, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);

  // An unknown number is logged and changes nothing: the mode stays at Shrink from the previous
  // call.
  state->DoString("LuaHelper.SetCanvasMatchMode(7, 0)", "test");
  EXPECT_EQ(root->screenMatchMode, CanvasScaler::ScreenMatchMode::Shrink);
  EXPECT_TRUE(logs->Contains("SetCanvasMatchMode: unknown match mode 7"));
}

// Unguarded functions refuse a missing object with the binding layer's texts; a missing rect,
// parent, grid, option or scaler is an error naming it.
TEST_F(LuaHelperLayoutTest, UnguardedFunctionsRaiseNamingWhatIsMissing) {
  struct Case {
    const char* call;
    const char* error;
  };
  // The binding refuses nil, destroyed and wrongly typed arguments; the functions themselves
  // report what a valid node lacks. The entries also fix the order of checks in
  // SetRectTransformAxis: "Child" is named although its parent has no rect either, so the object
  // is checked before the parent. "Inner" therefore gets a RectTransform first, to reach the
  // parent's error. Entries may hold several statements, since ErrorOf puts the text into a
  // function body.
  const Case cases[] = {
      {"LuaHelper.SetFullPivot(nil)", "LuaHelper.SetFullPivot: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.SetFullScenePivot(dead)",
       "LuaHelper.SetFullScenePivot: bad argument #1 (the object has been destroyed, instance id "},
      {"LuaHelper.SetFullPivot(frame)", "LuaHelper.SetFullPivot: the object \"frame\" has no parent"},
      {"LuaHelper.SetFullScenePivot(frame)", "LuaHelper.SetFullScenePivot: the object \"frame\" has no parent"},
      {"LuaHelper.SetAnchoredPosition(nil, 1, 2)", "LuaHelper.SetAnchoredPosition: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.SetAnchoredPosition(frame, 'x', 2)", "LuaHelper.SetAnchoredPosition: no overload takes (userdata, string, number)"},
      {"LuaHelper.SetSizeDelta(Scenode.Create('Plain', nil))", "LuaHelper.SetSizeDelta: the object \"Plain\" has no RectTransform"},
      {"LuaHelper.SetRectTransformAxis(frame)", "LuaHelper.SetRectTransformAxis: the object \"frame\" has no parent"},
      {"LuaHelper.SetRectTransformAxis(Scenode.Create('Child', Scenode.Create('Bare', nil)))",
       "LuaHelper.SetRectTransformAxis: the object \"Child\" has no RectTransform"},
      {"local c = Scenode.Create('Inner', Scenode.Create('Outer', nil)) LuaHelper.GetAndAttachComponent(c, 'RectTransform') "
       "LuaHelper.SetRectTransformAxis(c)",
       "LuaHelper.SetRectTransformAxis: the parent \"Outer\" has no RectTransform"},
      {"LuaHelper.SetCanvasGroupVisibleAndBlock(nil, true)",
       "LuaHelper.SetCanvasGroupVisibleAndBlock: bad argument #1 (CanvasGroup expected, got nil)"},
      {"LuaHelper.GetDropDownValSelectIndex(nil)", "LuaHelper.GetDropDownValSelectIndex: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.GetDropDownVal(dropdown, 3)", "LuaHelper.GetDropDownVal: no option 3 (the dropdown has 3)"},
      {"LuaHelper.ScrollViewLeftHalfFitter(frame, scrollView, 3)",
       "LuaHelper.ScrollViewLeftHalfFitter: the object \"frame\" has no GridLayoutGroup"},
      {"LuaHelper.ScrollViewRightHalfFitter(grid, Scenode.Create('Flat', nil), 3)",
       "LuaHelper.ScrollViewRightHalfFitter: \"Flat\" has no RectTransform"},
      {"LuaHelper.ScrollViewLeftHalfFitter(grid, scrollView, 0)",
       "LuaHelper.ScrollViewLeftHalfFitter: itemCount must be 1 or more, got 0"},
      {"LuaHelper.ScrollViewLeftHalfFitter(grid, nil, 3)",
       "LuaHelper.ScrollViewLeftHalfFitter: bad argument #2 (Scenode expected, got nil)"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.call);
    // Compares the beginning of the message, because the text for a destroyed object goes on with
    // an instance id.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.call << " gave '" << error << "'";
  }
}

TEST_F(LuaHelperLayoutTest, TheScaleFunctionsRaiseWithoutTheirScalerNodes) {
  uiCanvas->AddComponent<engine::GridLayoutGroup>();  // something else than a scaler stays
  // Removes the scaler and leaves the node, so the lookup by name succeeds and the missing
  // component is what gets reported.
  engine::Object::DestroyImmediate(uiCanvas->GetComponent<CanvasScaler>());
  for (const char* function : {"GetResolution", "GetGlobleScaleRate", "GetDeviceWidth", "GetDeviceHeight"}) {
    // The message begins with the name of the function called, so the expected text is built from
    // the loop's name and compared in full.
    EXPECT_EQ(ErrorOf(std::string("LuaHelper.") + function + "()"),
              std::string("LuaHelper.") + function + ": \"UICanvas\" has no CanvasScaler");
  }
  // With the node gone too, the same function must now report the missing object and no longer the
  // missing scaler.
  engine::Object::DestroyImmediate(uiCanvas.Get());
  EXPECT_EQ(ErrorOf("LuaHelper.GetResolution()"), "LuaHelper.GetResolution: no scene object \"UICanvas\"");
  // UIRoot has to go separately, as SetCanvasMatchMode looks for this node and not for UICanvas.
  engine::Object::DestroyImmediate(uiRoot.Get());
  EXPECT_EQ(ErrorOf("LuaHelper.SetCanvasMatchMode(0, 1)"), "LuaHelper.SetCanvasMatchMode: no scene object \"UIRoot\"");
}

// The C++ side without Lua: null required objects raise, null guarded ones give neutral values.
TEST_F(LuaHelperLayoutTest, CallersInCppGetTheSameGuards) {
  EXPECT_THROW(LuaHelper::SetFullPivot(nullptr), engine::MissingReferenceError);
  // The cast picks the RectTransform overload; a bare nullptr would not say which pointer type is
  // meant.
  EXPECT_THROW(LuaHelper::SetAnchoredPosition(static_cast<RectTransform*>(nullptr), 1, 2), engine::MissingReferenceError);
  EXPECT_THROW(LuaHelper::SetCanvasGroupVisibleAndBlock(nullptr, true), engine::MissingReferenceError);
  // From here on the functions are guarded: null gives a width of 0 and an empty option text, with
  // no exception.
  EXPECT_EQ(LuaHelper::GetImageWidth(nullptr), 0.0f);
  EXPECT_EQ(LuaHelper::GetDropDownVal(nullptr, 0), "");
}

}  // namespace
}  // namespace vg::test
