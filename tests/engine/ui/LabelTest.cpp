// The plain UI label draws its glyphs as the package text does, in one flat colour; the package
// text's material settings mark only its material for a rebuild.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color32.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/VertexHelper.h"

namespace vg::test {
namespace {

using engine::Color;
using engine::Color32;

class LabelTest : public UiTest {};

TEST_F(LabelTest, DrawsOneQuadAVisibleGlyphInItsColourWrappedToItsWidth) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* label = MakeRect(canvas->node(), "Label", {0, 0}, {40, 100})->node()->AddComponent<engine::Label>();
  label->SetFontSize(10);  // advance 5: eight glyphs a line
  label->SetText("ab cd efghij");
  label->SetColor(Color(1, 0, 0, 0.5f));
  engine::Canvas::ForceUpdateCanvases();
  const engine::VertexHelper& vh = label->geometry();
  ASSERT_EQ(vh.currentVertCount(), 10 * 4);  // the spaces draw nothing
  float top = -1e9f, bottom = 1e9f;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    engine::UIVertex vertex;
    vh.PopulateUIVertex(vertex, i);
    EXPECT_EQ(vertex.color, Color32::FromColor(Color(1, 0, 0, 0.5f)));
    top = std::max(top, vertex.position.y);
    bottom = std::min(bottom, vertex.position.y);
  }
  EXPECT_NEAR(top - bottom, 2 * 10 * engine::glyphs::kLineHeight, 1e-3) << "two lines";
}

TEST_F(LabelTest, ThePackageTextsMaterialSettingsLeaveItsVerticesAlone) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* text = MakeRect(canvas->node(), "Text", {0, 0}, {400, 100})->node()->AddComponent<engine::Text>();
  text->SetText("ab");
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_FALSE(text->verticesDirty());
  ASSERT_FALSE(text->materialDirty());
  text->SetUnderlayOffset(1, 2);
  text->SetOutlineColor(Color32(1, 2, 3, 4));
  EXPECT_TRUE(text->materialDirty());
  EXPECT_FALSE(text->verticesDirty());
  engine::Canvas::ForceUpdateCanvases();
  text->SetOutlineWidth(std::nanf(""));
  text->SetUnderlayOffset(1, 2);
  EXPECT_FALSE(text->materialDirty()) << "an unchanged value or one that is not a number";
}

}  // namespace
}  // namespace vg::test
