// The UI mesh shapes: the sliced fill (its nine quads cut at the fill edge, the texture edge
// interpolated inside the slice being cut), the polygon of the children with its collider
// filter, the one-of-a-list object group, and the packed sprite's own mesh refitted to the
// image's rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/layout/ImageFilledWithSliced.h"
#include "ui/layout/ScenodeGroup.h"
#include "ui/layout/TPSpriteModify.h"
#include "ui/layout/UIPolygonMesh.h"

namespace vg::ui {
namespace {

using engine::Image;
using engine::Vector2;
using engine::Vector3;
using engine::VertexHelper;

class MeshShapesTest : public test::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    canvas = MakeCanvas("Canvas");
    atlas = engine::Texture2D::Create(100, 100);
  }

  // A 40 x 40 sprite at (25, 0) of a 100 x 100 atlas with 10-pixel borders: u runs 0.25, 0.35,
  // 0.55, 0.65 across the slices, v 0, 0.1, 0.3, 0.4 up them.
  engine::Ref<engine::Sprite> OffsetSprite() {
    return engine::Sprite::Create(atlas, engine::Rect(25, 0, 40, 40), Vector2(0.5f, 0.5f), 100,
                                  engine::SpriteMeshType::FullRect, engine::Vector4(10, 10, 10, 10));
  }

  Image* MakeSliceImage(Vector2 size, Image::Type type) {
    Image* image = MakeImage(canvas->node(), "Bar", {0, 0}, size);
    image->SetSprite(OffsetSprite());
    image->SetType(type);
    return image;
  }

  // A filled bar with the sliced fill on it.
  Image* MakeFilledBar(Vector2 size, Image::FillMethod method, int origin, float fill) {
    Image* image = MakeSliceImage(size, Image::Type::Filled);
    image->SetFillMethod(method);
    image->SetFillOrigin(origin);
    image->SetFillAmount(fill);
    image->node()->AddComponent<ImageFilledWithSliced>();
    return image;
  }

  static float Max(const VertexHelper& vh, bool uv, int axis) {
    float best = -1e9f;
    for (int i = 0; i < vh.currentVertCount(); ++i) best = std::max(best, Value(vh, uv, axis, i));
    return best;
  }
  static float Min(const VertexHelper& vh, bool uv, int axis) {
    float best = 1e9f;
    for (int i = 0; i < vh.currentVertCount(); ++i) best = std::min(best, Value(vh, uv, axis, i));
    return best;
  }
  static float Value(const VertexHelper& vh, bool uv, int axis, int i) {
    const auto k = static_cast<std::size_t>(i);
    return uv ? (axis == 0 ? vh.uv0()[k].x : vh.uv0()[k].y) : (axis == 0 ? vh.positions()[k].x : vh.positions()[k].y);
  }

  engine::Canvas* canvas = nullptr;
  engine::Ref<engine::Texture2D> atlas;
};

// At fill 1 the sliced fill draws exactly what a sliced image of the same rectangle draws, for
// either fill method and origin.
TEST_F(MeshShapesTest, AFullSlicedFillEqualsThePlainSlicedImage) {
  Image* sliced = MakeSliceImage({200, 60}, Image::Type::Sliced);
  struct Case {
    Image::FillMethod method;
    int origin;
  };
  for (const Case& c : {Case{Image::FillMethod::Horizontal, 0}, Case{Image::FillMethod::Horizontal, 1},
                        Case{Image::FillMethod::Vertical, 0}, Case{Image::FillMethod::Vertical, 1}}) {
    Image* bar = MakeFilledBar({200, 60}, c.method, c.origin, 1.0f);
    Step();
    const VertexHelper& expected = sliced->geometry();
    const VertexHelper& actual = bar->geometry();
    ASSERT_EQ(actual.currentVertCount(), 36);
    ASSERT_EQ(actual.currentVertCount(), expected.currentVertCount());
    for (int i = 0; i < actual.currentVertCount(); ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_TRUE(actual.positions()[k].ExactlyEquals(expected.positions()[k])) << i;
      EXPECT_EQ(actual.uv0()[k], expected.uv0()[k]) << i;
      EXPECT_EQ(actual.colors()[k], expected.colors()[k]) << i;
    }
    EXPECT_EQ(actual.indices(), expected.indices());
    bar->node()->SetActive(false);
  }
}

