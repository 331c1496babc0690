// The world sprite renderer's layouts against the numbers worked out by hand (circle steps,
// nine-slice borders, flips, fills and their texture coordinates), its property rules, the
// low-quality renderer's drawer and address setter, and the address parser.

#include "worldrender/renderers/SpriteAdvancedRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/VertexHelper.h"
#include "support/EngineTest.h"
#include "widgets/AtalsExtUtil.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"

namespace vg::worldrender {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector2;
using engine::Vector3;
using Mode = SpriteAdvancedRenderer::RenderMode;

class SpriteAdvancedRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Scenode::Create("Camera")->AddComponent<engine::Camera>();
  }
  // A sprite of w x h pixels at (x, y) of a 256 x 256 texture, 100 pixels per unit.
  static Ref<engine::Sprite> MakeSprite(float x, float y, float w, float h, engine::Vector4 border = {}) {
    return engine::Sprite::Create(engine::Texture2D::Create(256, 256), engine::Rect(x, y, w, h), {0.5f, 0.5f}, 100.0f,
                                  engine::SpriteMeshType::Tight, border);
  }
  template <class R = SpriteAdvancedRenderer>
  R& MakeRenderer(Ref<engine::Sprite> sprite, Mode mode, Vector2 size) {
    Ref<Scenode> node = Scenode::Create("Sprite");
    auto* renderer = node->AddComponent<R>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetRenderMode(mode);
    renderer->SetSize(size);
    return *renderer;
  }
  static engine::VertexHelper& Built(SpriteAdvancedRenderer& renderer) {
    renderer.Rebuild(nullptr);
    return *renderer.vertexHelper();
  }
  static void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
  }
};

// 40 steps per turn, the rim from +Z towards +X; a full ring is closed by one more triangle.
TEST_F(SpriteAdvancedRendererTest, CircleStepsAndDirection) {
  auto& renderer = MakeRenderer(MakeSprite(0, 0, 64, 64), Mode::Circle, {10, 20});
  struct Case {
    float fill;
    int vertices, triangles;
    Vector3 last;
  } cases[] = {
      {1.0f, 42, 41, {0, 0, 5}},        // the last rim point on top of the first
      {0.5f, 22, 20, {0, 0, -5}},       // +Z through +X to -Z
      {0.25f, 12, 10, {5, 0, 0}},
      {0.0125f, 3, 1, {5 * std::sin(std::numbers::pi_v<float> / 40), 0, 5 * std::cos(std::numbers::pi_v<float> / 40)}},
  };
  for (const Case& c : cases) {
    renderer.SetFillAmount(c.fill);
    engine::VertexHelper& vh = Built(renderer);
    const std::string what = "fill " + std::to_string(c.fill);
    ASSERT_EQ(vh.currentVertCount(), c.vertices) << what;
    EXPECT_EQ(vh.currentIndexCount(), 3 * c.triangles) << what;
    ExpectNear(vh.positions()[0], {0, 0, 0}, what + " centre");
    ExpectNear(vh.positions()[1], {0, 0, 5}, what + " start on +Z, radius min(size) / 2");
    ExpectNear(vh.positions().back(), c.last, what + " end");
    EXPECT_NEAR(vh.uv0()[0].x, 0.125f, 1e-6f) << what << ": the centre of the sprite's coordinates";
  }
  renderer.SetFillAmount(0.5f);
  EXPECT_GT(Built(renderer).positions()[11].x, 4.9f) << "a quarter turn lies on +X";
}

TEST_F(SpriteAdvancedRendererTest, FillAmountIsClampedAndZeroSwitchesTheDrawerOff) {
  auto& renderer = MakeRenderer(MakeSprite(0, 0, 64, 64), Mode::Filled, {10, 10});
  Step();
  engine::MeshRenderer* drawer = renderer.meshRenderer();
  renderer.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(renderer.fillAmount(), 0.0f);
  EXPECT_FALSE(drawer->enabled());
  EXPECT_FALSE(renderer.isVerticesDirty()) << "a drawer switched off needs no mesh";
  renderer.SetFillAmount(-2);
  EXPECT_EQ(renderer.fillAmount(), 0.0f);
  renderer.SetFillAmount(1.5f);
  EXPECT_EQ(renderer.fillAmount(), 1.0f);
  EXPECT_TRUE(drawer->enabled());
  EXPECT_TRUE(renderer.isVerticesDirty());
}

