// The route-line registry: creation and its refusals, texture scrolling, deletion and release,
// and the hit test over every segment.
#include "worldmap/lines/MapLineManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/lines/InstancingLineManager.h"

namespace vg::test {
namespace {

using engine::Vector3;
using worldmap::MapLineManager;
using worldrender::InstancingLineManager;

class MapLineManagerTest : public EngineTest {
 protected:
  // Every material comes from the same shader, but each is a separate instance, so comparing
  // pointers tells which index a line was given.
  std::vector<engine::Ref<engine::Material>> Materials(int count) {
    std::vector<engine::Ref<engine::Material>> materials;
    for (int i = 0; i < count; ++i) materials.push_back(engine::Material::Create(engine::Shader::Find("Unlit/Texture")));
    return materials;
  }
};

TEST_F(MapLineManagerTest, CreationKeepsAnExistingLineAndClampsTheMaterialButNotThePriority) {
  auto materials = Materials(3);
  MapLineManager lines(materials);
  // The last argument picks the material: 5 is past the end of a list of three, so it is clamped
  // to index 2, and the -1 used further down is clamped to index 0.
  auto first = lines.CreateLine(1, 0.5f, {1, 2}, 1.0f, 0.5f, 5);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Material.Get(), materials[2].Get());
  EXPECT_FLOAT_EQ(first->LineWidth(), 0.5f);
  // The same uid again: the same line, nothing changed.
  EXPECT_EQ(lines.CreateLine(1, 3.0f, {9, 9}, 7.0f, 0.1f, 0), first);
  EXPECT_FLOAT_EQ(first->LineWidth(), 0.5f);
  EXPECT_EQ(first->Material.Get(), materials[2].Get());
  auto low = lines.CreateLine(2, 0.5f, {1, 1}, 1.0f, 0.5f, -1);
  EXPECT_EQ(low->Material.Get(), materials[0].Get());
  // Three calls were made but only two uids were used, so the repeated uid 1 must not have
  // registered a second line.
  EXPECT_EQ(InstancingLineManager::Instance()->RegisteredLineCount(), 2);

  // With no materials there is no index to clamp to, so creation is refused with null and must
  // leave no speed entry behind for the uid.
  MapLineManager none({});
  EXPECT_EQ(none.CreateLine(3, 0.5f, {1, 1}, 1.0f, 0.5f), nullptr);
  EXPECT_FALSE(none.HasSpeed(3));
  EXPECT_EQ(none.GetMaterial(0), nullptr);
}

// One scroll step: the start offset in y, the line's speed, the frame time, the uvW given at
// creation and the y offset expected after one update.
struct ScrollCase {
  float offset, speed, dt, uvW, expected;
};

class MapLineScrollTest : public MapLineManagerTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(MapLineScrollTest, TheOffsetRunsDownAndWrapsToTheLoopLength) {
  const ScrollCase c = GetParam();
  MapLineManager lines(Materials(1));
  auto line = lines.CreateLine(1, 0.5f, {1, 1}, c.speed, c.uvW);
  // The x part is set to a non-zero value so that the check below can tell that scrolling changes
  // y alone.
  line->SetUVOffset({0.25f, c.offset});
  Step(c.dt);
  lines.Update();
  EXPECT_FLOAT_EQ(line->UVOffset().y, c.expected);
  EXPECT_FLOAT_EQ(line->UVOffset().x, 0.25f);
}

// The step is offset - speed × dt. In the first case 0.1 - 0.2 falls below zero and the offset
// restarts at the full loop length, 2.0 for a uvW of 0.5, without carrying the remainder over
// (that would give 1.9). The others give 0.5 - 0.2 = 0.3 and 0.5 + 0.2 = 0.7, and a uvW of 0
// leaves 0.1 unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, MapLineScrollTest,
                         ::testing::Values(ScrollCase{0.1f, 1.0f, 0.2f, 0.5f, 2.0f},   // wraps, not -0.1
                                           ScrollCase{0.5f, 1.0f, 0.2f, 0.5f, 0.3f},   // runs down
                                           ScrollCase{0.5f, -1.0f, 0.2f, 0.5f, 0.7f},  // grows, never wraps
                                           ScrollCase{0.1f, 1.0f, 0.2f, 0.0f, 0.1f})); // no loop length

