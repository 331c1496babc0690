// The text's four-corner colour gradient: kept while its switch is off, applied to every
// glyph's corners (times the text's colour) while it is on.
#include <gtest/gtest.h>

#include "engine/math/Color32.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/VertexHelper.h"

namespace vg::test {
namespace {

using engine::Color;
using engine::Color32;

class TextGradientTest : public UiTest {};

TEST_F(TextGradientTest, CornersFollowTheGradientOnlyWhileSwitchedOn) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* text = MakeRect(canvas->node(), "Label", {0, 0}, {400, 100})->node()->AddComponent<engine::Text>();
  text->SetText("ab");
  text->SetColor(Color(1, 1, 1, 0.5f));
  text->SetColorGradient({Color::red, Color::green, Color::blue, Color(1, 1, 0, 1)});
  EXPECT_FALSE(text->enableVertexGradient());

  const auto corners = [&] {
    engine::Canvas::ForceUpdateCanvases();
    const engine::VertexHelper& vh = text->geometry();
    std::vector<Color32> colors;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      engine::UIVertex vertex;
      vh.PopulateUIVertex(vertex, i);
      colors.push_back(vertex.color);
    }
    return colors;
  };
  const Color32 plain = Color32::FromColor(Color(1, 1, 1, 0.5f));
  EXPECT_EQ(corners(), (std::vector<Color32>(8, plain)));

  text->SetEnableVertexGradient(true);
  EXPECT_TRUE(text->verticesDirty());
  // Each glyph: bottom left, top left, top right, bottom right.
  const std::vector<Color32> glyph{Color32::FromColor(Color(0, 0, 1, 0.5f)), Color32::FromColor(Color(1, 0, 0, 0.5f)),
                                   Color32::FromColor(Color(0, 1, 0, 0.5f)), Color32::FromColor(Color(1, 1, 0, 0.5f))};
  std::vector<Color32> both = glyph;
  both.insert(both.end(), glyph.begin(), glyph.end());
  EXPECT_EQ(corners(), both);
}

}  // namespace
}  // namespace vg::test
