/*
 * Checks the geometry that UI graphics produce, how they measure themselves, which canvas they
 * belong to and when they rebuild. Tests of drawn output put a graphic on a canvas, set its
 * properties and call Step, since the rebuild runs in the canvas update and not in the setters;
 * then they read the geometry the graphic holds. Preferred sizes and the owning canvas are read
 * straight after a change, with no frame between. The vertex helper is also tested on its own,
 * without a canvas.
 */
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/render/Mesh.h"
#include "engine/ui/VertexHelper.h"

namespace vg::test {
namespace {

using engine::Image;
using engine::Vector2;
using engine::Vector3;
using engine::VertexHelper;

// The area covered by the triangles of a geometry.
float Area(const VertexHelper& vh) {
  float area = 0;
  const auto& p = vh.positions();
  const auto& idx = vh.indices();
  // Walks whole triangles only, so one or two trailing indices are left out. Overlapping triangles
  // count twice, which lets a wrong overlap show up as too large an area.
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector3 a = p[static_cast<std::size_t>(idx[i])];
    const Vector3 b = p[static_cast<std::size_t>(idx[i + 1])];
    const Vector3 c = p[static_cast<std::size_t>(idx[i + 2])];
    // Half the cross product, made absolute so that winding does not matter: (0, 0), (200, 0),
    // (200, 100) gives |200 * 100 - 200 * 0| / 2 = 10000. z plays no part.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// A mesh effect whose result is easy to tell from the graphic's own colour: it turns each vertex
// white but keeps the alpha. It also numbers the vertices in z, and as the counter is not reset,
// the numbers go on rising over later rebuilds.
class Brighten final : public engine::BaseMeshEffect {
 public:
  void ModifyMesh(VertexHelper& vh) override {
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      // Reads the full vertex, changes part of it and writes it back, so that x, y and the uvs
      // come through unchanged.
      vh.PopulateUIVertex(v, i);
      v.color = engine::Color32(255, 255, 255, v.color.a);
      v.position.z = static_cast<float>(order++);
      vh.SetUIVertex(v, i);
    }
  }
  int order = 0;
};

class GraphicTest : public UiTest {
 protected:
  // Sets a size without a texture, which is enough for tests that look at shapes and sizes and not
  // at uvs in an atlas.
  engine::Ref<engine::Sprite> MakeSprite(int width, int height) {
    engine::Ref<engine::Sprite> sprite = engine::Object::Create<engine::Sprite>();
    sprite->m_Width = width;
    sprite->m_Height = height;
    return sprite;
  }
};

TEST_F(GraphicTest, VertexHelperStreams) {
  VertexHelper vh;
  engine::UIVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].position = Vector3(static_cast<float>(i), 0, 0);
    quad[i].uv1 = engine::Vector4(1, 2, 3, 4);
  }
  // A quad is four shared vertices and two triangles, hence 4 vertices and 6 indices.
  vh.AddUIVertexQuad(quad);
  EXPECT_EQ(vh.currentVertCount(), 4);
  EXPECT_EQ(vh.currentIndexCount(), 6);
  vh.AddTriangle(0, 1, 9);  // names a vertex that does not exist: ignored
  EXPECT_EQ(vh.currentIndexCount(), 6);
  engine::UIVertex v;
  vh.PopulateUIVertex(v, 2);
  EXPECT_EQ(v.position.x, 2.0f);
  EXPECT_EQ(v.uv1.w, 4.0f);
  v.uv3 = engine::Vector4(9, 9, 9, 9);
  vh.SetUIVertex(v, 2);
  std::vector<engine::UIVertex> stream;
  // The stream is unindexed, with one full vertex per index: 6 entries for the quad. Entry 2 is
  // vertex 2, the one just given its uv3.
  vh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 6u);
  EXPECT_EQ(stream[2].uv3.x, 9.0f);  // triangle 0 1 2
  // Adding a stream shares nothing: its 6 entries become 6 new vertices and 6 new indices, so 4 +
  // 6 = 10 and 6 + 6 = 12.
  vh.AddUIVertexTriangleStream(stream);
  EXPECT_EQ(vh.currentVertCount(), 10);
  EXPECT_EQ(vh.currentIndexCount(), 12);
  vh.Clear();
  EXPECT_EQ(vh.currentVertCount(), 0);
  EXPECT_EQ(vh.currentIndexCount(), 0);
}

