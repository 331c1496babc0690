// The depth tile's square and the home water centre's arbitration by priority.

#include <gtest/gtest.h>

#include "island/ocean/DepthGenerator.h"
#include "island/ocean/HomeWaterCenterPosition.h"
#include "island/ocean/OceanFixture.h"

namespace vg::island {
namespace {

using engine::Vector3;

// Runs the depth tile and home water centre components through whole frames and reads back the
// global shader values they publish. Centres are built by one helper, and a publication count
// taken from the shader state's history tells a value written again from one left alone. Priority,
// current ID and shader globals are shared state, so the centre tests step a frame before reading
// what was published.
class DepthAndCentreTest : public test::OceanFixture {
 protected:
  static HomeWaterCenterPosition* MakeCentre(Vector3 at, int priority, float distanceScale) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Centre");
    node->SetPosition(at);
    auto* centre = node->AddComponent<HomeWaterCenterPosition>();
    centre->priority = priority;
    centre->distanceScale = distanceScale;
    return centre;
  }
  static std::size_t Published(const char* name) {
    return engine::GlobalShaderState::Current().HistoryOf(name).size();
  }
};

TEST_F(DepthAndCentreTest, TheDepthTileSquareIsCentredOnTheNodeAndAMissingTileWarns) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Depth");
  node->SetPosition(Vector3(100, 0, 40));
  node->AddComponent<DepthGenerator>();
  // x and y hold the square's lower corner, the node's x and z minus half of the 250 side: 100 -
  // 125 = -25 and 40 - 125 = -85.
  EXPECT_TRUE(Global("_WaterDepthParams").ExactlyEquals(engine::Vector4(-25, -85, 250, 250)));
  EXPECT_TRUE(GlobalIsSet("_WaterDepthTile"));
  EXPECT_TRUE(logs->Contains("DepthGenerator on scenode Depth is missing tile texture"));
}

TEST_F(DepthAndCentreTest, TheHigherPriorityPublishesUntilDisabledThenTheOtherTakesOver) {
  HomeWaterCenterPosition* five = MakeCentre(Vector3(10, 1, 20), 5, 1.0f);
  HomeWaterCenterPosition* three = MakeCentre(Vector3(-30, 2, -40), 3, 4.0f);
  Step();
  EXPECT_EQ(HomeWaterCenterPosition::CurrentID(), five->id());
  EXPECT_TRUE(Global("_g_HomeWaterCenterPosition").ExactlyEquals(engine::Vector4(10, 1, 20, 0)));
  EXPECT_EQ(Global("_g_DistanceScale").x, 1.0f);
  Step();
  EXPECT_EQ(Published("_g_HomeWaterCenterPosition"), 1u) << "nothing moved: nothing republished";

  five->SetEnabled(false);
  // Disabling drops the priority at once, without a frame; the remaining centre, at 3, then claims
  // the place in the next step.
  EXPECT_EQ(HomeWaterCenterPosition::CurrentPriority(), 0);
  Step();
  EXPECT_EQ(HomeWaterCenterPosition::CurrentID(), three->id());
  EXPECT_TRUE(Global("_g_HomeWaterCenterPosition").ExactlyEquals(engine::Vector4(-30, 2, -40, 0)));
  EXPECT_EQ(Global("_g_DistanceScale").x, 4.0f);
}

TEST_F(DepthAndCentreTest, OnlyAHorizontalMoveOfAtLeastTheStepRepublishes) {
  HomeWaterCenterPosition* centre = MakeCentre(Vector3(0, 0, 0), 1, -2.01f);
  Step();
  EXPECT_EQ(Published("_g_HomeWaterCenterPosition"), 0u) << "the start matches the initial (0, 0, 0)";
  EXPECT_EQ(Published("_g_DistanceScale"), 0u) << "within 0.05 of the initial -2";
  centre->node()->SetPosition(Vector3(0.04f, 3, 0));
  Step();
  EXPECT_EQ(Published("_g_HomeWaterCenterPosition"), 0u) << "height and a small step alone";
  // The step is measured from the last published x, 0, not from the skipped 0.04, which lies only
  // 0.02 away. The height of 3 ignored before goes out with this move.
  centre->node()->SetPosition(Vector3(0.06f, 3, 0));
  Step();
  EXPECT_TRUE(Global("_g_HomeWaterCenterPosition").ExactlyEquals(engine::Vector4(0.06f, 3, 0, 0)));
}

}  // namespace
}  // namespace vg::island
