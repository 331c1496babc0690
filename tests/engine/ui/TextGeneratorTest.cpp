// The legacy text generator on the fixed glyph metric (advance half the size, line 1.2 times
// it): where the lines sit in the box by anchor and pivot, wrapping and truncation, best fit,
// the trailing quad, problems logged against the context object, and the dynamic font's
// texture rebuilt in the middle of a layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Font;
using engine::HorizontalWrapMode;
using engine::TextAnchor;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::Vector2;
using engine::VerticalWrapMode;

// Records each message with the object it was logged against.
class ContextLog final : public engine::ILogHandler {
 public:
  ContextLog() : m_Previous(&engine::Logger::Handler()) { engine::Logger::SetHandler(this); }
  ~ContextLog() override { engine::Logger::SetHandler(m_Previous); }
  void LogFormat(engine::LogType type, const engine::Object* context, std::string_view message) override {
    lines.push_back({type, context, std::string(message)});
  }
  void LogException(const std::exception& e, const engine::Object* context) override {
    lines.push_back({engine::LogType::Exception, context, e.what()});
  }
  struct Line {
    engine::LogType type;
    const engine::Object* context;
    std::string message;
  };
  std::vector<Line> lines;

 private:
  engine::ILogHandler* m_Previous;
};

class TextGeneratorTest : public EngineTest {
 protected:
  TextGenerationSettings Settings(Font* font, Vector2 extents, Vector2 pivot = {0.5f, 0.5f}) {
    TextGenerationSettings s;
    s.font = engine::Ref<Font>(font);
    s.fontSize = 20;  // advance 10, line 24
    s.generationExtents = extents;
    s.pivot = pivot;
    return s;
  }
  engine::Ref<Font> dynamicFont = Font::Create(16, true);
};

TEST_F(TextGeneratorTest, LinesSitInTheBoxByAnchorAndPivotWithATrailingQuad) {
  struct Case {
    TextAnchor anchor;
    Vector2 pivot;
    float firstX, lineTop;
  };
  // Box 100 x 48; "ab" is one line 20 wide and 24 high.
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0.5f, 0.5f}, -50, 24},   {TextAnchor::MiddleCenter, {0.5f, 0.5f}, -10, 12},
      {TextAnchor::LowerRight, {0.5f, 0.5f}, 30, 0},    {TextAnchor::UpperLeft, {0, 0}, 0, 48},
      {TextAnchor::LowerCenter, {1, 1}, -60, -24},      {static_cast<TextAnchor>(42), {0, 0}, 0, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextGenerator generator;
    TextGenerationSettings s = Settings(dynamicFont.Get(), {100, 48}, c.pivot);
    s.textAnchor = c.anchor;
    s.color = engine::Color(1, 0, 0, 0.5f);
    ASSERT_TRUE(generator.Populate("ab", s));
    ASSERT_EQ(generator.vertexCount(), 2 * 4 + 4);
    const auto& v = generator.verts();
    // Bottom left, top left, top right, bottom right.
    EXPECT_FLOAT_EQ(v[0].position.x, c.firstX);
    EXPECT_FLOAT_EQ(v[0].position.y, c.lineTop - 24);
    EXPECT_FLOAT_EQ(v[2].position.y, c.lineTop);
    EXPECT_FLOAT_EQ(v[2].position.x, c.firstX + 10);
    EXPECT_FLOAT_EQ(v[4].position.x, c.firstX + 10) << "the second glyph follows the first";
    EXPECT_EQ(v[2].uv0, engine::Vector4(1, 1, 0, 0));
    EXPECT_EQ(v[0].color, engine::Color32(255, 0, 0, 128));
    // The trailing quad: empty, where a third glyph would start.
    for (int k = 8; k < 12; ++k) EXPECT_EQ(v[k].position, engine::Vector3(c.firstX + 20, c.lineTop - 24, 0));
  }
}

TEST_F(TextGeneratorTest, OverflowSpacingAndTruncationDecideTheLinesDrawn) {
  struct Case {
    HorizontalWrapMode horizontal;
    VerticalWrapMode vertical;
    float lineSpacing;
    int lines, glyphs;
  };
  // "aaaa aaaa" is 90 wide: in a box 50 x 24 it wraps at the space into two lines of 24.
  const Case cases[] = {
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1, 1, 4},
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 1, 2, 8},
      {HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 1, 1, 8},
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 0.5f, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.horizontal) << static_cast<int>(c.vertical) << c.lineSpacing);
    TextGenerator generator;
    TextGenerationSettings s = Settings(dynamicFont.Get(), {50, 24});
    s.horizontalOverflow = c.horizontal;
    s.verticalOverflow = c.vertical;
    s.lineSpacing = c.lineSpacing;
    ASSERT_TRUE(generator.Populate("aaaa aaaa", s));
    EXPECT_EQ(generator.lineCount(), c.lines);
    EXPECT_EQ(generator.vertexCount(), c.glyphs * 4 + 4);
  }
}

