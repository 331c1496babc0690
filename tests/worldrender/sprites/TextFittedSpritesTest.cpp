// Text-fitted backgrounds and the world layout group over world-space texts outside any canvas:
// they refit after the frame's canvas update re-laid out one of their own texts, and only then.
// Texts use font size 1 (half a unit per narrow glyph, lines of 1.2 units).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"
#include "support/EngineTest.h"
#include "worldrender/sprites/SpriteAutoAdpativeBgByTexts.h"
#include "worldrender/sprites/SpriteRendererAutoWidthByText.h"
#include "worldrender/sprites/WorldSpaceLayoutGroup.h"

namespace vg::worldrender {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector2;

// Checks three components that follow the size of world-space texts: the adaptive background, the
// auto-width label and the layout group. A test wires texts and renderers into the component and
// steps a frame; the canvas update then lays the texts out and raises their change notice, on
// which the component refits. Where only a setting changes, the adaptive background and the layout
// group are refreshed by a direct call. Expected sizes follow from the glyph count: ten glyphs are
// 5 units wide and one line is 1.2 high.
class TextFittedSpritesTest : public test::EngineTest {
 protected:
  Scenode* MakeNode(const char* name, Scenode* parent = nullptr) {
    nodes.push_back(Scenode::Create(name, parent));
    return nodes.back().Get();
  }
  // A world-space text of `glyphs` narrow glyphs (glyphs / 2 units wide), not under a canvas.
  engine::Text* MakeText(const char* name, int glyphs, Scenode* parent = nullptr) {
    Scenode* node = MakeNode(name, parent);
    // The rectangle is much larger than the texts used here. The sizes expected below come from
    // the text's own extent, not from these 100 x 10 units.
    node->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 10});
    auto* text = node->AddComponent<engine::Text>();
    text->SetFontSize(1);
    text->SetText(std::string(static_cast<std::size_t>(glyphs), 'a'));
    return text;
  }
  // A sliced sprite renderer of its own size.
  engine::SpriteRenderer* MakeBackground(const char* name, Vector2 size, Scenode* parent = nullptr) {
    auto* renderer = MakeNode(name, parent)->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Sprite::Create(engine::Texture2D::Create(64, 64), engine::Rect(0, 0, 64, 64),
                                               {0.5f, 0.5f}, 100.0f));
    // The sprite alone would measure 0.64 units (64 pixels at 100 per unit); sliced drawing lets
    // the renderer have a size of its own, which is what the components write.
    renderer->SetDrawMode(engine::SpriteDrawMode::Sliced);
    renderer->SetSize(size);
    return renderer;
  }

  std::vector<Ref<Scenode>> nodes;
};

TEST_F(TextFittedSpritesTest, TheBackgroundTakesTheLargestTextPlusPaddingsAndClamps) {
  auto* fit = MakeNode("Label")->AddComponent<SpriteAutoAdpativeBgByTexts>();
  fit->m_adaptiveBg = Ref<engine::SpriteRenderer>(MakeBackground("Bg", {1, 1}));
  // The widths are 3 and 5 units, and the larger one counts.
  fit->m_referenceTexts = {Ref<engine::Text>(MakeText("Short", 6)), Ref<engine::Text>(MakeText("Long", 10))};
  fit->SetPaddingLeft(0.5f);
  fit->SetPaddingRight(0.5f);
  fit->SetPaddingTop(0.25f);
  fit->SetPaddingBottom(0.25f);
  // Both texts can raise a change in the same step, so the sizes are collected and only the last
  // one is checked.
  std::vector<Vector2> finished;
  fit->OnBgAdaptiveFinished.Add([&](Vector2 size) { finished.push_back(size); });
  fit->m_adaptiveBg->node()->SetLocalScale({2, 1, 1});
  Step();  // the canvas update lays the texts out and raises their changes
  // Width 5 + 0.5 + 0.5 = 6, height 1.2 + 0.25 + 0.25 = 1.7. The node's local scale of 2 does not
  // change the size written to the renderer; it only enters the event, as 6 x 2 = 12.
  EXPECT_FLOAT_EQ(fit->m_adaptiveBg->size().x, 6.0f);
  EXPECT_FLOAT_EQ(fit->m_adaptiveBg->size().y, 1.7f);
  ASSERT_FALSE(finished.empty());
  EXPECT_FLOAT_EQ(finished.back().x, 12.0f) << "the event hears the size times the local scale";

  fit->m_ClampSize = true;
  fit->m_minSize = {1, 1};
  fit->m_maxSize = {4, 4};
  // The clamp fields are written directly and no text changes, so the refit has to be asked for.
  // The width of 6 is then cut to the maximum of 4.
  fit->Refresh();
  EXPECT_FLOAT_EQ(fit->m_adaptiveBg->size().x, 4.0f);

  // Not adapting an axis keeps the drawn size there (in the background's own units).
  fit->m_ClampSize = false;
  fit->m_adaptVertical = false;
  fit->m_adaptiveBg->SetSize({3, 2.5f});
  fit->Refresh();
  // The width is computed from the texts again and replaces the 3 set by hand, while the height
  // keeps the 2.5.
  EXPECT_FLOAT_EQ(fit->m_adaptiveBg->size().x, 6.0f);
  EXPECT_FLOAT_EQ(fit->m_adaptiveBg->size().y, 2.5f);
}

