/*
 * Checks the band mesh that LineMeshModifier builds from a list of points. The modifier sits on
 * the node of an image, and each test sets its points, with the path and width where they matter,
 * then calls Build, which runs ModifyMesh directly on a vertex helper. Results are read from that
 * helper or from the joint normals the modifier caches.
 */
#include "widgets/images/LineMeshModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/VertexHelper.h"

namespace vg::test {
namespace {

using engine::Vector3;
using widgets::LineMeshModifier;

class LineMeshModifierTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Canvas* canvas = MakeCanvas("Canvas");
    image = MakeImage(canvas->node(), "Line", {0, 0}, {100, 100});
    line = image->node()->AddComponent<LineMeshModifier>();
  }

  // The helper starts with one stray vertex, so a build that appended to it, or left early without
  // clearing it, shows up in the vertex count.
  engine::VertexHelper Build() {
    engine::VertexHelper vh;
    vh.AddVert(Vector3(5, 5, 0), engine::Color32{0, 0, 0, 255}, engine::Vector4(0, 0, 0, 0));  // replaced
    line->ModifyMesh(vh);
    return vh;
  }

  static void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
  }

  engine::Image* image = nullptr;
  LineMeshModifier* line = nullptr;
};

TEST_F(LineMeshModifierTest, JointOffsetsPointIntoTheTurnAreZeroStraightOnAndTheLeftNormalAtOpenEnds) {
  struct Case {
    const char* what;
    std::vector<Vector3> points;
    bool closed;
    std::vector<Vector3> normals;
  };
  // At a corner the offset is longer than a unit vector. For the first point of the first square
  // the left normals of its two sides, (1, 0) and (0, 1), add up to (1, 1), which keeps both sides
  // at full width.
  const Case cases[] = {
      {"closed square, counter-clockwise: mitres inwards",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
       true,
       {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}},
      {"closed square, clockwise: still inwards",
       {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}},
       true,
       {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}}},
      {"open straight line: left normals at the ends, zero in the middle",
       {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
       false,
       {{0, 1, 0}, {0, 0, 0}, {0, 1, 0}}},
      {"two points, closed or not: the left normal", {{0, 0, 0}, {0, 4, 0}}, true, {{-1, 0, 0}, {-1, 0, 0}}},
  };
  for (const Case& row : cases) {
    line->SetClosePath(row.closed);
    line->SetPositions(row.points);
    Build();
    ASSERT_EQ(line->CachedNormals().size(), row.normals.size()) << row.what;
    for (std::size_t i = 0; i < row.normals.size(); ++i) {
      ExpectNear(line->CachedNormals()[i], row.normals[i], std::string(row.what) + " point " + std::to_string(i));
    }
  }
}

TEST_F(LineMeshModifierTest, AClosedOutlineIsABandWithTheFirstPairRepeatedAndTheGraphicsColour) {
  image->SetColor(engine::Color(1, 0.5f, 0, 1));
  line->SetWidth(2);
  line->SetPositions({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const engine::VertexHelper vh = Build();
  // Four pairs and the repeated first one give 10 vertices, and four sides of two triangles give
  // 24 indices. The path is not set here, so the modifier must start out closed.
  ASSERT_EQ(vh.currentVertCount(), 10);
  EXPECT_EQ(vh.currentIndexCount(), 24);
  // The joint offset (1, 1) is scaled by half the width, added for the inner vertex and subtracted
  // for the outer one: 1 at width 2, and 2 at width 4 below.
  ExpectNear(vh.positions()[0], {-1, -1, 0}, "outer corner");
  ExpectNear(vh.positions()[1], {1, 1, 0}, "inner corner");
  ExpectNear(vh.positions()[8], {-1, -1, 0}, "closing pair");
  EXPECT_FLOAT_EQ(vh.uv0()[2].x, 0.25f);
  EXPECT_FLOAT_EQ(vh.uv0()[3].y, 1.0f);
  EXPECT_FLOAT_EQ(vh.uv0()[8].x, 1.0f);
  EXPECT_EQ(vh.colors()[0], engine::Color32::FromColor(engine::Color(1, 0.5f, 0, 1)));
  const std::vector<int> firstQuad = {0, 1, 2, 2, 1, 3};
  EXPECT_EQ(std::vector<int>(vh.indices().begin(), vh.indices().begin() + 6), firstQuad);

  // A new width moves the vertices along the joints found before.
  line->SetWidth(4);
  ExpectNear(Build().positions()[1], {2, 2, 0}, "wider band");
}

TEST_F(LineMeshModifierTest, FewerThanTwoPointsDrawNothingAndTooManyAreRefused) {
  line->SetPositions({{1, 1, 0}});
  EXPECT_FALSE(line->IsValid());
  EXPECT_EQ(Build().currentVertCount(), 0);
  // A refused list leaves the single point set before in place.
  line->SetPositions(std::vector<Vector3>(LineMeshModifier::kMaxPoints + 1));
  EXPECT_EQ(line->Positions().size(), 1u);
  EXPECT_EQ(logs->Count("points is more than one mesh holds"), 1);
}

}  // namespace
}  // namespace vg::test
