// The world text renderer: its units (k font pixels per local unit from a pixels-per-unit
// modifier or a bitmap font's own size), the font record read from scene files, the text
// effect's glyph rewrite and material switch, and the font-texture tracker re-marking texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "support/EngineTest.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/renderers/BaseMeshEffect.h"
#include "worldrender/renderers/FontUpdateTracker.h"
#include "worldrender/renderers/Shadow.h"
#include "worldrender/renderers/TextMeshModifier.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::worldrender {
namespace {

using engine::Font;
using engine::Ref;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;

// Lays out short strings with real text renderers and checks the vertices, materials and dirty
// flags that result. Setters mark a text dirty, a Step or a direct Rebuild fills its vertex
// helper, and Stream copies the vertices out for comparison. Mesh effects on the same node rewrite
// those vertices on the way, turning four per glyph into six. The font tracker is static state
// outside the fixture, so its counts depend on which texts are enabled and which font each one
// holds.
class WorldTextTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWorldRenderServices();
    engine::Scenode::Create("Camera")->AddComponent<engine::Camera>();
  }

  // The default 200 by 100 box lies centred on the origin, which puts its upper left corner at
  // (-100, 50). The returned pointer owns nothing: the local handle ends on return and the scene
  // keeps the node alive until a test destroys it.
  TextMeshRenderer* MakeText(const std::string& name, Ref<Font> font, const std::string& text,
                             Vector2 size = {200, 100}) {
    Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    auto* renderer = node->AddComponent<TextMeshRenderer>();
    renderer->SetFont(std::move(font));
    renderer->SetText(text);
    return renderer;
  }

  // A renderer without a vertex helper also gives an empty result, so emptiness alone does not
  // prove that a build took place.
  static std::vector<UIVertex> Stream(const AdvancedRenderer& renderer) {
    std::vector<UIVertex> out;
    const engine::VertexHelper* vh = renderer.vertexHelper();
    if (vh == nullptr) return out;
    out.resize(static_cast<std::size_t>(vh->currentVertCount()));
    for (int i = 0; i < vh->currentVertCount(); ++i) vh->PopulateUIVertex(out[static_cast<std::size_t>(i)], i);
    return out;
  }

  // Created with the fixture object, before SetUp runs, and anew for each test, so a texture
  // capacity set by one test does not reach the next.
  Ref<Font> dynamicFont = Font::Create(16, true);
};