TEST_F(TextFittedSpritesTest, OnlyItsOwnTextsRefitAndNoBackgroundRaisesNothing) {
  auto* fit = MakeNode("Label")->AddComponent<SpriteAutoAdpativeBgByTexts>();
  engine::Text* own = MakeText("Own", 4);
  engine::Text* stranger = MakeText("Stranger", 4);
  fit->m_referenceTexts = {Ref<engine::Text>(own)};
  int finished = 0;
  fit->OnBgAdaptiveFinished.Add([&](Vector2) { ++finished; });
  // This step lays out both texts for the first time, so the change of its own text does arrive;
  // the event stays silent because there is no background to fit.
  Step();
  EXPECT_EQ(finished, 0) << "without a background nothing is raised";

  fit->m_adaptiveBg = Ref<engine::SpriteRenderer>(MakeBackground("Bg", {1, 1}));
  // Assigning the background raises nothing by itself, and this text is not among the reference
  // texts, so the next step must leave the count at zero.
  stranger->SetText("aaaaaaaaaaaa");
  Step();
  EXPECT_EQ(finished, 0);
  own->SetText("aaaaaaaa");
  Step();
  EXPECT_EQ(finished, 1);
  // Eight glyphs are 4 units wide, and no paddings were set.
  EXPECT_FLOAT_EQ(fit->m_adaptiveBg->size().x, 4.0f);

  fit->SetEnabled(false);
  own->SetText("aa");
  Step();
  EXPECT_EQ(finished, 1) << "a disabled fitter does not listen";
}

TEST_F(TextFittedSpritesTest, AutoWidthPlacesTextAndIconAndFitsOncePerText) {
  Scenode* label = MakeNode("Label");
  auto* width = label->AddComponent<SpriteRendererAutoWidthByText>();
  engine::Text* text = MakeText("Text", 20, label);  // preferred width 10
  engine::SpriteRenderer* icon = MakeBackground("Icon", {2, 2}, label);
  engine::SpriteRenderer* background = MakeBackground("Bg", {1, 1}, label);
  // X starts at a value the layout has to replace; Y and Z are uneven values that must survive it.
  text->node()->SetLocalPosition({9, 0.5f, 0.25f});
  width->text = Ref<engine::Text>(text);
  width->spriteRenderer = Ref<engine::SpriteRenderer>(background);
  width->iconRenderer = Ref<engine::SpriteRenderer>(icon);
  // Caps the width used for the text: its preferred 10 units count as 6.
  width->maxTextWidth = 6;
  width->paddingWidth = 1;
  width->paddingHidth = 0.5f;
  width->iconWidth = 2;
  width->iconInterval = 0.5f;
  width->textInterval = 0.25f;
  Step();
  EXPECT_FLOAT_EQ(background->size().x, 11.0f);
  // One line of 1.2 plus 0.5 above and below. The capped width does not add a second line to the
  // height.
  EXPECT_FLOAT_EQ(background->size().y, 2.2f);
  EXPECT_FLOAT_EQ(text->node()->localPosition().x, 1.25f);
  EXPECT_FLOAT_EQ(text->node()->localPosition().y, 0.5f) << "Y and Z are kept";
  EXPECT_FLOAT_EQ(text->node()->localPosition().z, 0.25f);
  // The icon is 2 wide, so its left edge lies at -4.5: one padding of 1 inside the edge at -5.5 of
  // an 11 wide background centred on the label.
  EXPECT_FLOAT_EQ(icon->node()->localPosition().x, -3.5f);

  // The same text again (a second notice) does not refit.
  background->SetSize({1, 1});
  // The notice is raised by hand with the text unchanged. The background was set to 1 x 1 just
  // before, so a refit would be visible as a new size.
  engine::UIRuntime::Current().textChanged.Invoke(text);
  EXPECT_FLOAT_EQ(background->size().x, 1.0f);

  // Another text with the icon hidden and the height ignored.
  icon->node()->SetActive(false);
  // The height then stays at the 1 set by hand above.
  width->ignoreHeight = true;
  // Zero means no cap, not a width of zero: four glyphs give 2 units, plus the padding of 1 on
  // each side makes 4.
  width->maxTextWidth = 0;
  // The string has to differ from the last one fitted, since the same text is not fitted twice.
  text->SetText("aaaa");
  Step();
  EXPECT_FLOAT_EQ(background->size().x, 4.0f);
  EXPECT_FLOAT_EQ(background->size().y, 1.0f);
  // With the icon hidden no room is kept for it, and the text returns to the centre.
  EXPECT_FLOAT_EQ(text->node()->localPosition().x, 0.0f);
}

