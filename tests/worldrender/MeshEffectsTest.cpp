// The shadow and outline effects: the copies they append (shadows first, in the outline's four
// diagonal directions), their alpha, offsets divided by the pixels-per-unit factor, clamped
// distances, and colour-only rebuilds of their renderer that never grow the stream and keep the
// shadows' tint.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "support/EngineTest.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/renderers/BaseMeshEffect.h"
#include "worldrender/renderers/Shadow.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::worldrender {
namespace {

using engine::Color;
using engine::Color32;
using engine::Ref;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;

// Tests the Shadow and Outline effects at two levels. Some tests hand a small vertex stream
// straight to ModifyMesh or ApplyShadow and compare the positions and colours that come back, with
// no frame run. The others put an effect on a text renderer and use Step to rebuild its mesh and
// clear its dirty flags, so a setter under test has to come after one Step and its dirty check
// before the next. Each test gets its own font and camera.
class MeshEffectsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWorldRenderServices();
    engine::Scenode::Create("Camera")->AddComponent<engine::Camera>();
  }

  // Two triangles of white vertices at x = 0..5, y = 10 * index.
  static void SixVertices(engine::VertexHelper& vh) {
    // The triangle indices below are absolute, so the helper must start empty for them to refer to
    // these six vertices.
    vh.Clear();
    for (int i = 0; i < 6; ++i) {
      vh.AddVert(Vector3(static_cast<float>(i), 10.0f * static_cast<float>(i), 3), Color32(255, 255, 255, 255),
                 engine::Vector4(0, 0, 0, 0));
    }
    // The triangles share no vertex, so vertex order and triangle order are the same. That lets
    // the tests find vertex i of a copy at block * 6 + i.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(3, 4, 5);
  }

  // Copies the vertices out in buffer order and ignores the indices, which is enough to tell
  // shadows from originals because the shadows come first.
  static std::vector<UIVertex> Read(const engine::VertexHelper& vh) {
    std::vector<UIVertex> out(static_cast<std::size_t>(vh.currentVertCount()));
    for (int i = 0; i < vh.currentVertCount(); ++i) vh.PopulateUIVertex(out[static_cast<std::size_t>(i)], i);
    return out;
  }

  // The local Ref ends with this call. Callers go on using the returned pointer and reach the node
  // through it, also to destroy it.
  TextMeshRenderer* MakeText(const std::string& text) {
    Ref<engine::Scenode> node = engine::Scenode::Create("Label");
    node->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
    auto* renderer = node->AddComponent<TextMeshRenderer>();
    renderer->SetFont(font);
    renderer->SetText(text);
    return renderer;
  }

  Ref<engine::Font> font = engine::Font::Create(16, true);
};

// Calls ModifyMesh by hand on a node without a renderer. In the plain case vertex 3 starts at (3,
// 30), so its copy in block 0 is expected at (3 + 2, 30 - 2) = (5, 28).
TEST_F(MeshEffectsTest, AnOutlinePutsFourDiagonalCopiesBeforeTheStream) {
  struct Case {
    const char* name;
    float modifier;  // 0: none
    bool enabled;
    // With a modifier of 100 the distance 2 becomes 2 / 100 = 0.02. The disabled case leaves the
    // loop before this value is read.
    float unit;  // the offset of (2, -2) after the modifier
  };
  const Case cases[] = {
      {"plain", 0, true, 2},
      {"modifier of 100", 100, true, 0.02f},
      {"disabled", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<engine::Scenode> node = engine::Scenode::Create("Effect");
    // A modifier of 0 adds no component at all, so the plain case also checks that the distance is
    // used undivided when the node has no modifier.
    if (c.modifier > 0) node->AddComponent<PixelsPerUnitModifier>()->SetPixelsPerUnit(c.modifier);
    auto* outline = node->AddComponent<Outline>();
    outline->SetEffectDistance({2, -2});
    outline->SetEnabled(c.enabled);
    engine::VertexHelper vh;
    SixVertices(vh);
    outline->ModifyMesh(vh);
    const std::vector<UIVertex> verts = Read(vh);
    if (!c.enabled) {
      EXPECT_EQ(verts.size(), 6u) << "a disabled effect leaves the stream alone";
      continue;
    }
    // Five blocks of six vertices. This must be an ASSERT, since the loops below index up to
    // element 29.
    ASSERT_EQ(verts.size(), 30u);
    // (+,+), (+,-), (-,+), (-,-) of the distance (2, -2), then the stream itself.
    const float dx[] = {c.unit, c.unit, -c.unit, -c.unit, 0};
    // The signs look reversed because the distance's own y is negative: the (+,+) copy moves by +2
    // in x and by -2 in y.
    const float dy[] = {-c.unit, c.unit, -c.unit, c.unit, 0};
    for (int block = 0; block < 5; ++block) {
      for (int i = 0; i < 6; ++i) {
        const UIVertex& v = verts[static_cast<std::size_t>(block * 6 + i)];
        SCOPED_TRACE(testing::Message() << "block " << block << " vertex " << i);
        EXPECT_FLOAT_EQ(v.position.x, static_cast<float>(i) + dx[block]);
        EXPECT_FLOAT_EQ(v.position.y, 10.0f * static_cast<float>(i) + dy[block]);
        EXPECT_EQ(v.position.z, 3);
        // No effect colour was set, so the copies show the default, black at alpha 128. The white
        // vertices have alpha 255 and leave that alpha unchanged.
        EXPECT_EQ(v.color, block < 4 ? Color32(0, 0, 0, 128) : Color32(255, 255, 255, 255));
      }
    }
    engine::Object::Destroy(node.Get());
  }
}

// With the flag on, the shadow's alpha is scaled by the vertex's: 128 * 100 / 255 is about 50.2,
// stored as 50. With it off, 128 is used as given. Red, green and blue come from the shadow colour
// in both modes, never from the vertex.
TEST_F(MeshEffectsTest, ShadowAlphaFollowsTheVertexAlphaOnlyWithUseGraphicAlpha) {
  struct Case {
    bool useGraphicAlpha;
    std::uint8_t vertexAlpha, expected;
  };
  const Case cases[] = {{true, 255, 128}, {true, 100, 50}, {false, 100, 128}};
  Ref<engine::Scenode> node = engine::Scenode::Create("Effect");
  auto* shadow = node->AddComponent<Shadow>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useGraphicAlpha << " " << int(c.vertexAlpha));
    shadow->SetUseGraphicAlpha(c.useGraphicAlpha);
    std::vector<UIVertex> verts(1);
    verts[0].color = Color32(9, 9, 9, c.vertexAlpha);
    // The range 0 to 1 covers the single vertex and (1, -1) is the offset. The vector grows to
    // two, with the shadow in the first place and the untouched vertex after it.
    shadow->ApplyShadow(verts, Color32(10, 20, 30, 128), 0, 1, 1, -1);
    ASSERT_EQ(verts.size(), 2u);
    EXPECT_EQ(verts[0].color, Color32(10, 20, 30, c.expected));
    EXPECT_EQ(verts[0].position, Vector3(1, -1, 0));
    EXPECT_EQ(verts[1].color, Color32(9, 9, 9, c.vertexAlpha)) << "the unshadowed vertex follows";
  }
}

