// Chunk streaming over the 2 x 2 island layout: a camera flown across all four areas in each
// mode against a brute-force visibility computed here frame by frame, the centre-grid cases at
// the gap, the movement threshold, and the order of the chunk calls within one update.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/render/GeometryUtility.h"
#include "island/aoi/IslandAOIController.h"
#include "island/IslandFixture.h"

namespace vg::island {
namespace {

using engine::Vector3;
using Mode = IslandAOIController::AOIMode;

struct ChunkCall {
  bool enter;
  int areaId;
  int chunkIdx;
};

class IslandAOIControllerTest : public test::IslandFixture {
 protected:
  IslandAOIController* MakeController(Mode mode) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Areas");
    IslandAOIController* aoi = node->AddComponent<IslandAOIController>();
    aoi->m_Mode = mode;
    aoi->OnChunkEnter = [this](int area, int chunk) { calls.push_back({true, area, chunk}); };
    aoi->OnChunkExit = [this](int area, int chunk) { calls.push_back({false, area, chunk}); };
    return aoi;
  }

  // The lowest x and z corner of a chunk, by key.
  static Vector3 ChunkCorner(int key) {
    const int area = key / 100 - 1;
    const int chunk = key % 100;
    return {static_cast<float>(area % 2) * 100.0f + static_cast<float>(chunk % 6) * 10.0f, 0.0f,
            static_cast<float>(area / 2) * 100.0f + static_cast<float>(chunk / 6) * 10.0f};
  }
  static std::vector<int> AllKeys() {
    std::vector<int> keys;
    for (int area = 1; area <= 4; ++area) {
      for (int chunk = 0; chunk < 36; ++chunk) keys.push_back(area * 100 + chunk);
    }
    return keys;
  }
  bool GroundHit(Vector3 viewport, Vector3& hit) const {
    const engine::Ray ray = camera->ViewportPointToRay(viewport);
    float enter = 0.0f;
    if (!engine::Plane(Vector3::up, Vector3::zero).Raycast(ray, enter)) return false;
    hit = ray.GetPoint(enter);
    return true;
  }

  // What the camera sees in each mode, chunk by chunk, without the controller's shortcuts
  // (area pre-tests, row and column ranges).
  IslandChunkSet BruteForce(Mode mode) const {
    IslandChunkSet visible;
    if (mode == Mode::FrustumBounds) {
      const auto planes = engine::GeometryUtility::CalculateFrustumPlanes(*camera);
      for (int key : AllKeys()) {
        const Vector3 corner = ChunkCorner(key);
        if (engine::GeometryUtility::TestPlanesAABB(planes, engine::Bounds(corner + Vector3(5, 0, 5), {10, 0.01f, 10}))) {
          visible.Add(key);
        }
      }
    } else if (mode == Mode::CenterGrid) {
      Vector3 centre;
      if (!GroundHit({0.5f, 0.5f, 0}, centre)) return visible;
      for (int key : AllKeys()) {
        const Vector3 corner = ChunkCorner(key);
        for (int dz = -1; dz <= 1; ++dz) {
          for (int dx = -1; dx <= 1; ++dx) {
            const float x = centre.x + 10.0f * static_cast<float>(dx);
            const float z = centre.z + 10.0f * static_cast<float>(dz);
            if (x >= corner.x && x < corner.x + 10 && z >= corner.z && z < corner.z + 10) visible.Add(key);
          }
        }
      }
    } else {
      float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
      bool any = false;
      for (Vector3 viewport : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)}) {
        Vector3 hit;
        if (!GroundHit(viewport, hit)) continue;
        any = true;
        minX = std::min(minX, hit.x - 2);
        maxX = std::max(maxX, hit.x + 2);
        minZ = std::min(minZ, hit.z - 2);
        maxZ = std::max(maxZ, hit.z + 2);
      }
      if (!any) return visible;
      for (int key : AllKeys()) {
        const Vector3 corner = ChunkCorner(key);
        if (corner.x <= maxX && corner.x + 10 >= minX && corner.z <= maxZ && corner.z + 10 >= minZ) visible.Add(key);
      }
    }
    return visible;
  }

  static std::string Describe(const IslandChunkSet& set) {
    std::string text;
    set.ForEach([&](int key) { text += std::to_string(key) + " "; });
    return text;
  }

  std::vector<ChunkCall> calls;
};