// A helper keeping only the streams used: the five extra ones appear with the first vertex that
// sets one of them (earlier vertices read the defaults), reach the mesh only then, and are
// dropped again by Clear. A helper keeping all of them always fills the mesh with all eight.
TEST_F(GraphicTest, VertexHelperKeepsTheExtraStreamsOnlyOnceUsed) {
  const engine::UIVertex& d = engine::UIVertex::simpleVert;
  engine::Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
  VertexHelper used(engine::VertexStreams::Used);
  used.AddVert(Vector3(0, 0, 0), engine::Color32(1, 2, 3, 4), engine::Vector4(0.5f, 0.5f, 0, 0));
  used.AddVert(engine::UIVertex{});  // every extra stream at its default
  // Passing the extra values explicitly does not switch the streams on while they equal the
  // defaults: the values decide, not the overload.
  used.AddVert(Vector3(1, 0, 0), engine::Color32(), engine::Vector4(), d.uv1, d.uv2, d.uv3, d.normal, d.tangent);
  used.AddTriangle(0, 1, 2);
  EXPECT_FALSE(used.keepsExtraStreams());
  ASSERT_TRUE(used.FillMesh(*mesh));
  EXPECT_EQ(mesh->vertexCount(), 3);
  EXPECT_EQ(mesh->colors32()[0], engine::Color32(1, 2, 3, 4));
  EXPECT_EQ(mesh->GetUVDimension(0), 4);
  EXPECT_FALSE(mesh->HasVertexAttribute(1));
  EXPECT_TRUE(mesh->normals().empty());
  EXPECT_TRUE(mesh->tangents().empty());

  engine::UIVertex v;
  used.PopulateUIVertex(v, 0);
  EXPECT_EQ(v.normal, d.normal);
  EXPECT_EQ(v.tangent, d.tangent);
  v.normal = Vector3(0.25f, 0.5f, 1);
  // v was read from vertex 0, so vertex 1 takes over its position and colour too. The non-default
  // normal is what switches the extra streams on.
  used.SetUIVertex(v, 1);
  EXPECT_TRUE(used.keepsExtraStreams());
  // Added through the short overload after the switch, vertex 3 still needs a default entry in
  // each extra stream, or the streams would differ in length.
  used.AddVert(Vector3(2, 0, 0), engine::Color32(), engine::Vector4());
  engine::UIVertex read;
  used.PopulateUIVertex(read, 0);
  EXPECT_EQ(read.normal, d.normal) << "a vertex from before the first use reads the default";
  used.PopulateUIVertex(read, 1);
  EXPECT_EQ(read.normal, Vector3(0.25f, 0.5f, 1));
  // Only a normal was set, yet tangents and uv3 reach the mesh as well: the extra streams are
  // switched on together.
  ASSERT_TRUE(used.FillMesh(*mesh));
  ASSERT_EQ(mesh->normals().size(), 4u);
  EXPECT_EQ(mesh->normals()[1], Vector3(0.25f, 0.5f, 1));
  EXPECT_EQ(mesh->normals()[3], d.normal);
  EXPECT_EQ(mesh->tangents().size(), 4u);
  EXPECT_TRUE(mesh->HasVertexAttribute(3));

  used.Clear();
  EXPECT_FALSE(used.keepsExtraStreams());
  engine::UIVertex shifted;
  // -0.0f == 0 is true in C++, so a plain float comparison would take this for the default and
  // lose the sign.
  shifted.uv2 = engine::Vector4(-0.0f, 0, 0, 0);
  used.AddVert(shifted);
  EXPECT_TRUE(used.keepsExtraStreams()) << "kept bit for bit: -0 is not the default 0";

  VertexHelper all;
  EXPECT_TRUE(all.keepsExtraStreams());
  all.AddVert(Vector3(0, 0, 0), engine::Color32(), engine::Vector4());
  // Filling replaces what the mesh held: the four normals from before give way to one.
  ASSERT_TRUE(all.FillMesh(*mesh));
  ASSERT_EQ(mesh->normals().size(), 1u);
  EXPECT_EQ(mesh->normals()[0], d.normal);
  EXPECT_TRUE(mesh->HasVertexAttribute(1));
  EXPECT_EQ(mesh->bounds().center, Vector3(0, 0, 0));
}