// At fill 0 all nine quads stay, squeezed to zero width at the edge the fill starts from.
TEST_F(MeshShapesTest, AnEmptySlicedFillKeepsNineZeroWidthQuads) {
  struct Case {
    Image::FillMethod method;
    int origin;
    int axis;
    float edge;
  };
  for (const Case& c : {Case{Image::FillMethod::Horizontal, 0, 0, -100}, Case{Image::FillMethod::Horizontal, 1, 0, 100},
                        Case{Image::FillMethod::Vertical, 0, 1, -30}, Case{Image::FillMethod::Vertical, 1, 1, 30}}) {
    Image* bar = MakeFilledBar({200, 60}, c.method, c.origin, 0.0f);
    Step();
    const VertexHelper& vh = bar->geometry();
    ASSERT_EQ(vh.currentVertCount(), 36) << c.origin;
    EXPECT_EQ(vh.currentIndexCount(), 54);
    EXPECT_FLOAT_EQ(Min(vh, false, c.axis), c.edge);
    EXPECT_FLOAT_EQ(Max(vh, false, c.axis), c.edge);
    EXPECT_FLOAT_EQ(Min(vh, false, 1 - c.axis), c.axis == 0 ? -30 : -100) << "the other axis is whole";
    bar->node()->SetActive(false);
  }
}

// The texture edge is interpolated inside the slice the fill edge cuts, on a sprite whose outer
// rectangle starts at u 0.25: the first cap, the middle and the far cap each show their own
// part of the sprite (caps are 10 of 200: shares 0.05).
TEST_F(MeshShapesTest, TheFillEdgeTakesItsTextureProportionallyInsideTheCutSlice) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float fill;
    float edge, texture;  // the far position and texture coordinate reached
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.025f, -95, 0.30f},  // half the first cap
      {Image::FillMethod::Horizontal, 0, 0.5f, 0, 0.45f},      // the middle's middle
      {Image::FillMethod::Horizontal, 0, 0.975f, 95, 0.60f},   // half the far cap
      {Image::FillMethod::Horizontal, 1, 0.025f, 95, 0.60f},
      {Image::FillMethod::Horizontal, 1, 0.5f, 0, 0.45f},
      {Image::FillMethod::Horizontal, 1, 0.975f, -95, 0.30f},
      {Image::FillMethod::Vertical, 0, 0.5f, 0, 0.2f},
      {Image::FillMethod::Vertical, 1, 0.975f, -95, 0.05f},
  };
  for (const Case& c : cases) {
    const bool horizontal = c.method == Image::FillMethod::Horizontal;
    Image* bar = MakeFilledBar(horizontal ? Vector2(200, 40) : Vector2(40, 200), c.method, c.origin, c.fill);
    Step();
    const VertexHelper& vh = bar->geometry();
    ASSERT_EQ(vh.currentVertCount(), 36);
    const int axis = horizontal ? 0 : 1;
    const float reached = c.origin == 0 ? Max(vh, false, axis) : Min(vh, false, axis);
    const float texture = c.origin == 0 ? Max(vh, true, axis) : Min(vh, true, axis);
    EXPECT_NEAR(reached, c.edge, 1e-4f) << c.fill << " origin " << c.origin;
    EXPECT_NEAR(texture, c.texture, 1e-5f) << c.fill << " origin " << c.origin;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      if (Value(vh, false, axis, i) == reached) EXPECT_NEAR(Value(vh, true, axis, i), c.texture, 1e-5f) << i;
    }
    bar->node()->SetActive(false);
  }
}

// Images the fill does not handle keep their own mesh.
TEST_F(MeshShapesTest, OtherImagesKeepTheirOwnMesh) {
  struct Case {
    const char* what;
    Image::Type type;
    Image::FillMethod method;
    bool border;
  };
  for (const Case& c : {Case{"sliced", Image::Type::Sliced, Image::FillMethod::Horizontal, true},
                        Case{"radial", Image::Type::Filled, Image::FillMethod::Radial360, true},
                        Case{"no border", Image::Type::Filled, Image::FillMethod::Horizontal, false}}) {
    Image* plain = MakeSliceImage({200, 40}, c.type);
    Image* effected = MakeSliceImage({200, 40}, c.type);
    for (Image* image : {plain, effected}) {
      image->SetFillMethod(c.method);
      image->SetFillAmount(0.4f);
      if (!c.border) image->SetSprite(engine::Sprite::Create(atlas, engine::Rect(25, 0, 40, 40), Vector2(0.5f, 0.5f)));
    }
    effected->node()->AddComponent<ImageFilledWithSliced>();
    Step();
    EXPECT_EQ(effected->geometry().positions().size(), plain->geometry().positions().size()) << c.what;
    EXPECT_EQ(effected->geometry().uv0(), plain->geometry().uv0()) << c.what;
    plain->node()->SetActive(false);
    effected->node()->SetActive(false);
  }
}

