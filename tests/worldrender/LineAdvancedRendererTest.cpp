// The world line renderer, rebuilt by rendering a camera: subdivision into pieces, the strip's
// caps and mitred joins (capped for near reversals), texture coordinates along the line, the
// gradient over the transformed length, world-space points following the node, the point list
// and the fields read from a scene file.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Gradient.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/VertexHelper.h"
#include "support/EngineTest.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"

namespace vg::worldrender {
namespace {

using engine::Vector3;

class LineAdvancedRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWorldRenderServices();
    engine::Scenode::Create("Camera")->AddComponent<engine::Camera>();
    // The whole 100 x 100 texture: u runs 0..1 per texture width, v0 = 0, v1 = 1.
    sprite = engine::Sprite::Create(engine::Texture2D::Create(100, 100), engine::Rect(0, 0, 100, 100),
                                    engine::Vector2(0.5f, 0.5f));
  }

  // A 20-wide line (half width 10) repeating its texture every 100 along it.
  LineAdvancedRenderer* MakeLine(std::vector<Vector3> points, float maxLengthPerVert = 100) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Line");
    auto* line = node->AddComponent<LineAdvancedRenderer>();
    line->SetSprite(sprite);
    line->SetSize({20, 100});
    line->SetMaxLengthPerVert(maxLengthPerVert);
    line->SetPositions(points);
    return line;
  }

  static const engine::VertexHelper& Built(const LineAdvancedRenderer* line) { return *line->vertexHelper(); }
  static int Triangles(const LineAdvancedRenderer* line) { return Built(line).currentIndexCount() / 3; }
  // The centre of each vertex pair of the strip.
  static std::vector<Vector3> PairCentres(const LineAdvancedRenderer* line) {
    std::vector<Vector3> centres;
    const auto& positions = Built(line).positions();
    for (std::size_t i = 0; i + 1 < positions.size(); i += 2) {
      centres.push_back((positions[i] + positions[i + 1]) * 0.5f);
    }
    return centres;
  }

  engine::Ref<engine::Sprite> sprite;
};

// Subdivision: 250 at 100 per vertex has pieces 0-100-200-250 (start cap, two joins, end cap);
// 200 ends with a zero piece, which adds no join: only the end cap stands at 200. One texture
// width per 100 of length: u is the length travelled / 100.
TEST_F(LineAdvancedRendererTest, PiecesCapsAndJoinsAlongAStraightLine) {
  struct Case {
    float end;
    int vertices, triangles;
    std::vector<float> pairsAt;
  };
  for (const Case& c : {Case{250, 8, 6, {0, 100, 200, 250}}, Case{200, 6, 4, {0, 100, 200}},
                        Case{50, 4, 2, {0, 50}}}) {
    LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {c.end, 0, 0}});
    Step();
    ASSERT_EQ(Built(line).currentVertCount(), c.vertices) << c.end;
    EXPECT_EQ(Triangles(line), c.triangles) << c.end;
    const std::vector<Vector3> centres = PairCentres(line);
    for (std::size_t i = 0; i < c.pairsAt.size(); ++i) {
      EXPECT_NEAR(centres[i].x, c.pairsAt[i], 1e-4f) << c.end << " pair " << i;
      // The width lies in the XZ plane: minus side at z = -10 with v1, plus side at +10 with v0.
      EXPECT_NEAR(Built(line).positions()[2 * i].z, -10, 1e-4f) << c.end;
      EXPECT_NEAR(Built(line).positions()[2 * i + 1].z, 10, 1e-4f) << c.end;
      EXPECT_FLOAT_EQ(Built(line).uv0()[2 * i].y, 1) << c.end;
      EXPECT_FLOAT_EQ(Built(line).uv0()[2 * i + 1].y, 0) << c.end;
      EXPECT_NEAR(Built(line).uv0()[2 * i].x, c.pairsAt[i] / 100, 1e-5f) << c.end << " pair " << i;
    }
    // Each new pair closes two triangles with the one before it.
    const std::vector<int>& indices = Built(line).indices();
    EXPECT_EQ((std::vector<int>(indices.begin(), indices.begin() + 6)), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    line->node()->SetActive(false);
  }
}

// With flipX the texture runs backwards from u1; the offset moves every coordinate.
TEST_F(LineAdvancedRendererTest, FlipAndOffsetMoveTheTextureCoordinates) {
  LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {250, 0, 0}});
  line->SetFlipX(true);
  line->SetUvOffset({0.25f, 0.5f});
  Step();
  const auto& uv = Built(line).uv0();
  const float expected[] = {1, 0, -1, -1.5f};
  for (int pair = 0; pair < 4; ++pair) {
    EXPECT_NEAR(uv[2 * pair].x, expected[pair] + 0.25f, 1e-5f) << pair;
    EXPECT_FLOAT_EQ(uv[2 * pair].y, 1.5f);
    EXPECT_FLOAT_EQ(uv[2 * pair + 1].y, 0.5f);
  }
}

