/*
 * Drives buttons, scrollbars, scroll views and dropdowns with simulated touches and axes, and
 * checks their values, colours, layout and selection. ControlsTest supplies the event system and
 * canvas, and the scrollbar and dropdown fixtures add their own control on top of it. Input is set
 * first and a following Step() lets the controls react, so a press and its release need separate
 * frames. Values set through a control's own setters mostly show at once, while fades and layout
 * take frames.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/packages/PackageAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::Color;
using engine::Input;
using engine::Navigation;
using engine::Selectable;
using engine::Vector2;

class ControlsTest : public UiTest {
 protected:
  // The base fixture is set up first because MakeCanvas belongs to it. The local reference `es`
  // ends with this method while `system` stays in use, so something other than `es` has to keep
  // the node alive.
  void SetUp() override {
    UiTest::SetUp();
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    system = es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    canvas = MakeCanvas("Canvas");
  }

  // The button shares the image's node, and that image becomes the graphic it tints by default.
  engine::Button* MakeButton(const std::string& name, Vector2 position) {
    engine::Image* image = MakeImage(canvas->node(), name, position, {100, 50});
    return image->node()->AddComponent<engine::Button>();
  }

  // The screen point of a canvas position (the canvas is centred on the 1920 x 1080 screen).
  static Vector2 Screen(Vector2 canvasPosition) { return canvasPosition + Vector2(960, 540); }

  // Press and release each get their own frame, so the controls see the touch go down before it
  // goes up.
  void Tap(Vector2 screenPoint) {
    Input::BeginTouch(0, screenPoint);
    Step();
    Input::EndTouch(0);
    Step();
  }

  // Holds the direction for one frame, then lets a frame pass with the axes at rest, so that the
  // next call counts as a new push and not as the same one still held.
  void Move(float x, float y) {
    Input::SetAxis("Horizontal", x);
    Input::SetAxis("Vertical", y);
    Step();
    Input::SetAxis("Horizontal", 0);
    Input::SetAxis("Vertical", 0);
    Step();
  }

  engine::EventSystem* system = nullptr;
  engine::Canvas* canvas = nullptr;
};

// A plus of buttons around a centre one, plus one far to the right.
TEST_F(ControlsTest, AutomaticNavigationPicksTheNeighbourMostInTheMoveDirection) {
  // The neighbours are slightly out of line on purpose. FarRight lies exactly on the axis but 800
  // px away, while Right is 20 px off it and only 300 px away, and Right has to win. Left and Down
  // are also a little off their axes.
  Selectable* centre = MakeButton("Centre", {0, 0});
  Selectable* left = MakeButton("Left", {-300, 20});
  Selectable* right = MakeButton("Right", {300, -20});
  Selectable* farRight = MakeButton("FarRight", {800, 0});
  Selectable* up = MakeButton("Up", {0, 200});
  Selectable* down = MakeButton("Down", {30, -200});
  // Lies between Centre and Up, so an upward move would stop here if controls that are not
  // interactable were considered.
  MakeButton("Disabled", {0, 100})->SetInteractable(false);
  Step();
  struct Case {
    const char* name;
    Navigation::Mode mode;
    float x, y;
    Selectable* expected;
  };
  // Where the mode does not allow the direction, the expected control is Centre itself: the
  // selection stays put.
  const Case cases[] = {
      {"right", Navigation::Mode::Automatic, 1, 0, right},
      {"left", Navigation::Mode::Automatic, -1, 0, left},
      {"up skips the disabled one", Navigation::Mode::Automatic, 0, 1, up},
      {"down", Navigation::Mode::Automatic, 0, -1, down},
      {"horizontal only: up stays", Navigation::Mode::Horizontal, 0, 1, centre},
      {"vertical only: right stays", Navigation::Mode::Vertical, 1, 0, centre},
      {"none", Navigation::Mode::None, 1, 0, centre},
  };
  for (const Case& c : cases) {
    Navigation nav;
    nav.mode = c.mode;
    centre->SetNavigation(nav);
    // Each case starts from Centre again, because the previous move may have taken the selection
    // elsewhere.
    system->SetSelectedGameObject(centre->node());
    Move(c.x, c.y);
    EXPECT_EQ(system->currentSelectedGameObject(), c.expected->node()) << c.name;
  }

  // Explicit names its neighbours; wrap-around goes from the last to the farthest one back.
  Navigation nav;
  nav.mode = Navigation::Mode::Explicit;
  // FarRight is named although Right is nearer, which shows that the explicit link replaces the
  // search.
  nav.selectOnRight = engine::Ref<Selectable>(farRight);
  centre->SetNavigation(nav);
  system->SetSelectedGameObject(centre->node());
  Move(1, 0);
  EXPECT_EQ(system->currentSelectedGameObject(), farRight->node());
  Navigation wrap;
  wrap.mode = Navigation::Mode::Horizontal;
  wrap.wrapAround = true;
  // The previous move left the selection on FarRight, with nothing further right. Wrapping
  // therefore lands on Left, at x = -300 the farthest button the other way.
  farRight->SetNavigation(wrap);
  Move(1, 0);
  EXPECT_EQ(system->currentSelectedGameObject(), left->node());
}

TEST_F(ControlsTest, ColourTintFadesBetweenStatesOnUnscaledTime) {
  engine::Button* button = MakeButton("Button", {0, 0});
  engine::Graphic* graphic = button->targetGraphic().Get();
  ASSERT_NE(graphic, nullptr);  // its own image by default
  engine::ColorBlock colors;
  // At 1/30 s a frame the fade needs three frames, so the Frames(4) calls below are long enough to
  // finish it.
  colors.fadeDuration = 0.1f;
  colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  colors.disabledColor = Color(0.2f, 0.2f, 0.2f, 0.5f);
  button->SetColors(colors);
  Step();
  EXPECT_EQ(graphic->canvasRendererColor(), Color(1, 1, 1, 1));

  Input::BeginTouch(0, Screen({0, 0}));
  Step();  // pressed: the fade starts
  Step();  // one frame (1/30 s) into the 0.1 s fade
  const Color midway = graphic->canvasRendererColor();
  // Only asks for a value strictly between the start and the pressed colour, so the test does not
  // depend on the exact curve of the fade.
  EXPECT_LT(midway.r, 1.0f);
  EXPECT_GT(midway.r, 0.5f);
  Frames(4);
  EXPECT_EQ(graphic->canvasRendererColor(), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(graphic->color(), Color(1, 1, 1, 1));  // the vertex colour is untouched
  Input::EndTouch(0);
  Step();

  button->SetInteractable(false);
  Frames(4);
  EXPECT_EQ(graphic->canvasRendererColor(), Color(0.2f, 0.2f, 0.2f, 0.5f));
  button->SetEnabled(false);  // disabling clears the tint at once
  EXPECT_EQ(graphic->canvasRendererColor(), Color(1, 1, 1, 1));

  button->SetEnabled(true);  // enabling shows the state at once
  EXPECT_EQ(graphic->canvasRendererColor(), Color(0.2f, 0.2f, 0.2f, 0.5f));
  // With no transition the button stops driving the tint. Becoming interactable again therefore
  // does not bring white back, and the renderer keeps the last disabled colour.
  button->SetTransition(Selectable::Transition::None);
  button->SetInteractable(true);
  Frames(4);
  EXPECT_EQ(graphic->canvasRendererColor(), Color(0.2f, 0.2f, 0.2f, 0.5f));
}

// A horizontal bar: a 200 x 20 track with the handle inside it.
class ScrollbarTest : public ControlsTest {
 protected:
  // The handle is stretched inside the track, so its anchors alone express its position and length
  // as fractions of the 200 px track.
  void SetUp() override {
    ControlsTest::SetUp();
    engine::Image* track = MakeImage(canvas->node(), "Scrollbar", {0, 0}, {200, 20});
    bar = track->node()->AddComponent<engine::Scrollbar>();
    handle = MakeStretched(track->node(), "Handle");
    handle->node()->AddComponent<engine::Image>();
    bar->SetHandleRect(handle);
    Step();
  }
  engine::Scrollbar* bar = nullptr;
  engine::RectTransform* handle = nullptr;
};

TEST_F(ScrollbarTest, HandleAnchorsShowValueAndSizeInEveryDirection) {
  using D = engine::Scrollbar::Direction;
  struct Case {
    D direction;
    float value, size;
    Vector2 anchorMin, anchorMax;
  };
  // The handle can move over 1 - size of the track, so it starts at value * (1 - size). For 0.5
  // and 0.2 that is 0.5 * 0.8 = 0.4, and it ends at 0.6. The reversed directions measure from the
  // other end: TopToBottom at 0.25 leaves 0.2 above the handle, giving 0.6 to 0.8. Across the bar
  // the anchors stay 0 to 1.
  const Case cases[] = {
      {D::LeftToRight, 0.5f, 0.2f, {0.4f, 0}, {0.6f, 1}},
      {D::LeftToRight, 1, 0.25f, {0.75f, 0}, {1, 1}},
      {D::RightToLeft, 0, 0.25f, {0.75f, 0}, {1, 1}},
      {D::BottomToTop, 0.25f, 0.2f, {0, 0.2f}, {1, 0.4f}},
      {D::TopToBottom, 0.25f, 0.2f, {0, 0.6f}, {1, 0.8f}},
  };
  for (const Case& c : cases) {
    bar->SetDirection(c.direction);
    bar->SetSize(c.size);
    bar->SetValue(c.value);
    // Read without a frame in between: the setters move the anchors themselves.
    EXPECT_EQ(handle->anchorMin(), c.anchorMin) << static_cast<int>(c.direction) << " " << c.value;
    EXPECT_EQ(handle->anchorMax(), c.anchorMax) << static_cast<int>(c.direction) << " " << c.value;
  }
  bar->SetNumberOfSteps(5);
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1, and 0.3 goes to the nearest of them.
  bar->SetValue(0.3f);
  EXPECT_EQ(bar->value(), 0.25f);
  // Values outside 0 to 1 are clamped.
  bar->SetValue(7);
  EXPECT_EQ(bar->value(), 1.0f);
}

TEST_F(ScrollbarTest, DraggingTheHandleSetsTheValue) {
  bar->SetDirection(engine::Scrollbar::Direction::LeftToRight);
  bar->SetSize(0.5f);
  bar->SetValue(0);  // the handle covers the left half: -100..0
  std::vector<float> reported;
  // Added after the value is reset to 0, so the list holds only changes made by the drag.
  bar->onValueChanged.Add([&](float v) { reported.push_back(v); });
  Input::BeginTouch(0, Screen({-50, 0}));  // the handle's centre
  Step();
  Input::MoveTouch(0, Screen({0, 0}));  // half of the 100 px the handle can travel
  Step();
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
  Input::MoveTouch(0, Screen({400, 0}));  // far past the end
  Step();
  EXPECT_EQ(bar->value(), 1.0f);
  Input::EndTouch(0);
  Step();
  // One report for each of the two moves. The press and the release change nothing and so report
  // nothing.
  ASSERT_EQ(reported.size(), 2u);
}

// On a canvas seen through a camera the drag converts the pointer through the camera that
// picked the press: the same screen pixels move the handle the same way.
TEST_F(ScrollbarTest, DraggingOnACameraCanvasGoesThroughThePressCamera) {
  // The camera is both shifted and turned, so canvas positions no longer match world positions and
  // a conversion that skipped the camera would give a different value.
  engine::Camera* camera = MakeCamera("UICamera", {2, 1, -30}, engine::Quaternion::Euler(0, 10, 0));
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetPlaneDistance(25);
  bar->SetDirection(engine::Scrollbar::Direction::LeftToRight);
  bar->SetSize(0.5f);
  bar->SetValue(0);
  // Lets the canvas take its place in front of the camera before the touch is aimed at it.
  Step();
  Input::BeginTouch(0, Screen({-40, 0}));  // 10 px right of the handle's centre
  Step();
  // The 10 px between the press and the handle's centre are kept while dragging, so a pointer at
  // 30 puts the centre at 20. At value 0 the centre is at -50.
  Input::MoveTouch(0, Screen({30, 0}));
  Step();
  EXPECT_NEAR(bar->value(), 0.7f, 1e-3f);  // the handle's centre at 20: 70 of the 100 px it travels
  Input::EndTouch(0);
  Step();
}

TEST_F(ScrollbarTest, ScrollViewDrivesItsBarAndFollowsIt) {
  engine::Image* view = MakeImage(canvas->node(), "View", {0, 300}, {200, 200});
  auto* scroll = view->node()->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  engine::RectTransform* content = MakeRect(view->node(), "Content", {0, 0}, {200, 800});
  // Anchors and pivot all sit at the top edge, so a y of 0 shows the top of the content and y
  // grows as it scrolls down.
  content->SetAnchorMin({0.5f, 1});
  content->SetAnchorMax({0.5f, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  // In this direction 1 is the upper end of the bar, matching a view scrolled to the top.
  bar->SetDirection(engine::Scrollbar::Direction::BottomToTop);
  scroll->SetVerticalScrollbar(bar);
  Step();
  EXPECT_NEAR(bar->size(), 0.25f, 1e-4f);  // 200 of 800 visible
  EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);  // at the top

  bar->SetValue(0);  // to the bottom end
  // 800 px of content in a 200 px view leaves 600 px to scroll. There is no Step() before this
  // check, so the bar moves the content directly.
  EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  // In the other direction the bar picks up the scroll position during the frame.
  Step();
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);

  // AutoHide: the bar goes while the content fits.
  scroll->verticalScrollbarVisibility = engine::ScrollRect::ScrollbarVisibility::AutoHide;
  // 100 px of content fits in the 200 px view, so there is nothing left to scroll. Going back to
  // 800 px below has to bring the bar back.
  content->SetSizeDelta({200, 100});
  Step();
  EXPECT_FALSE(bar->node()->activeSelf());
  content->SetSizeDelta({200, 800});
  Step();
  EXPECT_TRUE(bar->node()->activeSelf());

  // Unlinked, the bar no longer moves the content.
  scroll->SetVerticalScrollbar(nullptr);
  const float y = content->anchoredPosition().y;
  bar->SetValue(1);
  EXPECT_EQ(content->anchoredPosition().y, y);
}

// A dropdown of three options whose popup template holds a 150 x 30 item with a label.
class DropdownTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    engine::Image* image = MakeImage(canvas->node(), "Dropdown", {0, 0}, {160, 30});
    dropdown = image->node()->AddComponent<engine::Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"Low", "Medium", "High"});
    // In seconds, about three frames at 1/30 s, which is why the tests wait four or five frames
    // for a fade.
    dropdown->alphaFadeSpeed = 0.1f;
    auto listTemplate = engine::Object::Create<engine::ScenodeTemplate>();
    // The list is anchored to the dropdown's bottom edge with its pivot at the top, so it hangs
    // below. It starts 150 px high, more than three 30 px items need, so the shrinking can be
    // seen. The item carries the Toggle that a valid template requires.
    listTemplate->SetDescription(nlohmann::json::parse(R"({
      "name": "Template", "active": false,
      "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 1, "y": 0},
                      "m_Pivot": {"x": 0.5, "y": 1}, "m_SizeDelta": {"x": 0, "y": 150}},
                     {"type": "Image"}],
      "children": [{"name": "Content",
        "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 0, "y": 1}, "m_AnchorMax": {"x": 1, "y": 1},
                        "m_Pivot": {"x": 0.5, "y": 1}, "m_SizeDelta": {"x": 0, "y": 30}}],
        "children": [{"name": "Item",
          "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 0, "y": 0.5}, "m_AnchorMax": {"x": 1, "y": 0.5},
                          "m_SizeDelta": {"x": 0, "y": 30}},
                         {"type": "Image"}, {"type": "Toggle"}],
          "children": [{"name": "Label",
            "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 1, "y": 1},
                            "m_SizeDelta": {"x": 0, "y": 0}}, {"type": "Text"}]}]}]}]})"));
    // The item path is relative to the template's root, and the label path is relative to the
    // item.
    dropdown->SetTemplate(listTemplate, "Content/Item", "Label");
    Step();
  }
  // Gives null while no list is open, so a test can fail on an assertion instead of following a
  // null pointer.
  engine::Scenode* Item(int i) const {
    engine::Scenode* content = dropdown->list() ? dropdown->list()->FindChild("Content") : nullptr;
    return content ? content->GetChild(i + 1) : nullptr;  // child 0 is the hidden template item
  }
  engine::Dropdown* dropdown = nullptr;
};

TEST_F(DropdownTest, OpensAListOfItemsAboveABlockerAndChoosingClosesIt) {
  std::vector<int> chosen;
  dropdown->onValueChanged.Add([&](int v) { chosen.push_back(v); });
  Tap(Screen({0, 0}));
  ASSERT_TRUE(dropdown->IsExpanded());
  engine::Scenode* list = dropdown->list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetName(), "Dropdown List");
  EXPECT_EQ(list->GetComponent<engine::Canvas>()->sortingOrder(), engine::Dropdown::kListSortingOrder);
  ASSERT_NE(dropdown->blocker(), nullptr);
  // One below the list, so the blocker catches taps beside the list without covering its items.
  EXPECT_EQ(dropdown->blocker()->GetComponent<engine::Canvas>()->sortingOrder(), engine::Dropdown::kListSortingOrder - 1);

  // One item per option, named and labelled, the chosen one on, stacked top down.
  const char* texts[] = {"Low", "Medium", "High"};
  for (int i = 0; i < 3; ++i) {
    engine::Scenode* item = Item(i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->GetName(), "Item " + std::to_string(i) + ": " + texts[i]);
    EXPECT_EQ(item->FindChild("Label")->GetComponent<engine::Text>()->text(), texts[i]);
    EXPECT_EQ(item->GetComponent<engine::Toggle>()->isOn(), i == 0);
    // Measured from the bottom of the content to the item's centre: the first item is at 30 * 2 +
    // 15 = 75 and the last at 15.
    EXPECT_NEAR(item->GetComponent<engine::RectTransform>()->anchoredPosition().y, 30.0f * (2 - i) + 15, 1e-3f);
  }
  // Three items of 30 px. The list's own height follows, down from the 150 px of the template.
  EXPECT_EQ(list->FindChild("Content")->GetComponent<engine::RectTransform>()->sizeDelta().y, 90.0f);
  EXPECT_EQ(list->GetComponent<engine::RectTransform>()->rect().height, 90.0f);  // shrunk to the items
  EXPECT_EQ(system->currentSelectedGameObject(), Item(0));
  Frames(4);
  EXPECT_EQ(list->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);

  // The list hangs below the dropdown (pivot at its top): the third item is 75 px down.
  Tap(Screen({0, -15 - 75}));
  // The dropdown is 30 px high and centred on 0, so its bottom edge is at -15. The tap at -90 is
  // the middle of the third item, which spans 60 to 90 px below that edge.
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(chosen, std::vector<int>{2});
  // The dropdown counts as closed as soon as the choice is made, although its list stays until the
  // fade ends.
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->blocker(), nullptr);
  Frames(5);  // faded out, then gone
  EXPECT_EQ(dropdown->list(), nullptr);
  EXPECT_FALSE(list == nullptr);
}

TEST_F(DropdownTest, ClickingTheBlockerClosesWithoutChoosing) {
  Tap(Screen({0, 0}));
  ASSERT_TRUE(dropdown->IsExpanded());
  Tap(Screen({-800, 400}));  // far from the list: the blocker takes it
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 0);
  Frames(5);
  EXPECT_EQ(dropdown->list(), nullptr);

  // Choosing the option already chosen keeps it chosen.
  Tap(Screen({0, 0}));
  Tap(Screen({0, -15 - 15}));
  // The tap at -30 hit the middle of the first item, 15 px below the dropdown's edge.
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ATemplateWithoutAToggleItemIsRefused) {
  auto broken = engine::Object::Create<engine::ScenodeTemplate>();
  // The item exists under the given path but has no Toggle, so the path is found and the template
  // still fails.
  broken->SetDescription(nlohmann::json::parse(
      R"({"name": "Template", "components": [{"type": "RectTransform"}], "children": [{"name": "Item"}]})"));
  dropdown->SetTemplate(broken, "Item");
  dropdown->Show();
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_TRUE(logs->Contains("The dropdown template is not valid"));
  // A missing template has its own message, so the text logged for the broken one cannot satisfy
  // the check below.
  dropdown->SetTemplate(nullptr, "");
  dropdown->Show();
  EXPECT_TRUE(logs->Contains("The dropdown template is not assigned"));
  EXPECT_EQ(dropdown->list(), nullptr);
}

}  // namespace
}  // namespace vg::test
