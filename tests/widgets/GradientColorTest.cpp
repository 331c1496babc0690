// The gradient effect's gradient: the held one changes nothing, another is stored and read at
// the next pass, none writes the default keys into the held gradient; each change marks the
// graphic's vertices.
#include <gtest/gtest.h>

#include <memory>

#include "engine/math/Gradient.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "widgets/GradientColor.h"

namespace vg::test {
namespace {

using engine::Color;

class GradientColorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = engine::Scenode::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    node = engine::Scenode::Create("Label", root.Get());
    node->AddComponent<engine::RectTransform>();
    image = node->AddComponent<engine::Image>();
    effect = node->AddComponent<widgets::GradientColor>();
    engine::Canvas::ForceUpdateCanvases();
  }
  // Whether the graphic was marked since the last look (the mark is then cleared).
  bool Marked() {
    const bool marked = image->verticesDirty();
    engine::Canvas::ForceUpdateCanvases();
    return marked;
  }
  engine::Ref<engine::Scenode> root;
  engine::Ref<engine::Scenode> node;
  engine::Image* image = nullptr;
  widgets::GradientColor* effect = nullptr;
};

TEST_F(GradientColorTest, TheHeldGradientAnotherOneAndNone) {
  ASSERT_NE(effect->color(), nullptr);
  Marked();
  effect->SetColor(effect->color());
  EXPECT_FALSE(Marked());

  auto red = std::make_shared<engine::Gradient>();
  red->SetKeys({{Color::red, 0}, {Color::blue, 1}}, {});
  effect->SetColor(red);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(effect->color(), red);
  ASSERT_EQ(effect->colorKeys().size(), 2u);
  EXPECT_EQ(effect->colorKeys()[0].color, Color::red);

  effect->SetColor(nullptr);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(effect->color(), red) << "the held gradient is written in place";
  ASSERT_EQ(red->colorKeys().size(), 2u);
  EXPECT_EQ(red->colorKeys()[0].color, Color::white);
  EXPECT_EQ(red->colorKeys()[1].time, 1.0f);
  EXPECT_EQ(effect->alphaKeys()[0].alpha, 1.0f);
}

}  // namespace
}  // namespace vg::test