TEST_F(TextGeneratorTest, BestFitTakesTheLargestSizeThatFitsOnlyForDynamicFonts) {
  struct Case {
    bool dynamic;
    Vector2 extents;
    int expected;
  };
  // Ten glyphs at size s are 5 s wide and 1.2 s high.
  const Case cases[] = {
      {true, {100, 24}, 20},  // 21 would wrap into two lines
      {true, {1000, 24}, 20},  // the height limits it
      {true, {1000, 1000}, 40},  // the maximum
      {true, {10, 5}, 10},  // nothing fits: the minimum
      {false, {100, 24}, 32},  // a bitmap font keeps its own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.extents.x << "x" << c.extents.y << (c.dynamic ? " dynamic" : " bitmap"));
    engine::Ref<Font> font = Font::Create(32, c.dynamic);
    TextGenerator generator;
    TextGenerationSettings s = Settings(font.Get(), c.extents);
    s.fontSize = c.dynamic ? 20 : 0;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 40;
    ASSERT_TRUE(generator.Populate("aaaaaaaaaa", s));
    EXPECT_EQ(generator.fontSizeUsedForBestFit(), c.expected);
  }
}

TEST_F(TextGeneratorTest, ProblemsAreLoggedAgainstTheContextObject) {
  ContextLog log;
  engine::Ref<Font> bitmap = Font::Create(32, false);
  engine::Ref<Font> context = Font::Create(8, true);  // any engine object will do
  TextGenerator generator;

  EXPECT_FALSE(generator.Populate("ab", Settings(nullptr, {100, 100}), context.Get()));
  EXPECT_EQ(generator.vertexCount(), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
  EXPECT_EQ(log.lines[0].context, context.Get());

  TextGenerationSettings sized = Settings(bitmap.Get(), {100, 100});  // asks size 20 of a bitmap font
  EXPECT_TRUE(generator.Populate("ab", sized, context.Get()));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1].type, engine::LogType::Warning);
  EXPECT_EQ(log.lines[1].context, context.Get());
  EXPECT_EQ(generator.verts()[2].position.x - generator.verts()[0].position.x, 16) << "drawn at the font's own size";

  EXPECT_TRUE(generator.Populate("ab", sized, context.Get()));
  EXPECT_EQ(log.lines.size(), 2u) << "an unchanged layout is not made again";
}

TEST_F(TextGeneratorTest, ADynamicFontRebuildsItsTextureWhenALayoutOverflowsIt) {
  dynamicFont->SetTextureCapacity(3);
  std::vector<Font*> rebuilt;
  auto handler = engine::Event<Font*>::Handler([&](Font* font) { rebuilt.push_back(font); });
  Font::textureRebuilt().Add(handler);
  TextGenerator first, second;
  const TextGenerationSettings s = Settings(dynamicFont.Get(), {100, 100});

  first.Populate("ab a", s);
  EXPECT_EQ(dynamicFont->charactersInTexture(), 2u);
  EXPECT_TRUE(rebuilt.empty());
  second.Populate("cd", s);
  EXPECT_EQ(rebuilt, (std::vector<Font*>{dynamicFont.Get()}));
  EXPECT_EQ(dynamicFont->charactersInTexture(), 2u) << "rebuilt with the characters of the layout only";

  first.Populate("ab a", s);
  EXPECT_EQ(rebuilt.size(), 1u) << "the cached layout asks nothing of the font";
  first.Invalidate();
  first.Populate("ab a", s);
  EXPECT_EQ(rebuilt.size(), 2u);

  engine::Ref<Font> bitmap = Font::Create(32, false);
  bitmap->SetTextureCapacity(1);
  TextGenerator third;
  third.Populate("xyz", Settings(bitmap.Get(), {100, 100}));
  EXPECT_EQ(rebuilt.size(), 2u) << "a bitmap font holds all its glyphs";
  Font::textureRebuilt().Remove(handler);
}

TEST_F(TextGeneratorTest, FontAssetsComeFromTheResources) {
  WriteResource("Fonts/Label", R"({ "type": "Font", "m_FontSize": 32, "m_Dynamic": false })");
  engine::Ref<Font> font = engine::Resources::Load<Font>("Fonts/Label");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->fontSize(), 32);
  EXPECT_FALSE(font->dynamic());
  ASSERT_TRUE(font->mainTexture()) << "the font material carries the font texture";
}

}  // namespace
}  // namespace vg::test