// Borders wider than the size shrink proportionally to exactly size.x; a sliced sprite spans
// size local units around the origin.
TEST_F(SpriteAdvancedRendererTest, SlicedBordersShrinkToTheSize) {
  // Borders of 3000 and 1000 pixels at 100 per unit: 30 and 10 units, against a width of 20.
  auto& renderer = MakeRenderer(MakeSprite(0, 0, 256, 256, {3000, 0, 1000, 0}), Mode::Sliced, {20, 50});
  engine::VertexHelper& vh = Built(renderer);
  std::vector<float> xs;
  for (const Vector3& p : vh.positions()) xs.push_back(p.x);
  EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()), -10, 1e-5f);
  EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 10, 1e-5f);
  // Columns 15 and 5 units wide with no centre column left (p1.x == p2.x), and one row: the
  // zero bottom and top borders leave only the middle one.
  EXPECT_EQ(vh.currentVertCount(), 2 * 4);
  EXPECT_NEAR(vh.positions()[2].x, 5, 1e-5f) << "left column 30 * 20 / 40 = 15 wide";
}

TEST_F(SpriteAdvancedRendererTest, WithoutBordersSlicedAndFillWithSliceDrawLikeSimple) {
  auto& simple = MakeRenderer(MakeSprite(16, 16, 64, 32), Mode::Simple, {128, 64});
  const std::vector<Vector3> expected = Built(simple).positions();
  ASSERT_EQ(expected.size(), 4u);
  ExpectNear(expected[2], {0.64f, 0, 0.32f}, "the outline at twice its pixel size");
  for (Mode mode : {Mode::Sliced, Mode::FillWithSlice}) {
    auto& other = MakeRenderer(MakeSprite(16, 16, 64, 32), mode, {128, 64});
    EXPECT_EQ(Built(other).positions(), expected) << static_cast<int>(mode);
  }
}

// The first four texture coordinates follow the flips; later outline points keep their own.
TEST_F(SpriteAdvancedRendererTest, FlipsRemapOnlyTheFirstFourCoordinates) {
  Ref<engine::Sprite> sprite = MakeSprite(0, 0, 64, 64);
  ASSERT_TRUE(sprite->OverrideGeometry({{0, 0}, {0, 64}, {64, 64}, {64, 0}, {32, 0}, {32, 64}},
                                       {0, 1, 5, 5, 4, 0, 5, 2, 3, 3, 4, 5}));
  auto& renderer = MakeRenderer(sprite, Mode::Simple, {64, 64});
  const std::vector<Vector2>& uv = sprite->uv();
  struct Case {
    bool x, y;
    int k[4];
  } cases[] = {{false, false, {0, 1, 2, 3}}, {true, false, {1, 0, 3, 2}}, {false, true, {2, 3, 0, 1}},
               {true, true, {3, 2, 1, 0}}};
  for (const Case& c : cases) {
    renderer.SetFlipX(c.x);
    renderer.SetFlipY(c.y);
    engine::VertexHelper& vh = Built(renderer);
    ASSERT_EQ(vh.currentVertCount(), 6);
    EXPECT_EQ(vh.currentIndexCount(), 12);
    for (int i = 0; i < 6; ++i) {
      const Vector2 want = uv[static_cast<std::size_t>(i < 4 ? c.k[i] : i)];
      EXPECT_EQ(vh.uv0()[static_cast<std::size_t>(i)].x, want.x) << c.x << c.y << " point " << i;
      EXPECT_EQ(vh.uv0()[static_cast<std::size_t>(i)].y, want.y) << c.x << c.y << " point " << i;
    }
  }
}