TEST_F(TextFittedSpritesTest, AHorizontalGroupCentresItsElementsAndSizesTheBackground) {
  Scenode* group = MakeNode("Group");
  // The group stands away from the origin, so the elements must be placed around its world
  // position; the checks subtract 10 and 3 again.
  group->SetPosition({10, 3, 0});
  auto* layout = group->AddComponent<WorldSpaceLayoutGroup>();
  MakeBackground("A", {1, 1}, group)->node()->SetPosition({0, 7, 2});
  MakeBackground("B", {2, 1.5f}, group);
  MakeText("C", 2, group);  // a text of width 1
  Scenode* hidden = MakeNode("Hidden", group);
  hidden->SetActive(false);
  engine::SpriteRenderer* background = MakeBackground("Bg", {1, 1});
  layout->_backgroundImage = Ref<engine::SpriteRenderer>(background);
  layout->_backgroundPadding = {0.25f, 0.5f};
  Step();  // Start lays out
  // The inactive child is left out. The assertion also guards the indexing below.
  ASSERT_EQ(layout->childElements().size(), 3u);
  // Widths 1, 2 and 1 with two gaps of 0.5 make 5, so the row starts at -2.5: centres at -2.5 +
  // 0.5 = -2, then 0, then 2.
  const float expected[] = {-2, 0, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(layout->childElements()[static_cast<std::size_t>(i)]->position().x - 10, expected[i], 1e-5f) << i;
  }
  EXPECT_FLOAT_EQ(group->GetChild(0)->position().y, 7.0f) << "world Y and Z are kept";
  EXPECT_FLOAT_EQ(group->GetChild(0)->position().z, 2.0f);
  // The row of 5 plus 0.25 on each side is 5.5; the tallest element, 1.5, plus 0.5 on each side is
  // 2.5.
  EXPECT_FLOAT_EQ(background->size().x, 5.5f);
  EXPECT_FLOAT_EQ(background->size().y, 2.5f);

  // Vertical: heights 1, 1.5 and 1.2 with spacing 0.5 from the top down.
  layout->_direction = WorldSpaceLayoutGroup::LayoutDirection::Vertical;
  layout->RefreshLayout();
  // The total is 4.7, so the column starts at 2.35 above the group and the centres lie at 1.85,
  // 0.1 and -1.75.
  const float height = 1 + 1.5f + 1.2f + 1.0f;
  EXPECT_NEAR(group->GetChild(0)->position().y - 3, height / 2 - 0.5f, 1e-5f);
  EXPECT_NEAR(group->GetChild(1)->position().y - 3, height / 2 - 1.5f - 0.75f, 1e-5f);
  EXPECT_NEAR(group->GetChild(2)->position().y - 3, -height / 2 + 0.6f, 1e-5f);
  // Across the column the widest element counts: 2 + 0.25 + 0.25.
  EXPECT_FLOAT_EQ(background->size().x, 2.5f);
}

TEST_F(TextFittedSpritesTest, AGroupRefitsOnItsTextsAndKeepsTheBackgroundWithoutElements) {
  Scenode* group = MakeNode("Group");
  auto* layout = group->AddComponent<WorldSpaceLayoutGroup>();
  engine::Text* text = MakeText("Name", 4, group);
  MakeBackground("Icon", {1, 1}, group);
  layout->_referenceTexts = {Ref<engine::Text>(text)};
  layout->_spacing = 0;
  Step();
  // Text 2 and icon 1 make 3, so the text's centre is at -1.5 + 1 = -0.5.
  EXPECT_NEAR(text->node()->position().x, -0.5f, 1e-5f);
  text->SetText("aaaaaaaa");  // width 4
  Step();
  EXPECT_NEAR(text->node()->position().x, -0.5f, 1e-5f);
  // This is the check that shows the refit. With widths 4 and 1 the row is 5 wide and the text's
  // centre is again -2.5 + 2 = -0.5, but the icon moves from 1 to 2.
  EXPECT_NEAR(group->GetChild(1)->position().x, 2.0f, 1e-5f);

  engine::SpriteRenderer* background = MakeBackground("Bg", {3, 3});
  layout->_backgroundImage = Ref<engine::SpriteRenderer>(background);
  text->node()->SetActive(false);
  group->GetChild(1)->SetActive(false);
  layout->RefreshLayout();
  EXPECT_TRUE(layout->childElements().empty());
  // With no active element left, the layout does not shrink the background to its paddings; the
  // size it had is kept.
  EXPECT_EQ(background->size(), Vector2(3, 3));
}

}  // namespace
}  // namespace vg::worldrender
