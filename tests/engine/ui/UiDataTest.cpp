// Screens described as data: scene files and node templates carry the UI components and
// their fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

class UiDataTest : public UiTest {};

TEST_F(UiDataTest, ASceneFileBuildsAScreenWithItsFields) {
  const auto document = nlohmann::json::parse(R"json({ "nodes": [ {
    "name": "Root",
    "components": [ { "type": "RectTransform" }, { "type": "Canvas", "m_SortingOrder": 3 },
                    { "type": "GraphicRaycaster" }, { "type": "CanvasGroup", "m_Alpha": 0.5 } ],
    "children": [
      { "name": "List",
        "components": [
          { "type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [-40, -40] },
          { "type": "Image", "m_Color": "#FF000080", "m_Type": 3, "m_FillAmount": 0.5 },
          { "type": "ScrollRect", "m_Content": "Content", "m_Horizontal": false, "m_MovementType": 2 } ],
        "children": [
          { "name": "Content",
            "components": [
              { "type": "RectTransform", "m_Pivot": [0.5, 1], "m_SizeDelta": [100, 500] },
              { "type": "VerticalLayoutGroup", "m_Spacing": 8, "m_Padding": { "top": 4 } } ] },
          { "name": "Caption",
            "components": [ { "type": "RectTransform" }, { "type": "Text", "m_Text": "\u4f60\u597d", "m_FontSize": 20 },
                            { "type": "Button", "m_Interactable": false } ] } ] } ] } ] })json");
  // An ASSERT rather than an EXPECT, since the lines below dereference the nodes this call
  // creates.
  ASSERT_TRUE(engine::SceneFile::Build(document, "test"));
  engine::Ref<engine::Scenode> root = engine::Scenode::Find("Root");
  ASSERT_TRUE(root);
  // One frame runs before anything is read, so the checks see the screen after its first update.
  Step();
  auto* canvas = root->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->sortingOrder(), 3);
  EXPECT_EQ(root->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);
  engine::Scenode* list = root->FindChild("List");
  // The anchors stretch the list over the 1920 x 1080 canvas and the size delta of -40 takes 40
  // off each axis.
  EXPECT_EQ(list->GetComponent<engine::RectTransform>()->rect().size(), engine::Vector2(1880, 1040));
  auto* image = list->GetComponent<engine::Image>();
  // Enum fields are written as numbers: 3 is read as Filled here, and the movement type 2 as
  // Clamped below. Reordering those enums would change what existing data means.
  EXPECT_EQ(image->type(), engine::Image::Type::Filled);
  EXPECT_EQ(image->fillAmount(), 0.5f);
  // The last hex pair of the colour is its alpha: 80 is 128 of 255.
  EXPECT_NEAR(image->color().a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(image->canvas(), canvas);
  auto* scroll = list->GetComponent<engine::ScrollRect>();
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped);
  EXPECT_EQ(scroll->content(), list->FindChild("Content")->GetComponent<engine::RectTransform>());
  EXPECT_EQ(list->FindChild("Content")->GetComponent<engine::VerticalLayoutGroup>()->spacing, 8.0f);
  // The padding object gives only its top side, so a partly filled object is accepted.
  EXPECT_EQ(list->FindChild("Content")->GetComponent<engine::VerticalLayoutGroup>()->padding().top, 4);
  auto* caption = list->FindChild("Caption");
  // Two characters at font size 20, each counted 20 wide.
  EXPECT_EQ(caption->GetComponent<engine::Text>()->preferredWidth(), 40.0f);
  EXPECT_FALSE(caption->GetComponent<engine::Button>()->interactable());
}

TEST_F(UiDataTest, BadFieldValuesAreLoggedAndTheRestBuilds) {
  // Two components each carry a value that cannot be read: a word where a pair of numbers belongs,
  // and a colour with G, which is no hex digit. The Text after them is valid.
  const auto document = nlohmann::json::parse(R"json({ "nodes": [ {
    "name": "Root",
    "components": [ { "type": "RectTransform", "m_SizeDelta": "wide" },
                    { "type": "Image", "m_Color": "#GG0000" },
                    { "type": "Text", "m_Text": "fine" } ] } ] })json");
  // Bad fields do not make the build fail; it still returns true, so a caller learns of them only
  // through the log.
  ASSERT_TRUE(engine::SceneFile::Build(document, "bad.json"));
  engine::Ref<engine::Scenode> root = engine::Scenode::Find("Root");
  ASSERT_TRUE(root);
  // A component with an unreadable field is left out altogether, not kept with a default in that
  // field. Its siblings on the same node are unaffected.
  EXPECT_EQ(root->GetComponent<engine::RectTransform>(), nullptr);
  EXPECT_EQ(root->GetComponent<engine::Image>(), nullptr);
  ASSERT_NE(root->GetComponent<engine::Text>(), nullptr);
  EXPECT_EQ(root->GetComponent<engine::Text>()->text(), "fine");
  // One error line for each rejected component.
  EXPECT_EQ(logs->Messages(engine::LogType::Error).size(), 2u);
}