TEST_F(WorldTextTest, PixelsPerUnitScalesTheLayoutBoxUpAndTheGlyphsDown) {
  struct Case {
    const char* name;
    bool dynamic;
    int fontSize;
    float modifier;  // 0: none on the node
    float k;
    float advance;  // font pixels of one glyph
  };
  // A bitmap font takes k from its own size over the requested one, 32 / 16 = 2, and falls back to
  // 1 at size 0, where the division has no result. A glyph advances half the size it is laid out
  // at: 14 / 2 = 7 for the dynamic font, 32 / 2 = 16 for the bitmap font whatever size is
  // requested.
  const Case cases[] = {
      {"dynamic font", true, 14, 0, 1, 7},
      {"modifier of 100", true, 14, 100, 100, 7},
      {"bitmap 32 at 16, the modifier ignored", false, 16, 100, 2, 16},
      {"bitmap at size 0", false, 0, 0, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextMeshRenderer* text = MakeText(c.name, Font::Create(32, c.dynamic), "ab");
    text->SetFontSize(c.fontSize);
    if (c.modifier > 0) text->node()->AddComponent<PixelsPerUnitModifier>()->SetPixelsPerUnit(c.modifier);
    EXPECT_FLOAT_EQ(text->pixelsPerUnit(), c.k);
    // With a modifier of 100 the layout works in a box of 20000 by 10000 font pixels.
    EXPECT_EQ(text->GetGenerationSettings({200, 100}).generationExtents, Vector2(200 * c.k, 100 * c.k));
    Step();
    const std::vector<UIVertex> verts = Stream(*text);
    ASSERT_EQ(verts.size(), 8u) << "two glyphs, the trailing quad dropped";
    // Upper left of the box, whatever k: the box grew by k and the vertices shrank by it.
    EXPECT_FLOAT_EQ(verts[0].position.x, -100);
    EXPECT_FLOAT_EQ(verts[1].position.y, 50);
    // At k = 100 a glyph is only 0.07 wide, found by subtracting two floats near -100. Their
    // rounding is too coarse for a relative comparison, hence the absolute tolerance.
    EXPECT_NEAR(verts[2].position.x - verts[0].position.x, c.advance / c.k, 1e-5f);
    EXPECT_FLOAT_EQ(verts[4].position.x, -100 + c.advance / c.k);
    engine::Object::Destroy(text->node());
  }
}

TEST_F(WorldTextTest, WithoutAFontNothingIsBuiltAndTheMeshKeepsItsContent) {
  TextMeshRenderer* text = MakeText("Label", dynamicFont, "abc");
  Step();
  EXPECT_EQ(Stream(*text).size(), 12u);
  EXPECT_EQ(text->mainTexture(), dynamicFont->mainTexture());
  text->SetFont({});
  text->SetText("abcdef");
  Step();
  // Six glyphs would give 24 vertices; the 12 of "abc" remain. The dirty flag is cleared all the
  // same, so the text does not ask for a rebuild again on each step.
  EXPECT_EQ(Stream(*text).size(), 12u);
  EXPECT_FALSE(text->isVerticesDirty());

  // The font has to come back first: without one the empty text would not be built and the old 12
  // vertices would stay.
  text->SetFont(dynamicFont);
  text->SetText({});
  Step();
  EXPECT_TRUE(Stream(*text).empty()) << "an empty text leaves only the trailing quad, which is dropped";
}

TEST_F(WorldTextTest, DestroyingTheNodeLeavesNoMeshHolderBehind) {
  TextMeshRenderer* text = MakeText("Label", dynamicFont, "ab");
  Step();
  ASSERT_EQ(engine::Object::FindObjectsOfType<engine::MeshFilter>(true).size(), 1u);
  // The holder goes before the renderer (newest first); the renderer's disable must not add
  // a new one to the dying node.
  engine::Object::Destroy(text->node());
  Step();
  EXPECT_TRUE(engine::Object::FindObjectsOfType<engine::MeshFilter>(true).empty());
  EXPECT_EQ(FontUpdateTracker::trackedCount(dynamicFont.Get()), 0u);
}

TEST_F(WorldTextTest, TheFontRecordIsReadFromSceneFilesWithItsSizesClamped) {
  WriteResource("Fonts/Label", R"({ "type": "Font", "m_FontSize": 32, "m_Dynamic": false })");
  struct Case {
    int in, out;
  };
  // The three sizes share one range, 0 to 300: one input above it, one below and one inside that
  // must pass unchanged.
  for (const Case& c : {Case{500, 300}, Case{-3, 0}, Case{14, 14}}) {
    SCOPED_TRACE(c.in);
    FontData data = nlohmann::json{{"m_FontSize", c.in}, {"m_MinSize", c.in}, {"m_MaxSize", c.in}};
    EXPECT_EQ(data.fontSize(), c.out);
    EXPECT_EQ(data.minSize(), c.out);
    EXPECT_EQ(data.maxSize(), c.out);
  }

  // Alignment and overflow are stored as plain numbers, 4 for MiddleCenter and 1 for Overflow, so
  // renumbering those enums would change the meaning of scene files.
  const nlohmann::json node = nlohmann::json::parse(R"({
    "name": "Plate", "components": [
      { "type": "RectTransform", "m_SizeDelta": [4000, 4000] },
      { "type": "TextMeshRenderer", "m_Text": "Hi", "m_Color": [1, 1, 0, 1],
        "m_FontData": { "m_Font": "Fonts/Label", "m_FontSize": 500, "m_Alignment": 4,
                        "m_HorizontalOverflow": 1, "m_LineSpacing": 2 } },
      { "type": "Outline", "m_EffectColor": [0, 0, 0, 1], "m_EffectDistance": [1000, -1000] }
    ] })");
  Ref<engine::Scenode> plate = engine::NodeBuilder::Build(node, nullptr, "test");
  ASSERT_TRUE(plate);
  auto* text = plate->GetComponent<TextMeshRenderer>();
  auto* outline = plate->GetComponent<Outline>();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(text->text(), "Hi");
  ASSERT_TRUE(text->font());
  EXPECT_FALSE(text->font()->dynamic());
  EXPECT_EQ(text->fontSize(), 300);
  EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(text->horizontalOverflow(), engine::HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->lineSpacing(), 2);
  EXPECT_EQ(text->color(), engine::Color(1, 1, 0, 1));
  // Each component is limited to 600 either way and keeps its sign.
  EXPECT_EQ(outline->effectDistance(), Vector2(600, -600));
  // Tracking starts when the node is built, before any layout has run.
  EXPECT_EQ(FontUpdateTracker::trackedCount(text->font().Get()), 1u);
  Step();
  // k = 32 / 300: a box of about 427 font pixels, the glyphs at the font's own 32.
  EXPECT_EQ(Stream(*text).size(), 2u * 6 * 5) << "two glyphs, four outline copies and the text";

  // Cleared so that only the failed font lookup can supply the message checked below.
  logs->Clear();
  FontData missing = nlohmann::json{{"m_Font", "Fonts/None"}};
  EXPECT_FALSE(missing.font());
  EXPECT_TRUE(logs->Contains("Fonts/None"));
}