TEST_F(MapLineManagerTest, AZeroOrNonFiniteUvWWarnsOnceAndNeverScrolls) {
  MapLineManager lines(Materials(1));
  for (float uvW : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    LogCapture log;
    auto line = lines.CreateLine(lines.LineCount() + 10, 0.5f, {1, 1}, 1.0f, uvW);
    ASSERT_TRUE(line);
    EXPECT_EQ(log.Count("uvW"), 1);
    // The count has grown by one since the uid was chosen, so + 9 here names the same line as + 10
    // did: 10, then 11, then 12.
    EXPECT_FALSE(lines.HasLoopLength(lines.LineCount() + 9));
  }
}

TEST_F(MapLineManagerTest, DeletionForgetsTheUidAndPoolsOnlyAnUnheldLine) {
  MapLineManager lines(Materials(1));
  InstancingLineManager* manager = InstancingLineManager::Instance();
  lines.CreateLine(1, 0.5f, {1, 1}, 1.0f, 0.5f);
  auto held = lines.CreateLine(2, 0.5f, {1, 1}, 1.0f, 0.5f);
  // The pool belongs to the shared manager, so later counts are compared with this starting value.
  const int pooled = manager->PoolingLineCount();
  lines.DeleteLine(1);
  EXPECT_EQ(manager->PoolingLineCount(), pooled + 1);
  lines.DeleteLine(2);
  EXPECT_EQ(manager->PoolingLineCount(), pooled + 1) << "a line a holder keeps is never handed out again";
  EXPECT_EQ(manager->RegisteredLineCount(), 0);
  EXPECT_FALSE(lines.HasSpeed(2));
  lines.UpdateLineSpeed(2, 5.0f);
  EXPECT_FALSE(lines.HasSpeed(2)) << "a deleted uid does not get its speed back";
  lines.DeleteLine(99);  // unknown: nothing

  // Release unregisters and drops every line without pooling it.
  std::weak_ptr<worldrender::InstancingLine> dropped = lines.CreateLine(3, 0.5f, {1, 1}, 1.0f, 0.5f);
  auto kept = lines.CreateLine(4, 0.5f, {1, 1}, 1.0f, 0.5f);
  lines.Release();
  EXPECT_EQ(lines.LineCount(), 0);
  EXPECT_EQ(manager->RegisteredLineCount(), 0);
  EXPECT_TRUE(dropped.expired());
  EXPECT_TRUE(kept);
  EXPECT_EQ(manager->PoolingLineCount(), pooled) << "line 3 took the pooled line; Release pools nothing";
}

TEST_F(MapLineManagerTest, TheHitTestVisitsEverySegmentWithinTheClickBand) {
  MapLineManager lines(Materials(1));
  auto route = lines.CreateLine(5, 0.5f, {1, 1}, 1.0f, 0.5f);
  // Three segments with two right-angle turns; each of the three expected hits below lies beside a
  // different one.
  const std::vector<Vector3> points{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}};
  route->SetPositions(points);
  // A single point forms no segment, so a click exactly on it at (50, 50) must still miss.
  lines.CreateLine(6, 0.5f, {1, 1}, 1.0f, 0.5f)->SetPositions(std::vector<Vector3>{{50, 0, 50}});
  struct Case {
    Vector3 point;
    std::int64_t uid;
  };
  // Band 0.5 × 3 = 1.5 wide: 0.75 to each side.
  for (const Case& c : {Case{{5, 0, 0.7f}, 5}, Case{{10.7f, 0, 5}, 5}, Case{{15, 3, 10.7f}, 5},
                        Case{{15, 0, 10.8f}, -1}, Case{{50, 0, 50}, -1}, Case{{25, 0, 10}, -1}}) {
    // Starts at a value no case expects, so a miss must actively write -1 to pass.
    std::int64_t uid = 123;
    // Height is ignored, as the hit at y = 3 shows, and the band does not run on past the route's
    // end at x = 20.
    EXPECT_EQ(lines.TryHitLine(c.point, uid), c.uid != -1) << c.point.x << " " << c.point.z;
    EXPECT_EQ(uid, c.uid);
  }
  // The band is now 0.5 × 5 = 2.5 wide, 1.25 to each side, so a click 1.2 away from the last
  // segment hits; at the earlier 0.75 it would miss.
  lines.SetLineClickMultiple(5.0f);
  std::int64_t uid = 0;
  EXPECT_TRUE(lines.TryHitLine({15, 0, 11.2f}, uid));
}

}  // namespace
}  // namespace vg::test