TEST_F(UiDataTest, ControlsLinkTheirPartsByPathAndCarryTransitionsAndNavigation) {
  // References are paths from the node that carries the component: "Bar" is looked up under View,
  // "Area/Handle" under Bar. The dropdown's m_Template is different: it holds a whole node
  // description inside the component's own data.
  const auto document = nlohmann::json::parse(R"json({ "nodes": [ {
    "name": "Root",
    "components": [ { "type": "RectTransform" }, { "type": "Canvas" }, { "type": "GraphicRaycaster" } ],
    "children": [
      { "name": "View",
        "components": [
          { "type": "RectTransform", "m_SizeDelta": [200, 200] }, { "type": "Image" },
          { "type": "ScrollRect", "m_Content": "Content", "m_Horizontal": false, "m_VerticalScrollbar": "Bar",
            "m_VerticalScrollbarVisibility": 1 } ],
        "children": [
          { "name": "Content",
            "components": [ { "type": "RectTransform", "m_AnchorMin": [0.5, 1], "m_AnchorMax": [0.5, 1],
                              "m_Pivot": [0.5, 1], "m_SizeDelta": [200, 800] } ] },
          { "name": "Bar",
            "components": [
              { "type": "RectTransform", "m_SizeDelta": [20, 200] }, { "type": "Image", "m_Type": 1, "m_FillCenter": false },
              { "type": "Scrollbar", "m_HandleRect": "Area/Handle", "m_Direction": 2, "m_TargetGraphic": "Area/Handle",
                "m_Transition": 1, "m_Colors": { "m_DisabledColor": "#00000080", "m_FadeDuration": 0 },
                "m_Navigation": { "m_Mode": 4 }, "m_Interactable": false } ],
            "children": [ { "name": "Area", "components": [ { "type": "RectTransform" } ],
              "children": [ { "name": "Handle", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] },
          { "name": "Choice",
            "components": [ { "type": "RectTransform", "m_SizeDelta": [100, 30] }, { "type": "Image" },
              { "type": "Dropdown", "m_ItemPath": "Item", "m_AlphaFadeSpeed": 0,
                "m_Template": { "name": "Template", "components": [ { "type": "RectTransform" } ],
                  "children": [ { "name": "Item", "components": [ { "type": "RectTransform" }, { "type": "Toggle" } ] } ] } } ] } ] } ] } ] })json");
  ASSERT_TRUE(engine::SceneFile::Build(document, "test"));
  engine::Ref<engine::Scenode> root = engine::Scenode::Find("Root");
  ASSERT_TRUE(root);
  Step();
  engine::Scenode* bar = root->FindChild("View/Bar");
  auto* scrollbar = bar->GetComponent<engine::Scrollbar>();
  EXPECT_EQ(root->FindChild("View")->GetComponent<engine::ScrollRect>()->verticalScrollbar(), scrollbar);
  // The handle covers the visible share of the content: 200 of 800 high is 0.25.
  EXPECT_NEAR(scrollbar->size(), 0.25f, 1e-4f);
  EXPECT_EQ(scrollbar->handleRect()->node(), root->FindChild("View/Bar/Area/Handle"));
  // With a size of 0.25 the handle spans 0.75 to 1 of its area when the content is scrolled to the
  // top.
  EXPECT_EQ(scrollbar->handleRect()->anchorMin().y, 0.75f);  // at the top, bottom to top
  EXPECT_EQ(scrollbar->navigation().mode, engine::Navigation::Mode::Explicit);
  EXPECT_EQ(scrollbar->targetGraphic()->node(), root->FindChild("View/Bar/Area/Handle"));
  // The bar is not interactable, so its target graphic takes the disabled colour. The fade
  // duration of 0 lets the tint arrive without waiting, and it is read from the canvas renderer,
  // not from the graphic's own colour.
  EXPECT_EQ(scrollbar->targetGraphic()->canvasRendererColor(), engine::Color(0, 0, 0, 128.0f / 255));
  EXPECT_FALSE(bar->GetComponent<engine::Image>()->fillCenter());

  auto* dropdown = root->FindChild("View/Choice")->GetComponent<engine::Dropdown>();
  // The data lists no options, so the two added here are the only ones the list can show.
  dropdown->AddOptions(std::vector<std::string>{"A", "B"});
  dropdown->Show();
  ASSERT_NE(dropdown->list(), nullptr);
  // Opening the list keeps the template's own item as a child beside the items made for the
  // options, so the count is one more than the options.
  EXPECT_EQ(dropdown->list()->childCount(), 3);  // the hidden template item and two items
  dropdown->Hide();
  EXPECT_EQ(dropdown->list(), nullptr);  // no fade: gone at once
}

}  // namespace
}  // namespace vg::test