TEST_F(WorldTextTest, TheTextEffectGrowsEachTriangleAndLaysItIntoTheXZPlane) {
  struct Case {
    float modifier;  // 0: none
    Vector2 d;
  };
  // The distance is given in font pixels and divided by k: (2, 1) at a modifier of 2 becomes (1,
  // 0.5).
  for (const Case& c : {Case{0, {2, 1}}, Case{2, {1, 0.5f}}}) {
    SCOPED_TRACE(c.modifier);
    TextMeshRenderer* text = MakeText("Label", dynamicFont, "a");
    text->SetColor(engine::Color(1, 1, 1, 0.5f));
    if (c.modifier > 0) text->node()->AddComponent<PixelsPerUnitModifier>()->SetPixelsPerUnit(c.modifier);
    auto* effect = text->node()->AddComponent<TextMeshModifier>();
    effect->SetDistance({2, 1});
    effect->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 0.5f));

    // One triangle; its middle vertex sits exactly at the centre's x and moves the negative way.
    engine::VertexHelper vh;
    vh.AddVert(Vector3(0, 0, 0), engine::Color32(255, 255, 255, 255), engine::Vector4(0.1f, 0.2f, 0, 0));
    vh.AddVert(Vector3(1, 2, 0), engine::Color32(255, 255, 255, 255), engine::Vector4(0.3f, 0.9f, 0, 0));
    vh.AddVert(Vector3(2, 0, 0), engine::Color32(255, 255, 255, 255), engine::Vector4(0.5f, 0.4f, 0, 0));
    vh.AddTriangle(0, 1, 2);
    // Called directly on a hand-made mesh. The text is still needed, as the effect takes the
    // colour and the pixels per unit from it.
    effect->ModifyMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 3);
    // Corners move away from the triangle's centre by d on both axes, then the old y goes to z.
    // The freed y carries the effect alpha times the renderer alpha, 0.5 * 0.5 = 0.25. With d =
    // (1, 0.5) the middle vertex (1, 2) ends at (0, 0.25, 2.5).
    const Vector3 expected[] = {{0 - c.d.x, 0.25f, 0 - c.d.y}, {1 - c.d.x, 0.25f, 2 + c.d.y}, {2 + c.d.x, 0.25f, 0 - c.d.y}};
    for (int i = 0; i < 3; ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      EXPECT_FLOAT_EQ(v.position.x, expected[i].x) << i;
      EXPECT_FLOAT_EQ(v.position.y, expected[i].y) << i;
      EXPECT_FLOAT_EQ(v.position.z, expected[i].z) << i;
      // The normal carries the effect colour, here its green. The tangent holds bounds of the
      // triangle's texture coordinates, the smallest u in x and the largest v in w, so all three
      // vertices share the same values.
      EXPECT_FLOAT_EQ(v.normal.y, 0.4f);
      EXPECT_FLOAT_EQ(v.tangent.x, 0.1f);
      EXPECT_FLOAT_EQ(v.tangent.w, 0.9f);
      EXPECT_EQ(v.uv1, engine::Vector4(0, 0, 0, 0));
    }
    engine::Object::Destroy(text->node());
    Step();
  }
}