TEST_F(GraphicTest, ImageKindsCoverTheRightArea) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  struct Case {
    const char* name;
    Image::Type type;
    Image::FillMethod method;
    int origin;
    float amount;
    bool preserveAspect;
    float area;
    // 0 skips the count check, as for the partial radial fills; the empty fill is then judged by
    // its area alone.
    int vertices;
  };
  using T = Image::Type;
  using F = Image::FillMethod;
  // A 200 x 100 rect, a 50 x 50 sprite.
  const Case cases[] = {
      {"simple", T::Simple, F::Radial360, 0, 1, false, 20000, 4},
      {"simple keeping aspect", T::Simple, F::Radial360, 0, 1, true, 10000, 4},
      {"tiled", T::Tiled, F::Radial360, 0, 1, false, 20000, 4 * 8},
      {"horizontal 30%", T::Filled, F::Horizontal, 0, 0.3f, false, 6000, 4},
      {"vertical from the top 50%", T::Filled, F::Vertical, 1, 0.5f, false, 10000, 4},
      {"radial 360 a quarter", T::Filled, F::Radial360, 0, 0.25f, false, 5000, 0},
      {"radial 360 three quarters", T::Filled, F::Radial360, 2, 0.75f, false, 15000, 0},
      {"radial 180 half", T::Filled, F::Radial180, 0, 0.5f, false, 10000, 0},
      {"radial 90 full", T::Filled, F::Radial90, 1, 1, false, 20000, 4},
      {"empty fill", T::Filled, F::Horizontal, 0, 0, false, 0, 0},
  };
  // Keeping the aspect fits the square sprite as 100 x 100 = 10000. Tiling takes 4 x 2 tiles of 50
  // x 50, so 8 quads. A 30% horizontal fill covers 60 x 100 = 6000, and three quarters of the full
  // 20000 is 15000.
  for (const Case& c : cases) {
    Image* image = MakeImage(canvas->node(), c.name, {0, 0}, {200, 100});
    image->SetSprite(MakeSprite(50, 50));
    image->SetType(c.type);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    image->SetPreserveAspect(c.preserveAspect);
    Step();
    EXPECT_NEAR(Area(image->geometry()), c.area, 1.0f) << c.name;
    if (c.vertices > 0) EXPECT_EQ(image->geometry().currentVertCount(), c.vertices) << c.name;
  }
}

TEST_F(GraphicTest, NativeSizeAndLayoutSizesFollowTheSprite) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage(canvas->node(), "Image", {0, 0}, {10, 10});
  image->SetSprite(MakeSprite(64, 32));
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(64, 32));
  image->SetPixelsPerUnitMultiplier(2);
  EXPECT_EQ(image->preferredWidth(), 64.0f);  // the multiplier only measures sliced and tiled images
  image->SetSprite(nullptr);
  EXPECT_EQ(image->preferredWidth(), 0.0f);
}

TEST_F(GraphicTest, DirtyGraphicsRebuildOnceAFrameThroughTheModifierChain) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage(canvas->node(), "Image", {0, 0}, {20, 20});
  image->SetColor(engine::Color(1, 0, 0, 0.5f));
  auto* effect = image->node()->AddComponent<Brighten>();
  Step();
  EXPECT_EQ(image->geometryRebuilds(), 1);
  ASSERT_EQ(image->geometry().currentVertCount(), 4);
  // The effect turns the red into white, while the alpha comes from the image: 0.5 * 255 = 127.5,
  // rounded to 128.
  EXPECT_EQ(image->geometry().colors()[0], engine::Color32(255, 255, 255, 128));
  image->SetColor(engine::Color::green);
  image->SetColor(engine::Color::blue);
  // Two colour changes and a resize before the same Step add a single rebuild, not three.
  image->rectTransform()->SetSizeDelta({30, 30});
  Step();
  EXPECT_EQ(image->geometryRebuilds(), 2);
  effect->SetEnabled(false);  // the chain changes: the graphic rebuilds without it
  Step();
  EXPECT_EQ(image->geometryRebuilds(), 3);
  // Blue was set last and wins over green. It shows only now, because the effect had painted over
  // it.
  EXPECT_EQ(image->geometry().colors()[0], engine::Color32(0, 0, 255, 255));
  // The rect is 30 wide around a centred pivot, so its right edge lies at 15.
  EXPECT_EQ(image->geometry().positions()[2].x, 15.0f);
}

TEST_F(GraphicTest, GraphicsJoinTheirNearestEnabledCanvas) {
  engine::Canvas* outer = MakeCanvas("Outer");
  engine::Canvas* inner = MakeCanvas("Inner", 0, outer->node());
  Image* image = MakeImage(inner->node(), "Image", {0, 0}, {10, 10});
  EXPECT_EQ(image->canvas(), inner);
  EXPECT_EQ(inner->graphics().size(), 1u);
  // Disabling a canvas hands its graphics to the next enabled one above and empties its own list
  // at once, without a Step.
  inner->SetEnabled(false);
  EXPECT_EQ(image->canvas(), outer);
  EXPECT_TRUE(inner->graphics().empty());
  image->node()->SetParent(nullptr);
  EXPECT_EQ(image->canvas(), nullptr);
  EXPECT_TRUE(outer->graphics().empty());
}