// The cases run in order on one shadow, and each starts from the distance the one before it
// stored. The third differs from the stored (-600, 5) by about a millionth, so the old value stays
// and the text is not marked; the fourth differs by 0.01 and is taken.
TEST_F(MeshEffectsTest, TheDistanceIsClampedAndTinyChangesAreIgnored) {
  TextMeshRenderer* text = MakeText("ab");
  auto* shadow = text->node()->AddComponent<Shadow>();
  struct Case {
    Vector2 set, stored;
    bool marks;
  };
  const Case cases[] = {
      {{1000, -1000}, {600, -600}, true},
      {{-601, 5}, {-600, 5}, true},
      {{-600, 5.000001f}, {-600, 5}, false},
      {{-600, 5.01f}, {-600, 5.01f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set.x << ", " << c.set.y);
    // Clears the mark left by adding the effect or by the previous case; otherwise the last check
    // could not tell who set it.
    Step();
    ASSERT_FALSE(text->isVerticesDirty());
    shadow->SetEffectDistance(c.set);
    EXPECT_EQ(shadow->effectDistance(), c.stored);
    EXPECT_EQ(text->isVerticesDirty(), c.marks);
  }
}

// A shadow doubles the twelve stream vertices of "ab" to 24, and an outline makes them 60. If a
// colour rebuild ran the effect over a stream that already held shadows, the shadow case would go
// from 24 to 48 on the first pass, so the count is checked after every rebuild.
TEST_F(MeshEffectsTest, ColourOnlyRebuildsKeepTheCountAndTheShadowColour) {
  struct Case {
    bool outline;
    std::size_t count;  // "ab": two glyphs of six stream vertices
  };
  for (const Case& c : {Case{false, 2 * 6 * 2}, Case{true, 2 * 6 * 5}}) {
    SCOPED_TRACE(c.outline ? "outline" : "shadow");
    TextMeshRenderer* text = MakeText("ab");
    Shadow* effect = c.outline ? text->node()->AddComponent<Outline>() : text->node()->AddComponent<Shadow>();
    effect->SetEffectColor(Color(0, 0, 1, 0.5f));
    Step();
    ASSERT_EQ(text->vertexHelper()->currentVertCount(), static_cast<int>(c.count));
    for (int i = 0; i < 10; ++i) {
      // Green rises by 0.1 per pass, so each rebuild has a new colour to show and a skipped one
      // would leave the old colour on the last vertex.
      const Color colour(1, static_cast<float>(i) / 10, 0, 1);
      text->SetColor(colour);
      EXPECT_TRUE(text->isColorDirty());
      Step();
      const std::vector<UIVertex> verts = Read(*text->vertexHelper());
      ASSERT_EQ(verts.size(), c.count) << "rebuild " << i;
      // The first vertex belongs to a shadow and the last to a glyph. Painting the whole stream in
      // the text colour would turn the first one from blue to that colour.
      EXPECT_EQ(verts.front().color, Color32(0, 0, 255, 128)) << "rebuild " << i;
      EXPECT_EQ(verts.back().color, Color32::FromColor(colour)) << "rebuild " << i;
    }
    engine::Object::Destroy(text->node());
    Step();
  }
}

}  // namespace
}  // namespace vg::worldrender