// The cut of a fill-sliced sprite: its texture coordinate runs through the slice the cut lies in
// in proportion, so the texture keeps its scale.
TEST_F(SpriteAdvancedRendererTest, FillWithSliceCutsTheTextureInProportion) {
  // 128 px at (64, 0) of the 256 texture: u from 0.25 to 0.75; borders 32 px each side: inner
  // u from 0.375 to 0.625. Size 1.28 wide: borders are 0.32 units, l = r = 0.25.
  auto& renderer = MakeRenderer(MakeSprite(64, 0, 128, 128, {32, 32, 32, 32}), Mode::FillWithSlice, {1.28f, 1.28f});
  struct Case {
    float fill, cutX, cutU;
  } cases[] = {
      {0.125f, -0.48f, 0.3125f},  // half-way through the left border
      {0.5f, 0.0f, 0.5f},         // the middle of the centre
      {0.875f, 0.48f, 0.6875f},   // half-way through the right border
      {1.0f, 0.64f, 0.75f},
  };
  for (const Case& c : cases) {
    renderer.SetFillAmount(c.fill);
    engine::VertexHelper& vh = Built(renderer);
    float maxX = -1e9f, maxU = -1e9f;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      maxX = std::max(maxX, vh.positions()[static_cast<std::size_t>(i)].x);
      maxU = std::max(maxU, vh.uv0()[static_cast<std::size_t>(i)].x);
    }
    EXPECT_NEAR(maxX, c.cutX, 1e-5f) << c.fill;
    EXPECT_NEAR(maxU, c.cutU, 1e-5f) << c.fill;
  }
  renderer.SetFillAmount(0.125f);
  EXPECT_EQ(Built(renderer).currentVertCount(), 3 * 4) << "only the left column";
}

TEST_F(SpriteAdvancedRendererTest, FilledCutsOneAxisAndTiledDrawsNothing) {
  auto& renderer = MakeRenderer(MakeSprite(0, 0, 128, 128), Mode::Filled, {10, 4});
  renderer.SetFillAmount(0.25f);
  engine::VertexHelper& vh = Built(renderer);
  ASSERT_EQ(vh.currentVertCount(), 4);
  ExpectNear(vh.positions()[2], {-2.5f, 0, 2}, "horizontal: right = left + 10 * 0.25");
  EXPECT_FLOAT_EQ(vh.uv0()[2].x, 0.125f);
  renderer.SetFillDirection(SpriteAdvancedRenderer::FillDirection::Vertical);
  ExpectNear(Built(renderer).positions()[2], {5, 0, -1}, "vertical: top = bottom + 4 * 0.25");
  renderer.SetRenderMode(Mode::Tiled);
  EXPECT_EQ(Built(renderer).currentVertCount(), 0);
  renderer.SetRenderMode(Mode::Simple);
  renderer.SetSize({0, 4});
  EXPECT_EQ(Built(renderer).currentVertCount(), 0) << "a zero width draws nothing";
}

TEST_F(SpriteAdvancedRendererTest, NativeSizeAndDrawingVertices) {
  auto& renderer = MakeRenderer(MakeSprite(0, 0, 64, 32), Mode::Simple, {100, 100});
  renderer.SetNativeSize();
  EXPECT_EQ(renderer.size(), Vector2(64, 32));
  EXPECT_EQ(renderer.GetDrawingVertices(false)[2], Vector2(0.32f, 0.16f)) << "its natural local size";
  renderer.SetSize({128, 128});
  EXPECT_EQ(renderer.GetDrawingVertices(true)[2], Vector2(0.64f, 0.32f)) << "the smaller ratio on both axes";
  EXPECT_FALSE(renderer.hasBorder());
  auto& sliced = MakeRenderer(MakeSprite(0, 0, 64, 32, {8, 8, 8, 8}), Mode::Sliced, {100, 100});
  EXPECT_TRUE(sliced.hasBorder());
  sliced.SetNativeSize();
  engine::VertexHelper& vh = Built(sliced);
  ASSERT_EQ(vh.currentVertCount(), 9 * 4);
  ExpectNear(vh.positions().front(), {-32, 0, -16}, "sliced: 64 by 32 local units");
  ExpectNear(vh.positions()[vh.positions().size() - 4 + 2], {32, 0, 16}, "the far corner of the last cell");
}