TEST_F(GraphicTest, RawImageDrawsItsUvRect) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* raw = MakeRect(canvas->node(), "Raw", {0, 0}, {10, 10})->node()->AddComponent<engine::RawImage>();
  engine::Ref<engine::Texture2D> texture = engine::Object::Create<engine::Texture2D>();
  texture->m_Width = 256;
  texture->m_Height = 128;
  raw->SetTexture(texture);
  raw->SetUVRect({0.5f, 0, 0.5f, 0.5f});
  // Native size is the texture size times the size of the uv rect: 256 * 0.5 = 128 by 128 * 0.5 =
  // 64.
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->sizeDelta(), Vector2(128, 64));
  Step();
  // Vertex 2 is the far corner of the uv rect: 0.5 + 0.5 = 1 and 0 + 0.5 = 0.5.
  EXPECT_EQ(raw->geometry().uv0()[2].x, 1.0f);
  EXPECT_EQ(raw->geometry().uv0()[2].y, 0.5f);
  EXPECT_EQ(raw->mainTexture().Get(), texture.Get());
}

TEST_F(GraphicTest, TextMeasuresWithTheFixedGlyphMetric) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* text = MakeRect(canvas->node(), "Text", {0, 0}, {100, 50})->node()->AddComponent<engine::Text>();
  text->SetFontSize(20);  // advance 10 (wide glyphs 20), line 24
  struct Case {
    std::string text;
    float preferredWidth, preferredHeight;  // preferred height wraps at the rect's 100 width
    int lines;
  };
  // Preferred width ignores wrapping and takes the widest line: "cdef" gives 4 * 10 = 40, and the
  // 18 characters of the four words give 180. The literal with the bad byte is split because
  // "\xFFb" would be read as a single hex escape; its glyphs add up to 10 + 20 + 10 = 40.
  const Case cases[] = {
      {"", 0, 0, 0},
      {"hello", 50, 24, 1},
      {"ab\ncdef", 40, 48, 2},
      {"one two three four", 180, 48, 2},           // wraps after "one two" (70) then "three four"
      {"\xE4\xBD\xA0\xE5\xA5\xBD", 40, 24, 1},      // two wide glyphs
      {"abcdefghijklmnop", 160, 48, 2},             // no space: breaks inside the word
      {std::string("a\xFF") + "b", 40, 24, 1},      // a bad byte is one (wide) replacement glyph
  };
  for (const Case& c : cases) {
    text->SetText(c.text);
    // Preferred sizes are current right after SetText, while the line count is read after the
    // rebuild in Step.
    EXPECT_FLOAT_EQ(text->preferredWidth(), c.preferredWidth) << c.text;
    EXPECT_FLOAT_EQ(text->preferredHeight(), c.preferredHeight) << c.text;
    Step();
    EXPECT_EQ(text->lineCount(), c.lines) << c.text;
  }
  text->SetEnableWordWrapping(false);
  text->SetText("one two three four");
  Step();
  EXPECT_FLOAT_EQ(text->renderedWidth(), 180);
  // Measures a string other than the one set. The width 0 does not force a break here: two glyphs
  // give 20, on one line of 24.
  EXPECT_EQ(text->GetPreferredValues("xy", 0), Vector2(20, 24));
}

TEST_F(GraphicTest, TextChangedIsRaisedAfterTheRebuildOfAChangedText) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* a = MakeRect(canvas->node(), "A", {0, 0}, {100, 50})->node()->AddComponent<engine::Text>();
  auto* b = MakeRect(canvas->node(), "B", {0, 0}, {100, 50})->node()->AddComponent<engine::Text>();
  std::vector<std::string> changed;
  engine::UIRuntime::Current().textChanged.Add([&](engine::Text* t) { changed.push_back(t->node()->GetName()); });
  // The first build of both texts raises nothing, so the list holds only what later changes cause.
  Step();
  EXPECT_TRUE(changed.empty());
  a->SetText("x");
  b->SetColor(engine::Color::red);  // a rebuild without a text change
  EXPECT_TRUE(changed.empty());     // not before the canvas update
  Step();
  EXPECT_EQ(changed, std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace vg::test