// Joins are mitred: a right angle puts the join's vertices halfWidth / cos 45° from the corner,
// on the bisector. A near reversal (179°) would put them 1 / cos 89.5° ≈ 115 half widths out:
// they stop at 4 half widths, and the strip keeps its vertex count.
TEST_F(LineAdvancedRendererTest, JoinsAreMitredAndNearReversalsStayBounded) {
  struct Case {
    float turnDegrees;
    float expectedReach;
  };
  const float halfWidth = 10;
  for (const Case& c : {Case{90, halfWidth / std::cos(45.0f * 3.14159265f / 180)}, Case{179, 4 * halfWidth},
                        Case{0, halfWidth}}) {
    const float turn = c.turnDegrees * 3.14159265f / 180;
    const Vector3 corner(100, 0, 0);
    const Vector3 end = corner + Vector3(std::cos(turn), 0, std::sin(turn)) * 100;
    LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, corner, end}, 1000);
    Step();
    ASSERT_EQ(Built(line).currentVertCount(), 6) << c.turnDegrees;
    EXPECT_EQ(Triangles(line), 4) << c.turnDegrees;
    const auto& p = Built(line).positions();
    for (int side : {2, 3}) {
      EXPECT_NEAR((p[side] - corner).magnitude(), c.expectedReach, 1e-3f) << c.turnDegrees << " side " << side;
    }
    for (const Vector3& vertex : p) {
      const float nearest = std::min({(vertex - Vector3(0, 0, 0)).magnitude(), (vertex - corner).magnitude(),
                                      (vertex - end).magnitude()});
      EXPECT_LE(nearest, 4 * halfWidth + 1e-3f) << c.turnDegrees;
    }
    line->node()->SetActive(false);
  }
}

// Vertex colours are renderer colour x gradient; a colour change regenerates them, so the
// gradient is kept (a plain re-colour would paint every vertex the renderer colour).
TEST_F(LineAdvancedRendererTest, AColourChangeKeepsTheGradient) {
  LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {200, 0, 0}}, 1000);
  engine::Gradient gradient;
  gradient.SetKeys({{engine::Color(1, 0, 0, 1), 0}, {engine::Color(0, 0, 1, 1), 1}}, {{1, 0}, {1, 1}});
  line->SetColorGradient(gradient);
  Step();
  line->SetColor(engine::Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(line->isVerticesDirty());
  Step();
  const auto& colors = Built(line).colors();
  ASSERT_EQ(colors.size(), 4u);
  EXPECT_EQ(colors.front(), engine::Color32(255, 0, 0, 128)) << "127.5 rounds to even";
  EXPECT_EQ(colors.back(), engine::Color32(0, 0, 255, 128));
}

// World-space points: the strip is built in the node's space, again after the node moved; the
// gradient divides the travelled length by the total of the same transformed lengths, so a
// scaled node still has its middle at 0.5 and its end at 1.
TEST_F(LineAdvancedRendererTest, WorldSpacePointsFollowTheNodeAndKeepTheGradientWhole) {
  LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, 1000);
  engine::Gradient gradient;
  gradient.SetKeys({{engine::Color(0, 0, 0, 1), 0}, {engine::Color(1, 1, 1, 1), 1}}, {});
  line->SetColorGradient(gradient);
  line->SetUseWorldSpace(true);
  line->node()->SetLocalScale({2, 2, 2});
  Step();
  EXPECT_NEAR(PairCentres(line)[1].x, 50, 1e-4f);
  EXPECT_EQ(Built(line).colors()[2].r, 128) << "the middle join reads the gradient at 0.5";
  EXPECT_EQ(Built(line).colors()[4].r, 255);

  line->node()->SetPosition({20, 0, 0});
  Step();
  EXPECT_FALSE(line->isVerticesDirty());
  EXPECT_NEAR(PairCentres(line)[0].x, -10, 1e-4f) << "rebuilt in the frame the node moved";

  line->SetUseWorldSpace(false);
  Step();
  line->node()->SetPosition({40, 0, 0});
  Step();
  EXPECT_NEAR(PairCentres(line)[0].x, 0, 1e-4f) << "local points ignore the move";
}