// The sprite's alpha texture and the colour of a custom material travel in the renderer's block.
TEST_F(SpriteAdvancedRendererTest, AlphaTextureAndColourGoToThePropertyBlock) {
  Ref<engine::Sprite> sprite = MakeSprite(0, 0, 64, 64);
  auto& renderer = MakeRenderer(sprite, Mode::Simple, {64, 64});
  EXPECT_FALSE(renderer.associatedAlphaSplitTexture());
  Step();
  engine::MaterialPropertyBlock block;
  renderer.meshRenderer()->GetPropertyBlock(block);
  EXPECT_FALSE(block.HasProperty(SpriteAdvancedRenderer::kExternalAlphaId()));
  Ref<engine::Texture2D> alpha = engine::Texture2D::Create(256, 256);
  sprite->SetAssociatedAlphaSplitTexture(alpha);
  renderer.SetMaterialDirty();
  Step();
  renderer.meshRenderer()->GetPropertyBlock(block);
  EXPECT_EQ(block.GetTexture(SpriteAdvancedRenderer::kAlphaTexId()).Get(), alpha.Get());
  EXPECT_EQ(block.GetFloat(SpriteAdvancedRenderer::kExternalAlphaId()), 1.0f);

  renderer.SetColorWithBlock(engine::Color(1, 0, 0, 1));
  renderer.meshRenderer()->GetPropertyBlock(block);
  EXPECT_FALSE(block.HasProperty("_Color")) << "no custom material: only the vertex colour";
  EXPECT_TRUE(renderer.isColorDirty());
  renderer.SetMaterial(engine::Material::Create(engine::Shader::Register("Test/Tinted")));
  renderer.SetColorWithBlock(engine::Color(0, 1, 0, 1));
  renderer.meshRenderer()->GetPropertyBlock(block);
  EXPECT_EQ(block.GetColor("_Color"), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(block.GetFloat(SpriteAdvancedRenderer::kExternalAlphaId()), 1.0f) << "others' values kept";
}

// The texture comes from the sprite; a packed sprite without its atlas pixels draws in white.
TEST_F(SpriteAdvancedRendererTest, MainTextureComesFromTheSprite) {
  Ref<engine::Sprite> own = MakeSprite(0, 0, 8, 8);
  auto& renderer = MakeRenderer(own, Mode::Simple, {8, 8});
  EXPECT_EQ(renderer.mainTexture().Get(), own->texture().Get());
  Ref<engine::Sprite> packed = engine::Object::Create<engine::Sprite>();
  packed->m_Texture = "ui/atlas/common.png";
  packed->m_Width = packed->m_Height = 8;
  renderer.SetSprite(packed);
  EXPECT_EQ(renderer.mainTexture().Get(), engine::Texture2D::whiteTexture().Get());
  EXPECT_EQ(Built(renderer).currentVertCount(), 4);
  renderer.SetSprite(nullptr);
  EXPECT_FALSE(renderer.mainTexture());
  EXPECT_EQ(Built(renderer).currentVertCount(), 0) << "no sprite: an empty stream";
}

TEST_F(SpriteAdvancedRendererTest, LowRendererDrawerCastsNoShadows) {
  auto& renderer = MakeRenderer<LowSpriteAdvancedRenderer>(MakeSprite(0, 0, 8, 8), Mode::Simple, {8, 8});
  engine::MeshRenderer* drawer = renderer.meshRenderer();
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->shadowCastingMode(), engine::ShadowCastingMode::Off);
  EXPECT_FALSE(drawer->receiveShadows());
  EXPECT_EQ(drawer->lightProbeUsage(), engine::LightProbeUsage::Off);
  EXPECT_EQ(drawer->reflectionProbeUsage(), engine::ReflectionProbeUsage::Off);
}

TEST_F(SpriteAdvancedRendererTest, AddressesSplitAtOneColon) {
  struct Case {
    const char* address;
    const char* main;
    const char* sub;
    const char* error;
  } cases[] = {
      {"", "", "", nullptr},
      {"ui/icons/coin", "ui/icons/coin", "", nullptr},
      {"ui/atlas/main:gold", "ui/atlas/main", "gold", nullptr},
      {"a:b:c", "", "", "输入格式错误，格式：图集名寻址路径:子图名 or 寻址路径, a:b:c"},
      {"a:", "", "", " 输入寻址路径或子图名字输入为空 a:"},
      {":b", "", "", " 输入寻址路径或子图名字输入为空 :b"},
      {":", "", "", " 输入寻址路径或子图名字输入为空 :"},
  };
  for (const Case& c : cases) {
    std::string main, sub;
    logs->Clear();
    widgets::AtalsExtUtil::GetAddress(c.address, main, sub);
    EXPECT_EQ(main, c.main) << c.address;
    EXPECT_EQ(sub, c.sub) << c.address;
    if (c.error != nullptr) {
      EXPECT_EQ(logs->Count(c.error), 1) << c.address;
    } else {
      EXPECT_EQ(logs->Count(""), 0) << c.address << " logs nothing";
    }
  }
}

}  // namespace
}  // namespace vg::worldrender