TEST_F(WorldTextTest, TheTextEffectOwnsTheMaterialAndFollowsColourChangesItself) {
  TextMeshRenderer* text = MakeText("Label", dynamicFont, "ab");
  auto* effect = text->node()->AddComponent<TextMeshModifier>();
  Ref<engine::Material> glyphs = engine::Material::Create(nullptr);
  effect->SetMaterial(glyphs);
  Step();
  EXPECT_EQ(text->material(), glyphs);
  EXPECT_FALSE(effect->NeedsGeometryForColor());
  const std::size_t count = Stream(*text).size();
  // Two glyphs of two separate triangles each, 2 * 6 vertices; a recolour must leave this count
  // alone.
  ASSERT_EQ(count, 12u);

  text->SetColor(engine::Color(1, 1, 1, 0.5f));
  Step();
  const std::vector<UIVertex> recoloured = Stream(*text);
  ASSERT_EQ(recoloured.size(), count);
  // The effect's colour is not set in this test, so 0.25 also rests on its default alpha of 0.5.
  // The alpha sits in the position, so a colour change has to reach the vertices even though
  // NeedsGeometryForColor is false.
  for (const UIVertex& v : recoloured) EXPECT_FLOAT_EQ(v.position.y, 0.25f) << "effect alpha times renderer alpha";

  effect->SetEnabled(false);
  Step();
  EXPECT_EQ(text->material(), TextMeshRenderer::defaultTextMaterial());
  for (const UIVertex& v : Stream(*text)) EXPECT_EQ(v.position.z, 0) << "back in the XY plane";
}

TEST_F(WorldTextTest, AFontTextureRebuildReMarksTrackedTextsExceptTheOnePopulating) {
  // Room for three glyphs: "a" and "b" take two, so "c" and "d" together no longer fit and force
  // the rebuild.
  dynamicFont->SetTextureCapacity(3);
  TextMeshRenderer* first = MakeText("First", dynamicFont, "ab");
  TextMeshRenderer* second = MakeText("Second", dynamicFont, "a");
  Step();  // the texture holds "a" and "b"
  EXPECT_TRUE(FontUpdateTracker::isSubscribed());
  EXPECT_EQ(FontUpdateTracker::trackedCount(dynamicFont.Get()), 2u);
  // A re-mark of the second would push its material again over this one.
  Ref<engine::Material> other = engine::Material::Create(nullptr);
  second->meshRenderer()->SetSharedMaterial(other);

  second->SetText("cd");
  // Rebuilt by hand because a Step could also rebuild the first text and clear the flags checked
  // next.
  second->Rebuild(nullptr);  // its layout overflows the font texture, which is rebuilt
  EXPECT_TRUE(first->isVerticesDirty());
  EXPECT_TRUE(first->isMaterialDirty());
  EXPECT_EQ(second->meshRenderer()->sharedMaterial(), other) << "the text being laid out is not re-marked";
  EXPECT_FALSE(second->isMaterialDirty());
  // The layout that caused the texture rebuild still finishes, with both glyphs in the stream.
  EXPECT_EQ(Stream(*second).size(), 8u);

  Step();
  // No text is being laid out now, so neither is exempt. The Step before it cleared the old flags,
  // which makes the new marks visible.
  Font::RaiseTextureRebuilt(dynamicFont.Get());
  EXPECT_TRUE(first->isVerticesDirty());
  EXPECT_TRUE(second->isVerticesDirty());

  Step();
  second->SetEnabled(false);
  Font::RaiseTextureRebuilt(dynamicFont.Get());
  EXPECT_TRUE(first->isVerticesDirty());
  EXPECT_FALSE(second->isVerticesDirty());
  first->SetFont(Font::Create(16, true));
  EXPECT_EQ(FontUpdateTracker::trackedCount(dynamicFont.Get()), 0u);
  // Until here the first text was still tracked under its new font. Disabling it removes the last
  // one, and the tracker drops its subscription.
  first->SetEnabled(false);
  EXPECT_FALSE(FontUpdateTracker::isSubscribed()) << "no text left to tell";
}

}  // namespace
}  // namespace vg::worldrender