// The polygon is a fan over the children's local positions; fewer than three draw nothing.
// Clicks count only inside the collider, and never without one or while not a target.
TEST_F(MeshShapesTest, ThePolygonFollowsItsChildrenAndItsColliderFiltersClicks) {
  engine::RectTransform* rect = MakeRect(canvas->node(), "Polygon", {0, 0}, {100, 100});
  auto* polygon = rect->node()->AddComponent<UIPolygonMesh>();
  polygon->SetColor(engine::Color(1, 0, 0, 0.5f));
  const Vector3 corners[] = {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}};
  for (int i = 0; i < 2; ++i) engine::Scenode::Create("c", rect->node())->SetLocalPosition(corners[i]);
  Step();
  EXPECT_EQ(polygon->geometry().currentVertCount(), 0) << "two children draw nothing";

  for (int i = 2; i < 4; ++i) engine::Scenode::Create("c", rect->node())->SetLocalPosition(corners[i]);
  polygon->SetVerticesDirty();
  Step();
  const VertexHelper& vh = polygon->geometry();
  ASSERT_EQ(vh.currentVertCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(vh.positions()[static_cast<std::size_t>(i)].ExactlyEquals(corners[i]));
  EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(vh.colors()[0], engine::Color32(255, 0, 0, 128));

  const Vector3 at = rect->node()->position();
  const Vector2 inside(at.x + 10, at.y + 10);
  const Vector2 outside(at.x + 45, at.y + 10);
  EXPECT_FALSE(polygon->IsRaycastLocationValid(inside)) << "no collider";
  auto* collider = rect->node()->AddComponent<engine::PolygonCollider2D>();
  collider->SetPoints({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  polygon->SetPolygon2D(collider);
  EXPECT_TRUE(polygon->IsRaycastLocationValid(inside));
  EXPECT_FALSE(polygon->IsRaycastLocationValid(outside));
  polygon->SetRaycastTarget(false);
  EXPECT_FALSE(polygon->IsRaycastLocationValid(inside));
}

// One object of the list shows; asking for the shown index again does nothing (even when
// someone else changed the objects), after HideAll the same index shows again.
TEST_F(MeshShapesTest, TheGroupShowsOneObjectAndIgnoresTheIndexAlreadyShown) {
  engine::Ref<engine::Scenode> holder = engine::Scenode::Create("Tabs");
  auto* group = holder->AddComponent<ScenodeGroup>();
  std::vector<engine::Ref<engine::Scenode>> tabs;
  for (const char* name : {"a", "b", "c"}) tabs.push_back(engine::Scenode::Create(name, holder.Get()));
  group->SetObjects(tabs);
  auto shown = [&] {
    std::vector<bool> active;
    for (const auto& tab : tabs) active.push_back(tab->activeSelf());
    return active;
  };

  group->SetObjectActive(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(group->lastIndex(), 1);
  tabs[0]->SetActive(true);
  group->SetObjectActive(1);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false})) << "the shown index is ignored";
  for (int bad : {-1, 3}) {
    group->SetObjectActive(bad);
    EXPECT_EQ(group->lastIndex(), 1) << bad;
  }

  group->HideAll();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(group->lastIndex(), -1);
  group->SetObjectActive(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));

  engine::Object::DestroyImmediate(tabs[2].Get());
  group->SetObjectActive(0);
  EXPECT_TRUE(tabs[0]->activeSelf()) << "a destroyed entry is skipped";
  EXPECT_FALSE(tabs[1]->activeSelf());
}

