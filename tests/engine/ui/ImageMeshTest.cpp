/*
 * Checks the vertices, uvs and indices that images generate from a bordered sprite in an atlas,
 * for sliced, tiled and outline-mesh drawing, and the copy of such geometry into a mesh. Image
 * tests set the sprite and type, call Step to have the geometry built, and then compare sorted
 * lists of distinct coordinates, so that the order of the vertices does not matter. Since the
 * atlas is 100 x 100 pixels, a uv is simply the pixel position divided by 100.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteDataUtility.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/VertexHelper.h"

namespace vg::test {
namespace {

using engine::Image;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::VertexHelper;

class ImageMeshTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    atlas = engine::Texture2D::Create(100, 100);
  }

  // A 30 x 30 sprite at (10, 20) in a 100 x 100 atlas with 10-pixel borders all round.
  engine::Ref<engine::Sprite> BorderedSprite() {
    return engine::Sprite::Create(atlas, engine::Rect(10, 20, 30, 30), Vector2(0.5f, 0.5f), 100,
                                  engine::SpriteMeshType::FullRect, Vector4(10, 10, 10, 10));
  }

  // Runs a frame before it returns, so the caller can read the finished geometry at once. Despite
  // the name it takes the type as an argument and also serves the tiled test.
  Image* MakeSlicedImage(Vector2 size, Image::Type type) {
    Image* image = MakeImage(canvas->node(), "Image", {0, 0}, size);
    image->SetSprite(BorderedSprite());
    image->SetType(type);
    Step();
    return image;
  }

  // The distinct x (axis 0) or y (axis 1) values of the positions, or of the uvs.
  static std::vector<float> Distinct(const VertexHelper& vh, int axis, bool uv) {
    // The set sorts the values and merges only those that are exactly equal, so expected lists are
    // written in ascending order. Edges shared by neighbouring quads have to be computed to the
    // same float, or they would count as two values.
    std::set<float> values;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float v = uv ? (axis == 0 ? vh.uv0()[k].x : vh.uv0()[k].y) : (axis == 0 ? vh.positions()[k].x : vh.positions()[k].y);
      values.insert(v);
    }
    return {values.begin(), values.end()};
  }

  static void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    // A failed ASSERT leaves only this helper, not the calling test. It must come before the loop,
    // which indexes both lists by the size of the first.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " #" << i;
  }

  engine::Canvas* canvas = nullptr;
  engine::Ref<engine::Texture2D> atlas;
};

TEST_F(ImageMeshTest, SpriteUvsComeFromItsRectInTheAtlas) {
  const engine::Ref<engine::Sprite> sprite = BorderedSprite();
  namespace D = engine::SpriteDataUtility;
  // The rect runs from (10, 20) to (40, 50), which gives the outer uv. The 10 pixel borders move
  // each side inwards, to (20, 30) and (30, 40), and the minimum size is two borders, 10 + 10,
  // each way.
  EXPECT_EQ(D::GetOuterUV(sprite.Get()), Vector4(0.1f, 0.2f, 0.4f, 0.5f));
  EXPECT_EQ(D::GetInnerUV(sprite.Get()), Vector4(0.2f, 0.3f, 0.3f, 0.4f));
  EXPECT_EQ(D::GetMinSize(sprite.Get()), Vector2(20, 20));
  EXPECT_EQ(D::GetOuterUV(nullptr), Vector4(0, 0, 1, 1));
}

// A sliced image is a 3 x 3 grid of separate quads: 9 * 4 = 36 vertices, or 8 * 4 = 32 without the
// centre, with 6 indices per quad. At 10 units wide the two 10 unit borders shrink to 5 each, so
// the middle column has no width and the x values fall to three. Its quads are still emitted, and
// the uvs keep their four values.
TEST_F(ImageMeshTest, SlicedKeepsCornersAndShrinksBordersThatDoNotFit) {
  struct Case {
    const char* name;
    Vector2 size;
    bool fillCenter;
    int vertices;
    std::vector<float> xs, ys;
  };
  // Pivot in the middle: a 200 x 100 rect spans -100..100 by -50..50.
  const Case cases[] = {
      {"roomy", {200, 100}, true, 36, {-100, -90, 90, 100}, {-50, -40, 40, 50}},
      {"hollow", {200, 100}, false, 32, {-100, -90, 90, 100}, {-50, -40, 40, 50}},
      {"smaller than its borders", {10, 40}, true, 36, {-5, 0, 5}, {-20, -10, 10, 20}},
  };
  for (const Case& c : cases) {
    Image* image = MakeImage(canvas->node(), c.name, {0, 0}, c.size);
    image->SetSprite(BorderedSprite());
    image->SetType(Image::Type::Sliced);
    image->SetFillCenter(c.fillCenter);
    Step();
    const VertexHelper& vh = image->geometry();
    EXPECT_EQ(vh.currentVertCount(), c.vertices) << c.name;
    EXPECT_EQ(vh.currentIndexCount(), c.vertices / 4 * 6) << c.name;
    ExpectValues(Distinct(vh, 0, false), c.xs, c.name);
    ExpectValues(Distinct(vh, 1, false), c.ys, c.name);
    ExpectValues(Distinct(vh, 0, true), {0.1f, 0.2f, 0.3f, 0.4f}, c.name);
    ExpectValues(Distinct(vh, 1, true), {0.2f, 0.3f, 0.4f, 0.5f}, c.name);
  }
}

TEST_F(ImageMeshTest, SlicedWithoutBordersDrawsSimpleAndLayoutSizesAreTheBorders) {
  Image* image = MakeSlicedImage({200, 100}, Image::Type::Sliced);
  EXPECT_EQ(image->preferredWidth(), 20.0f);  // left + right border
  EXPECT_EQ(image->minWidth(), 0.0f);
  image->SetType(Image::Type::Simple);
  EXPECT_EQ(image->preferredWidth(), 30.0f);
  image->SetPixelsPerUnitMultiplier(2);  // only sliced and tiled measure with it
  EXPECT_EQ(image->preferredWidth(), 30.0f);

  // This sprite has no borders, so the sliced type falls back to a single quad over the sprite's
  // uvs, 0 to 50 / 100 = 0.5.
  image->SetSprite(engine::Sprite::Create(atlas, engine::Rect(0, 0, 50, 50), Vector2(0.5f, 0.5f)));
  image->SetType(Image::Type::Sliced);
  Step();
  EXPECT_EQ(image->geometry().currentVertCount(), 4);
  ExpectValues(Distinct(image->geometry(), 0, true), {0.0f, 0.5f}, "borderless");
}

TEST_F(ImageMeshTest, TiledRepeatsTheCentreInsideTheBordersAndCutsTheLastTile) {
  // 35 x 30 with 10-unit borders and 10-unit centre tiles: columns 10..20 and 20..25 (half a
  // tile), one row 10..20.
  Image* image = MakeSlicedImage({35, 30}, Image::Type::Tiled);
  const VertexHelper& vh = image->geometry();
  // The tiles are separate quads: 2 centre tiles, 1 row on each of 2 sides, 2 columns on each of
  // top and bottom, and 4 corners, so 12 quads and 48 vertices.
  EXPECT_EQ(vh.currentVertCount(), 4 * (2 + 2 + 4 + 4));  // centre, side edges, top/bottom edges, corners
  float area = 0;
  // Vertices q and q + 2 are opposite corners of a quad. The product keeps its sign, so a flipped
  // quad would lower the sum.
  for (std::size_t q = 0; q + 3 < vh.positions().size(); q += 4) {
    const Vector3 a = vh.positions()[q], b = vh.positions()[q + 2];
    area += (b.x - a.x) * (b.y - a.y);
  }
  EXPECT_NEAR(area, 35.0f * 30.0f, 1e-3f);
  // The rect spans -17.5..17.5 and the borders leave -7.5..7.5. The first tile ends at 2.5 and the
  // cut one fills the last 5 units, so its uv stops halfway between 0.2 and 0.3, at 0.25.
  ExpectValues(Distinct(vh, 0, false), {-17.5f, -7.5f, 2.5f, 7.5f, 17.5f}, "tile columns");
  // The cut tile keeps half of the centre's texture span.
  ExpectValues(Distinct(vh, 0, true), {0.1f, 0.2f, 0.25f, 0.3f, 0.4f}, "tile uvs");
}

TEST_F(ImageMeshTest, SpriteMeshMapsTheOutlineOntoTheRectByPivot) {
  engine::Ref<engine::Sprite> sprite =
      engine::Sprite::Create(atlas, engine::Rect(0, 0, 100, 100), Vector2(0.5f, 0.5f), 100);
  ASSERT_TRUE(sprite->OverrideGeometry({{0, 0}, {100, 0}, {50, 100}}, {0, 2, 1}));
  struct Case {
    Vector2 pivot;
    std::vector<Vector2> expected;
  };
  // The 100 x 100 outline is stretched to 200 x 100, then shifted by the pivot. With a centred
  // pivot, (50, 100) becomes (50 * 2 - 100, 100 - 50) = (0, 50); with the pivot at the corner it
  // becomes (100, 100).
  const Case cases[] = {
      {{0.5f, 0.5f}, {{-100, -50}, {100, -50}, {0, 50}}},
      {{0, 0}, {{0, 0}, {200, 0}, {100, 100}}},
  };
  for (const Case& c : cases) {
    Image* image = MakeImage(canvas->node(), "Mesh", {0, 0}, {200, 100});
    image->rectTransform()->SetPivot(c.pivot);
    image->SetSprite(sprite);
    image->SetUseSpriteMesh(true);
    Step();
    const VertexHelper& vh = image->geometry();
    ASSERT_EQ(vh.currentVertCount(), 3);
    EXPECT_EQ(vh.indices(), (std::vector<int>{0, 2, 1}));
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(vh.positions()[i].x, c.expected[i].x, 1e-3f) << i;
      EXPECT_NEAR(vh.positions()[i].y, c.expected[i].y, 1e-3f) << i;
    }
    // The uvs come from the outline in the atlas, (50 / 100, 100 / 100), and so are the same for
    // both pivots.
    EXPECT_NEAR(vh.uv0()[2].x, 0.5f, 1e-6f);
    EXPECT_NEAR(vh.uv0()[2].y, 1.0f, 1e-6f);
  }
}

TEST_F(ImageMeshTest, FillMeshCopiesEveryStreamAndRefusesOversizedGeometry) {
  VertexHelper vh;
  engine::UIVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    // Yields (0, 0), (10, 0), (0, 5) and (10, 5), whose bounds have their centre at (5, 2.5).
    quad[i].position = Vector3(static_cast<float>(i % 2) * 10, static_cast<float>(i / 2) * 5, 0);
    quad[i].color = engine::Color32(255, 0, 0, 128);
    quad[i].uv0 = Vector4(0.25f, 0.5f, 0, 0);
    quad[i].uv3 = Vector4(1, 2, 3, 4);
  }
  vh.AddUIVertexQuad(quad);
  engine::Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
  ASSERT_TRUE(vh.FillMesh(*mesh));
  EXPECT_EQ(mesh->vertexCount(), 4);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(mesh->colors32()[1], engine::Color32(255, 0, 0, 128));
  EXPECT_EQ(mesh->GetUVDimension(0), 4);
  std::vector<Vector4> uv3;
  mesh->GetUVs(3, uv3);
  ASSERT_EQ(uv3.size(), 4u);
  EXPECT_EQ(uv3[2], Vector4(1, 2, 3, 4));
  // The quad left normal and tangent alone, so the mesh gets the vertex defaults.
  EXPECT_EQ(mesh->normals()[0], Vector3(0, 0, -1));
  EXPECT_EQ(mesh->tangents()[0], Vector4(1, 0, 0, -1));
  EXPECT_EQ(mesh->bounds().center, Vector3(5, 2.5f, 0));

  VertexHelper huge;
  // The <= adds one vertex more than the limit allows.
  for (int i = 0; i <= VertexHelper::kMaxMeshVertices; ++i) huge.AddVert(Vector3(0, 0, 0), engine::Color32(), Vector4());
  EXPECT_FALSE(huge.FillMesh(*mesh));
  // A refused fill also empties the mesh: the four vertices from the earlier fill are gone.
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_TRUE(logs->Contains("can not have more than 65000 vertices"));
}

}  // namespace
}  // namespace vg::test
