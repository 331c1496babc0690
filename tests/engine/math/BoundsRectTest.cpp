/*
 * Checks boxes, rays and rectangles as plain values, with no runtime or fixture behind them. The
 * boxes are mostly tried against one shared unit cube, which spans -0.5 to 0.5 on each axis and is
 * never changed; the test that grows a box works on a copy. The two shapes treat their borders
 * differently: a box counts its faces as inside and as touching, while a rectangle leaves out its
 * far edges and needs real shared area to overlap. Most tables list a border value next to one
 * just beyond it.
 */
#include <gtest/gtest.h>

#include "MathTestHelpers.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace vg::engine {
namespace {

using testing::Near;

// A unit cube at the origin.
const Bounds kUnitCube(Vector3::zero, Vector3::one);

TEST(BoundsTest, ConstructorTakesTheSize) {
  // The second argument is the full size, stored as half: (2, 4, 6) becomes extents (1, 2, 3), so
  // the box runs from the centre minus these, (0, 0, 0), to the centre plus them, (2, 4, 6).
  const Bounds b({1, 2, 3}, {2, 4, 6});
  EXPECT_TRUE(b.extents == Vector3(1, 2, 3));
  EXPECT_TRUE(b.min() == Vector3(0, 0, 0));
  EXPECT_TRUE(b.max() == Vector3(2, 4, 6));
  EXPECT_TRUE(b.size() == Vector3(2, 4, 6));
}

TEST(BoundsTest, ContainsAndIntersectsCountTheFaces) {
  struct Case { Vector3 point; bool inside; };
  const Case cases[] = {
      {{0, 0, 0}, true},        {{0.5f, 0.5f, 0.5f}, true}, {{-0.5f, 0, 0}, true},
      {{0.51f, 0, 0}, false},   {{0, -0.6f, 0}, false},     {{0, 0, 2}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(kUnitCube.Contains(c.point), c.inside) << c.point.ToString();

  EXPECT_TRUE(kUnitCube.Intersects(Bounds({1, 0, 0}, Vector3::one)));   // faces touch
  EXPECT_TRUE(kUnitCube.Intersects(Bounds({0, 0, 0}, Vector3::one * 0.1f)));  // inside
  // This box starts at x = 1.1 - 0.5 = 0.6, past the cube's face at 0.5. The next one overlaps in
  // X and Y but starts at z = 4.5; a gap on a single axis is enough to separate two boxes.
  EXPECT_FALSE(kUnitCube.Intersects(Bounds({1.1f, 0, 0}, Vector3::one)));
  EXPECT_FALSE(kUnitCube.Intersects(Bounds({0.5f, 0.5f, 5}, Vector3::one)));
}

TEST(BoundsTest, EncapsulateGrowsJustEnough) {
  Bounds b = kUnitCube;
  b.Encapsulate(Vector3(2, 0, 0));
  EXPECT_TRUE(b.min() == Vector3(-0.5f, -0.5f, -0.5f));
  EXPECT_TRUE(b.max() == Vector3(2, 0.5f, 0.5f));
  b.Encapsulate(Vector3::zero);  // already inside: no change
  EXPECT_TRUE(b.max() == Vector3(2, 0.5f, 0.5f));
  // The added box spans y from -4 to -2, so the result runs from -4 to 0.5 and its centre moves to
  // -1.75. In X it still spans -0.5 to 2, which puts the centre at 0.75.
  b.Encapsulate(Bounds({0, -3, 0}, {1, 2, 1}));
  EXPECT_TRUE(b.min() == Vector3(-0.5f, -4, -0.5f));
  EXPECT_TRUE(b.center == Vector3(0.75f, -1.75f, 0));
}

TEST(BoundsTest, IntersectRayReportsTheEntryDistance) {
  struct Case { Vector3 origin; Vector3 direction; bool hits; float distance; };
  // From z = -5 the near face at -0.5 is 4.5 away. On the diagonal each axis covers 4.5, so the
  // distance is 4.5 times the square root of 3. The ray that passes above has climbed to y = 0.9
  // when it reaches the near face.
  const Case cases[] = {
      {{0, 0, -5}, {0, 0, 1}, true, 4.5f},
      {{0, 0, -5}, {0, 0, 10}, true, 4.5f},       // direction length does not matter
      {{0, 0, -5}, {0, 0, -1}, false, 0},         // pointing away
      {{0, 2, -5}, {0, 0, 1}, false, 0},          // parallel, outside the Y band
      {{0.2f, 0.2f, -5}, {0, 0, 1}, true, 4.5f},  // parallel to X and Y, inside both bands
      {{-5, -5, -5}, {1, 1, 1}, true, 4.5f * 1.7320508f},
      {{0, 0, 0}, {1, 0, 0}, true, -0.5f},        // from inside: the entry lies behind
      {{0.1f, 0, 0}, {0, 0, 0}, true, 0.0f},      // no direction, but inside
      {{3, 0, 0}, {0, 0, 0}, false, 0},
      {{0, 0, -5}, {0, 0.2f, 1}, false, 0},       // passes above
      {{0.5f, 0, -5}, {0, 0, 1}, true, 4.5f},     // grazes a face
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so a hit that failed to write the distance would show.
    // After a miss the value is not checked.
    float distance = 123.0f;
    const Ray ray(c.origin, c.direction);
    EXPECT_EQ(kUnitCube.IntersectRay(ray, distance), c.hits)
        << c.origin.ToString() << c.direction.ToString();
    EXPECT_EQ(kUnitCube.IntersectRay(ray), c.hits);
    if (c.hits) {
      EXPECT_NEAR(distance, c.distance, 1e-4f) << c.origin.ToString();
    }
  }
}

TEST(BoundsTest, RayDirectionIsNormalised) {
  const Ray ray({1, 2, 3}, {0, 0, 10});
  EXPECT_TRUE(Near(ray.direction(), Vector3::forward));
  // Distance is measured along the unit direction: z goes from 3 to 5, where the direction as
  // given would lead to 23.
  EXPECT_TRUE(Near(ray.GetPoint(2), Vector3(1, 2, 5)));
  EXPECT_EQ(ray.ToString(), "Origin: (1.00, 2.00, 3.00), Dir: (0.00, 0.00, 1.00)");
  EXPECT_EQ(kUnitCube.ToString(), "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)");
}

TEST(RectTest, ContainsIsHalfOpen) {
  const Rect r(0, 0, 10, 5);
  struct Case { Vector2 point; bool inside; };
  const Case cases[] = {
      {{0, 0}, true},     {{9.99f, 4.99f}, true}, {{10, 2}, false},
      {{2, 5}, false},    {{-0.01f, 2}, false},   {{5, 2.5f}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();
  EXPECT_TRUE(r.Contains(Vector3(1, 1, 99)));  // z ignored
}

TEST(RectTest, NegativeSizesNeedAllowInverse) {
  // Taken as they stand, the edges would ask for x from 10 up and below 0 at once, which no point
  // meets. The flag accepts the reversed span, and for Overlaps it works whichever of the two
  // rectangles is the inverted one.
  const Rect inverted(10, 5, -10, -5);  // spans (0, 0) .. (10, 5) backwards
  EXPECT_FALSE(inverted.Contains(Vector2(5, 2)));
  EXPECT_TRUE(inverted.Contains(Vector3(5, 2, 0), true));
  EXPECT_FALSE(inverted.Overlaps(Rect(4, 1, 2, 2)));
  EXPECT_TRUE(inverted.Overlaps(Rect(4, 1, 2, 2), true));
  EXPECT_TRUE(Rect(4, 1, 2, 2).Overlaps(inverted, true));
}

TEST(RectTest, OverlapsNeedsSharedArea) {
  const Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // edges touch only
  EXPECT_FALSE(r.Overlaps(Rect(0, -5, 10, 5)));
  EXPECT_TRUE(r.Overlaps(Rect(2, 1, 1, 1)));    // inside
}

TEST(RectTest, MinMaxRectAndDerivedPoints) {
  // Takes two corners, not a corner and a size: the width is 4 - (-2) = 6 and the height 5 - 1 =
  // 4.
  const Rect r = Rect::MinMaxRect(-2, 1, 4, 5);
  EXPECT_TRUE(r == Rect(-2, 1, 6, 4));
  EXPECT_TRUE(r.center() == Vector2(1, 3));
  EXPECT_TRUE(r.max() == Vector2(4, 5));
  EXPECT_EQ(r.ToString(), "(x:-2.00, y:1.00, width:6.00, height:4.00)");
}

}  // namespace
}  // namespace vg::engine