// The point list: counts grow with zero points, a same count marks nothing, out-of-range reads
// give zero, GetPositions copies what fits and says how many, a negative index is refused.
TEST_F(LineAdvancedRendererTest, ThePointListGrowsShrinksAndCopiesOut) {
  LineAdvancedRenderer* line = MakeLine({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Step();
  line->SetPositionCount(3);
  EXPECT_FALSE(line->isVerticesDirty());
  line->SetPositionCount(5);
  EXPECT_TRUE(line->isVerticesDirty());
  EXPECT_TRUE(line->GetPosition(4).ExactlyEquals(Vector3()));
  EXPECT_TRUE(line->GetPosition(10).ExactlyEquals(Vector3()));
  line->SetPositionCount(2);
  EXPECT_TRUE(line->GetPosition(1).ExactlyEquals(Vector3(2, 0, 0)));

  line->SetPositionWithFloat(4, 7, 8, 9);
  EXPECT_EQ(line->positionCount(), 5);
  EXPECT_TRUE(line->GetPosition(3).ExactlyEquals(Vector3()));
  EXPECT_TRUE(line->GetPosition(4).ExactlyEquals(Vector3(7, 8, 9)));

  std::array<Vector3, 3> few{};
  EXPECT_EQ(line->GetPositions(few), 3);
  EXPECT_TRUE(few[1].ExactlyEquals(Vector3(2, 0, 0)));
  std::array<Vector3, 8> many{};
  many.fill(Vector3(-1, -1, -1));
  EXPECT_EQ(line->GetPositions(many), 5);
  EXPECT_TRUE(many[4].ExactlyEquals(Vector3(7, 8, 9)));
  EXPECT_TRUE(many[5].ExactlyEquals(Vector3(-1, -1, -1))) << "nothing written past the points";

  Step();
  line->SetPosition(-1, {5, 5, 5});
  EXPECT_EQ(line->positionCount(), 5);
  EXPECT_FALSE(line->isVerticesDirty());
  EXPECT_EQ(logs->Count("negative index"), 1);
}

// Start and end colours rewrite the first and last keys; the same colour marks nothing.
TEST_F(LineAdvancedRendererTest, StartAndEndColoursRewriteTheEndKeys) {
  LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {100, 0, 0}});
  Step();
  line->SetStartColor(engine::Color(1, 1, 1, 1));
  EXPECT_FALSE(line->isVerticesDirty()) << "the default gradient is opaque white";
  line->SetStartColor(engine::Color(1, 0, 0, 0.5f));
  line->SetEndColor(engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(line->isVerticesDirty());
  EXPECT_EQ(line->startColor(), engine::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(line->endColor(), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(line->GetColor(0.5f), engine::Color(0.5f, 0.5f, 0, 0.75f));
}

// What leaves the strip empty: a zero width or repeat, fewer than two points, no sprite.
TEST_F(LineAdvancedRendererTest, DegenerateLinesBuildNothing) {
  struct Case {
    const char* what;
    engine::Vector2 size;
    int points;
    bool sprite;
  };
  for (const Case& c : {Case{"zero width", {0, 100}, 2, true}, Case{"zero repeat", {20, 0}, 2, true},
                        Case{"one point", {20, 100}, 1, true}, Case{"no sprite", {20, 100}, 2, false}}) {
    LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {100, 0, 0}});
    line->SetSize(c.size);
    line->SetPositionCount(c.points);
    if (!c.sprite) line->SetSprite({});
    Step();
    EXPECT_EQ(Built(line).currentVertCount(), 0) << c.what;
    line->node()->SetActive(false);
  }
}

// A split-alpha sprite's alpha texture reaches the property block with the switch on.
TEST_F(LineAdvancedRendererTest, ASplitAlphaSpriteSetsTheAlphaTexture) {
  engine::Ref<engine::Texture2D> alpha = engine::Texture2D::Create(100, 100);
  sprite->SetAssociatedAlphaSplitTexture(alpha);
  LineAdvancedRenderer* line = MakeLine({{0, 0, 0}, {100, 0, 0}});
  Step();
  engine::MaterialPropertyBlock block;
  line->meshRenderer()->GetPropertyBlock(block);
  EXPECT_EQ(block.GetTexture(LineAdvancedRenderer::kAlphaTexId()), engine::Ref<engine::Texture>(alpha));
  EXPECT_EQ(block.GetFloat(LineAdvancedRenderer::kExternalAlphaId()), 1.0f);
}

// Scene files name the fields as the renderer's members.
TEST_F(LineAdvancedRendererTest, SceneFieldsBuildTheRibbon) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Ribbon");
  auto* line = node->AddComponent<LineAdvancedRenderer>();
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("LineAdvancedRenderer");
  ASSERT_NE(type, nullptr);
  type->ReadFields(*line, nlohmann::json::parse(R"({
      "m_Size": [20, 100], "m_MaxLengthPerVert": 100, "m_UseWorldSpace": false,
      "m_Positions": [[0, 0, 0], [250, 0, 0]], "m_UvOffset": [0, 0], "m_Color": [1, 1, 1, 1],
      "m_ColorGradient": {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": "#0000FF", "time": 1}],
                          "alphaKeys": [{"alpha": 1, "time": 0}]}})"));
  line->SetSprite(sprite);
  line->SetAllDirty();
  Step();
  EXPECT_EQ(Built(line).currentVertCount(), 8);
  EXPECT_EQ(Triangles(line), 6);
  EXPECT_EQ(Built(line).colors().back(), engine::Color32(0, 0, 255, 255));
}

}  // namespace
}  // namespace vg::worldrender