class IslandAOIFlightTest : public IslandAOIControllerTest, public ::testing::WithParamInterface<Mode> {};

// The camera flies a diagonal over all four areas and the gaps between them, turning as it goes
// and moving 1.5 units a frame, so every frame updates. Each frame's calls must rebuild exactly the
// brute-force set, enters before exits, each key entering only when absent and leaving only when
// present, with identifiers inside the layout.
TEST_P(IslandAOIFlightTest, FlightOverTheLayoutMatchesBruteForceEveryFrame) {
  IslandAOIController* aoi = MakeController(GetParam());
  IslandChunkSet rebuilt;
  int framesWithChanges = 0;
  int frames = 0;
  for (float t = 0.0f; t <= 1.0f; t += 0.006f, ++frames) {
    const Vector3 ground{-30.0f + 220.0f * t, 0.0f, -20.0f + 200.0f * t + 25.0f * std::sin(t * 9.0f)};
    cameraNode->SetPositionAndRotation(ground + Vector3(0, 35.0f, -20.0f),
                                       engine::Quaternion::Euler(60.0f, 15.0f * std::sin(t * 5.0f), 0.0f));
    calls.clear();
    Step();
    bool exited = false;
    for (const ChunkCall& call : calls) {
      ASSERT_GE(call.areaId, 1);
      ASSERT_LE(call.areaId, 4);
      ASSERT_GE(call.chunkIdx, 0);
      ASSERT_LE(call.chunkIdx, 35);
      const int key = call.areaId * 100 + call.chunkIdx;
      if (call.enter) {
        ASSERT_FALSE(exited) << "an enter after an exit in frame " << frames;
        ASSERT_TRUE(rebuilt.Add(key)) << key << " entered twice";
      } else {
        exited = true;
        ASSERT_TRUE(rebuilt.Contains(key)) << key << " left without entering";
        rebuilt.Remove(key);
      }
    }
    if (!calls.empty()) ++framesWithChanges;
    const IslandChunkSet expected = BruteForce(GetParam());
    ASSERT_EQ(rebuilt, expected) << "frame " << frames << ": got " << Describe(rebuilt) << "want " << Describe(expected);
    ASSERT_EQ(aoi->getActiveChunks(), expected) << "frame " << frames;
  }
  EXPECT_GT(framesWithChanges, 20);  // the flight really crossed chunks
}

INSTANTIATE_TEST_SUITE_P(EachMode, IslandAOIFlightTest,
                         ::testing::Values(Mode::Viewport, Mode::CenterGrid, Mode::FrustumBounds),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           switch (info.param) {
                             case Mode::Viewport: return std::string("Viewport");
                             case Mode::CenterGrid: return std::string("CenterGrid");
                             default: return std::string("FrustumBounds");
                           }
                         });

TEST_F(IslandAOIControllerTest, CenterGridNearTheGapsKeepsToOneArea) {
  struct Case {
    Vector3 centre;
    std::vector<int> keys;
  };
  std::vector<int> area2;  // (130, 0, 10): columns 2 to 4, rows 0 to 2 of area index 1
  for (int cz = 0; cz <= 2; ++cz) {
    for (int cx = 2; cx <= 4; ++cx) area2.push_back(200 + cz * 6 + cx);
  }
  const Case cases[] = {
      {{59, 0, 59}, {128, 129, 134, 135}},  // samples at x or z = 69 fall into the gaps
      {{130, 0, 10}, area2},
      {{80, 0, 80}, {}},                     // the middle of the gaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.centre.x) + ", " + std::to_string(c.centre.z));
    IslandAOIController* aoi = MakeController(Mode::CenterGrid);
    LookDownAt(c.centre);
    Step();
    EXPECT_EQ(aoi->getActiveChunks().Keys(), c.keys);
    calls.clear();
    engine::Object::Destroy(aoi->node());
    Step();
    EXPECT_TRUE(calls.empty()) << "a destroyed controller reports no exits";
  }
}