// The sprite's own mesh fitted to the image: a full-rect sprite fills the rectangle exactly,
// placed by its pivot at the rectangle's pivot; preserve-aspect takes the smaller factor; with
// modify the factor is the pixel ratio x size x size; the colour (alpha too) follows the image.
TEST_F(MeshShapesTest, ThePackedSpriteMeshIsRefittedToTheImage) {
  struct Case {
    const char* what;
    Vector2 rect;
    Vector2 pivot;
    bool preserveAspect, modify;
    float size;
    float minX, maxX, minY, maxY;
  };
  const Case cases[] = {
      {"fills", {200, 100}, {0.5f, 0.5f}, false, false, 1, -100, 100, -50, 50},
      {"pivot at the corner", {200, 100}, {0, 0}, false, false, 1, 0, 200, 0, 100},
      {"stretched", {300, 100}, {0.5f, 0.5f}, false, false, 1, -150, 150, -50, 50},
      {"keeps aspect", {300, 100}, {0.5f, 0.5f}, true, false, 1, -100, 100, -50, 50},
      {"fitted then sized", {200, 100}, {0.5f, 0.5f}, false, false, 2, -200, 200, -100, 100},
      {"fixed factor twice", {200, 100}, {0.5f, 0.5f}, false, true, 2, -128, 128, -64, 64},
  };
  for (const Case& c : cases) {
    Image* image = MakeImage(canvas->node(), "Packed", {0, 0}, c.rect);
    image->SetSprite(engine::Sprite::Create(atlas, engine::Rect(0, 0, 64, 32), c.pivot, 100,
                                            engine::SpriteMeshType::FullRect));
    image->SetPreserveAspect(c.preserveAspect);
    image->SetColor(engine::Color(0, 1, 0, 0.5f));
    auto* refit = image->node()->AddComponent<KR::TPSpriteModify>();
    refit->modify = c.modify;
    refit->SetSize(c.size);
    image->SetVerticesDirty();
    Step();
    const VertexHelper& vh = image->geometry();
    ASSERT_EQ(vh.currentVertCount(), 4) << c.what;
    EXPECT_NEAR(Min(vh, false, 0), c.minX, 1e-3f) << c.what;
    EXPECT_NEAR(Max(vh, false, 0), c.maxX, 1e-3f) << c.what;
    EXPECT_NEAR(Min(vh, false, 1), c.minY, 1e-3f) << c.what;
    EXPECT_NEAR(Max(vh, false, 1), c.maxY, 1e-3f) << c.what;
    EXPECT_EQ(vh.colors()[0], engine::Color32(0, 255, 0, 128)) << c.what;
    EXPECT_EQ(vh.currentIndexCount(), 6) << c.what;
    EXPECT_FLOAT_EQ(Max(vh, true, 0), 0.64f) << c.what;
    image->node()->SetActive(false);
  }
}

// A tight outline keeps its own vertices and triangles; without a sprite nothing is drawn;
// without an image the effect says what it misses.
TEST_F(MeshShapesTest, ThePackedSpriteKeepsItsOutlineAndNeedsItsImage) {
  Image* image = MakeImage(canvas->node(), "Packed", {0, 0}, {100, 100});
  engine::Ref<engine::Sprite> sprite = engine::Sprite::Create(atlas, engine::Rect(0, 0, 50, 50), Vector2(0.5f, 0.5f));
  ASSERT_TRUE(sprite->OverrideGeometry({{0, 0}, {50, 0}, {25, 50}}, {0, 2, 1}));
  image->SetSprite(sprite);
  image->node()->AddComponent<KR::TPSpriteModify>();
  image->SetVerticesDirty();
  Step();
  EXPECT_EQ(image->geometry().currentVertCount(), 3);
  EXPECT_EQ(image->geometry().indices(), (std::vector<int>{0, 2, 1}));
  EXPECT_NEAR(Max(image->geometry(), false, 1) - Min(image->geometry(), false, 1), 100, 1e-3f);

  image->SetSprite({});
  Step();
  EXPECT_EQ(image->geometry().currentVertCount(), 0);

  engine::Scenode::Create("Bare", canvas->node())->AddComponent<KR::TPSpriteModify>();
  EXPECT_EQ(logs->Count("TPSpriteModify required component <Image>, but got null"), 1);
}

// The scale rate is the larger axis ratio; an axis without extent counts 0.
TEST_F(MeshShapesTest, TheMeshScaleRateTakesTheLargerAxisAndSkipsFlatOnes) {
  struct Case {
    std::vector<Vector2> vertices;
    Vector2 origin;
    float rate;
  };
  const Case cases[] = {
      {{{-0.32f, -0.16f}, {0.32f, 0.16f}}, {64, 32}, 100},
      {{{0, 0}, {2, 0}, {1, 4}}, {10, 10}, 5},
      {{{0, 1}, {4, 1}}, {8, 8}, 2},  // flat in y
      {{{1, 1}, {1, 1}}, {8, 8}, 0},
      {{}, {8, 8}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(KR::TPSpriteModify::GetMeshScaleRate(c.vertices, c.origin), c.rate) << c.rate;
  }
}

// The sliced fill marks its image for a rebuild when switched; the packed refit does not on
// enabling (its image rebuilds when it next changes).
TEST_F(MeshShapesTest, SwitchingTheEffectsMarksTheImageOrNot) {
  Image* image = MakeFilledBar({200, 40}, Image::FillMethod::Horizontal, 0, 0.5f);
  Step();
  ASSERT_FALSE(image->verticesDirty());
  auto* refit = image->node()->AddComponent<KR::TPSpriteModify>();
  EXPECT_FALSE(image->verticesDirty());
  refit->SetEnabled(false);
  Step();
  image->GetComponent<ImageFilledWithSliced>()->SetEnabled(false);
  EXPECT_TRUE(image->verticesDirty());
  Step();
  EXPECT_EQ(image->geometry().currentVertCount(), 4) << "the plain horizontal fill";
}

}  // namespace
}  // namespace vg::ui