TEST_F(IslandAOIControllerTest, SmallMovesAccumulateAgainstTheLastUpdate) {
  IslandAOIController* aoi = MakeController(Mode::CenterGrid);
  std::vector<std::int64_t> updates;
  for (int frame = 0; frame < 9; ++frame) {
    LookDownAt({30.0f + 0.3f * static_cast<float>(frame), 0, 30});
    Step();
    if (aoi->lastUpdateFrame() == engine::Time::frameCount()) updates.push_back(aoi->lastUpdateFrame());
  }
  ASSERT_EQ(updates.size(), 5u);  // frames 1, 3, 5, 7, 9 of the run
  for (std::size_t i = 1; i < updates.size(); ++i) EXPECT_EQ(updates[i] - updates[i - 1], 2);

  // A turn of a degree or more updates without moving.
  const std::int64_t before = aoi->lastUpdateFrame();
  cameraNode->SetRotation(engine::Quaternion::Euler(90, 0.5f, 0));
  Step();
  EXPECT_EQ(aoi->lastUpdateFrame(), before);
  cameraNode->SetRotation(engine::Quaternion::Euler(90, 1.5f, 0));
  Step();
  EXPECT_EQ(aoi->lastUpdateFrame(), engine::Time::frameCount());
}

// Within one update the entering chunk is not yet active when its handler runs, and a handler
// asking for the set does not start a second scan in the frame.
TEST_F(IslandAOIControllerTest, AnEnterHandlerSeesTheSetWithoutTheChunkAndNoSecondScan) {
  IslandAOIController* aoi = MakeController(Mode::CenterGrid);
  std::vector<std::string> seen;
  aoi->OnChunkEnter = [&](int area, int chunk) {
    const IslandChunkSet& live = aoi->getActiveChunks();
    seen.push_back(std::to_string(area * 100 + chunk) + (live.Contains(area * 100 + chunk) ? " in" : " out") + " of " +
                   std::to_string(live.Count()));
  };
  LookDownAt({59, 0, 59});
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"128 out of 0", "129 out of 1", "134 out of 2", "135 out of 3"}));

  // The camera moves away in the same frame as the set is asked for twice: no rescan.
  LookDownAt({15, 0, 15});
  EXPECT_EQ(aoi->getActiveChunks().Keys(), (std::vector<int>{128, 129, 134, 135}));
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(IslandAOIControllerTest, ViewportLookingAboveTheHorizonDropsEveryChunk) {
  IslandAOIController* aoi = MakeController(Mode::Viewport);
  LookDownAt({30, 0, 30});
  Step();
  const int visible = aoi->getActiveChunks().Count();
  ASSERT_GT(visible, 0);
  calls.clear();
  cameraNode->SetRotation(engine::Quaternion::Euler(-40, 0, 0));
  Step();
  EXPECT_TRUE(aoi->getActiveChunks().Empty());
  EXPECT_EQ(static_cast<int>(calls.size()), visible);
  for (const ChunkCall& call : calls) EXPECT_FALSE(call.enter);
}

TEST_F(IslandAOIControllerTest, WithoutACameraNothingIsVisible) {
  engine::Object::Destroy(cameraNode.Get());
  Step();
  IslandAOIController* aoi = MakeController(Mode::FrustumBounds);
  Step();
  EXPECT_TRUE(aoi->getActiveChunks().Empty());
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace vg::island
