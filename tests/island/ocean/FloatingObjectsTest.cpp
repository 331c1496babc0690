// Floating objects on the building waves: the registry behind the job chain (dirty set, swap
// removal, growth), the heights the chain writes, followers riding a floating object, and the
// script members.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/ocean/BuoyantObject.h"
#include "island/ocean/FollowBuoyantObject.h"
#include "island/ocean/GerstnerWavesJobs.h"
#include "island/ocean/Ocean.h"
#include "scripting/binding/LuaState.h"
#include "support/EngineTest.h"

namespace vg::island {
namespace {

using engine::NativeArray;
using engine::Scenode;
using engine::Vector3;

// The mean of 0.5 A sin P, written out here apart from the code under test.
float ExpectedHeight(const std::vector<BuildWaveBuoyancy>& waves, float x, float z, float t) {
  double sum = 0.0;
  for (const BuildWaveBuoyancy& w : waves) {
    const double theta = w.direction * 0.017453292;
    const double k = 6.28318 / w.length;
    const double phase = k * (x * std::sin(theta) + z * std::cos(theta)) - std::sqrt(9.8 * k) * t;
    sum += 0.5 * w.amplitude * std::sin(phase);
  }
  return static_cast<float>(sum / static_cast<double>(waves.size()));
}

const std::vector<BuildWaveBuoyancy> kWaves = {
    {0.3f, 341.0f, 11.0f, 0.1f}, {0.3f, 402.5f, 47.0f, 0.5f},
    {0.3f, 377.0f, 98.0f, 0.9f}, {0.3f, 290.0f, 160.0f, 1.2f}};

class FloatingObjectsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterIslandServices();
  }

  std::vector<BuildWaveBuoyancy> seaWaves;

  // The sea at `waterLevel`, with the default settings' four building waves.
  Ocean* MakeSea(float waterLevel) {
    Scenode* node = Scenode::Create("Ocean").Get();
    node->SetPosition(Vector3(0, waterLevel, 0));
    Ocean* ocean = node->AddComponent<Ocean>();
    const auto& built = ocean->buildingWaveBuoyancys();
    seaWaves.assign(built.begin(), built.end());
    return ocean;
  }

  BuoyantObject* MakeFloater(const std::string& name, Vector3 position, Vector3 centre = {}) {
    Scenode* node = Scenode::Create(name).Get();
    node->SetPosition(position);
    BuoyantObject* floater = node->AddComponent<BuoyantObject>();
    floater->SetCenterOfMass(centre);
    return floater;
  }
};

// Thousands of objects, some turned and with their centre off the origin: every y is the mean
// height of the sea's building waves under the centre in world space, minus the centre's height,
// plus the sea's own height, frame after frame as the game time advances.
TEST_F(FloatingObjectsTest, FiveThousandObjectsRideTheMeanWaveHeightUnderTheirCentre) {
  constexpr int kCount = 5000;
  constexpr float kWater = 2.5f;
  MakeSea(kWater);
  ASSERT_EQ(seaWaves.size(), 4u) << "the default settings' building waves";
  std::vector<BuoyantObject*> floaters;
  for (int i = 0; i < kCount; ++i) {
    const Vector3 at(static_cast<float>(i % 100) * 3.7f - 180.0f, -4.0f,
                     static_cast<float>(i / 100) * 5.3f - 130.0f);
    const Vector3 centre(0.4f * static_cast<float>(i % 3), 0.25f + 0.1f * static_cast<float>(i % 7),
                         -0.3f * static_cast<float>(i % 2));
    BuoyantObject* floater = MakeFloater("Floater", at, centre);
    floater->node()->SetRotation(engine::Quaternion::Euler(0, static_cast<float>(i % 360), 0));
    floaters.push_back(floater);
  }

  for (int frame = 0; frame < 3; ++frame) {
    Step();
    GerstnerWavesJobs::Complete();
    ASSERT_EQ(GerstnerWavesJobs::RegisteredCount(), kCount);
    const float t = engine::Time::time();
    int wrong = 0;
    for (const BuoyantObject* floater : floaters) {
      const Scenode* node = floater->node();
      const Vector3 centre = node->localToWorldMatrix().MultiplyPoint3x4(floater->centerOfMass());
      const float expected =
          ExpectedHeight(seaWaves, centre.x, centre.z, t) - floater->centerOfMass().y + kWater;
      if (std::fabs(node->position().y - expected) > 1e-5f && ++wrong <= 3) {
        ADD_FAILURE() << node->GetInstanceID() << " at frame " << frame << ": y "
                      << node->position().y << ", expected " << expected;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(floaters[0]->node()->position().y, floaters[4321]->node()->position().y)
        << "the waves move the objects apart";
  }
}

// With no time gone and the centre over the origin every phase is 0: the object sits the
// centre's height below the water line. Without waves the object keeps the centre's world height.
TEST_F(FloatingObjectsTest, AtTimeZeroOverTheOriginTheCentreSitsOnTheWaterLine) {
  struct Case {
    float water;
    float centreY;
  };
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.0f, 0.5f}, Case{3.0f, 1.25f}, Case{-2.0f, -0.4f}}) {
    SCOPED_TRACE(testing::Message() << "water " << c.water << ", centre y " << c.centreY);
    GerstnerWavesJobs::Init();
    BuoyantObject* floater = MakeFloater("Floater", Vector3(0, 7, 0), Vector3(0, c.centreY, 0));
    const NativeArray<BuildWaveBuoyancy> waves(
        std::span<const BuildWaveBuoyancy>(kWaves.data(), kWaves.size()), engine::Allocator::Persistent);
    GerstnerWavesJobs::Update(waves, 0.0f, c.water);
    GerstnerWavesJobs::Complete();
    EXPECT_NEAR(floater->node()->position().y, c.water - c.centreY, 1e-6f);

    const NativeArray<BuildWaveBuoyancy> none(0, engine::Allocator::Persistent);
    floater->node()->SetPosition(Vector3(4, 7, 9));
    GerstnerWavesJobs::Update(none, 1.0f, c.water);
    GerstnerWavesJobs::Complete();
    EXPECT_NEAR(floater->node()->position().y, 7.0f + c.water, 1e-5f)
        << "without waves h is the centre's world height";
    GerstnerWavesJobs::Cleanup();
    engine::Object::DestroyImmediate(floater->node());
  }
}

// A wave whose length is not positive and finite is left out of the mean instead of turning
// every height into NaN.
TEST_F(FloatingObjectsTest, WavesWithoutAUsableLengthAreLeftOutOfTheMean) {
  const std::vector<BuildWaveBuoyancy> mixed = {
      kWaves[0], {0.3f, 10.0f, 0.0f, 1.0f}, kWaves[1], {0.3f, 10.0f, NAN, 1.0f}, {0.3f, 0, -5, 1}};
  const std::vector<BuildWaveBuoyancy> usable = {kWaves[0], kWaves[1]};
  for (const float t : {0.0f, 0.7f, 12.5f}) {
    EXPECT_NEAR(GerstnerWavesJobs::WaveHeight(mixed, 13.0f, -4.0f, t, 99.0f),
                ExpectedHeight(usable, 13.0f, -4.0f, t), 1e-6f);
  }
  EXPECT_EQ(GerstnerWavesJobs::WaveHeight({}, 1, 2, 3, 99.0f), 99.0f);
}

// Changes in one frame collapse: the late update sees each object's final state.
TEST_F(FloatingObjectsTest, ChangesOfOneFrameCollapseToTheFinalState) {
  MakeSea(0.0f);
  Step();
  struct Case {
    const char* name;
    std::vector<bool> enabledStates;  // applied in order after creation (created enabled)
    int registered;
  };
  const std::vector<Case> cases = {
      {"enabled", {}, 1},
      {"enabled, disabled", {false}, 0},
      {"enabled, disabled, enabled", {false, true}, 1},
      {"enabled, disabled, enabled, disabled, enabled", {false, true, false, true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuoyantObject* floater = MakeFloater("Floater", Vector3(1, 0, 1));
    for (const bool enabled : c.enabledStates) floater->SetEnabled(enabled);
    Step();
    EXPECT_EQ(GerstnerWavesJobs::RegisteredCount(), c.registered);
    EXPECT_EQ(GerstnerWavesJobs::DirtyCount(), 0);
    engine::Object::DestroyImmediate(floater->node());
    Step();
    EXPECT_EQ(GerstnerWavesJobs::RegisteredCount(), 0) << "a destroyed object is removed";
  }
}

// Registered objects leave by moving the last one into their place; the moved one's index is
// repaired in the map.
TEST_F(FloatingObjectsTest, RemovingTheFirstOfThreeMovesTheThirdIntoItsPlace) {
  MakeSea(0.0f);
  BuoyantObject* first = MakeFloater("First", Vector3(0, 0, 0), Vector3(0, 0.1f, 0));
  BuoyantObject* second = MakeFloater("Second", Vector3(5, 0, 0), Vector3(0, 0.2f, 0));
  BuoyantObject* third = MakeFloater("Third", Vector3(9, 0, 0), Vector3(0, 0.3f, 0));
  Step();
  ASSERT_EQ(GerstnerWavesJobs::IndexOf(*third), 2);

  first->SetEnabled(false);
  Step();
  EXPECT_EQ(GerstnerWavesJobs::RegisteredCount(), 2);
  EXPECT_EQ(GerstnerWavesJobs::IndexOf(*first), -1);
  EXPECT_EQ(GerstnerWavesJobs::IndexOf(*third), 0);
  EXPECT_EQ(GerstnerWavesJobs::IndexOf(*second), 1);
  EXPECT_EQ(GerstnerWavesJobs::TransformAt(0), third->node());
  EXPECT_EQ(GerstnerWavesJobs::InstanceIdAt(0), third->node()->GetInstanceID());
  EXPECT_FLOAT_EQ(GerstnerWavesJobs::LocalPositionAt(0).y, 0.3f);

  third->SetEnabled(false);  // now the last entry: nothing moves
  Step();
  EXPECT_EQ(GerstnerWavesJobs::IndexOf(*second), 0);
  EXPECT_EQ(GerstnerWavesJobs::InstanceIdAt(0), second->node()->GetInstanceID());
}

// Past 4 096 objects every array doubles to 8 192 entries, keeping what it held.
TEST_F(FloatingObjectsTest, TheObjectPast4096DoublesEveryArrayWithoutLoss) {
  MakeSea(1.0f);
  std::vector<BuoyantObject*> floaters;
  for (int i = 0; i < 4096; ++i) {
    floaters.push_back(MakeFloater("Floater", Vector3(static_cast<float>(i), 0, 0),
                                   Vector3(0, 0.001f * static_cast<float>(i % 500), 0)));
  }
  Step();
  EXPECT_EQ(GerstnerWavesJobs::Capacity(), 4096);
  EXPECT_EQ(GerstnerWavesJobs::ArrayLength(), 4096);

  floaters.push_back(MakeFloater("Last", Vector3(-3, 0, -3), Vector3(0, 0.7f, 0)));
  Step();
  EXPECT_EQ(GerstnerWavesJobs::RegisteredCount(), 4097);
  EXPECT_EQ(GerstnerWavesJobs::Capacity(), 8192);
  EXPECT_EQ(GerstnerWavesJobs::ArrayLength(), 8192);
  int lost = 0;
  for (int i = 0; i < 4097; ++i) {
    const BuoyantObject* floater = floaters[static_cast<std::size_t>(i)];
    lost += GerstnerWavesJobs::IndexOf(*floater) != i ||
            GerstnerWavesJobs::InstanceIdAt(i) != floater->node()->GetInstanceID() ||
            GerstnerWavesJobs::LocalPositionAt(i).y != floater->centerOfMass().y;
  }
  EXPECT_EQ(lost, 0);
  GerstnerWavesJobs::Complete();
  const float t = engine::Time::time();
  EXPECT_NEAR(floaters[10]->node()->position().y,
              ExpectedHeight(seaWaves, 10.0f, 0.0f, t) - floaters[10]->centerOfMass().y + 1.0f, 1e-5f);
}

// The centre of mass reaches the jobs when it moves far enough, and a new height of an enabled
// object reaches them at the next late update.
TEST_F(FloatingObjectsTest, CentreChangesReachTheJobsAtTheNextLateUpdate) {
  MakeSea(0.0f);
  BuoyantObject* floater = MakeFloater("Floater", Vector3(2, 0, 3), Vector3(0, 0.5f, 0));
  Step();
  struct Case {
    const char* name;
    void (*change)(BuoyantObject&);
    float storedY;
  };
  const Case cases[] = {
      {"0.05 away: ignored", [](BuoyantObject& b) { b.SetCenterOfMass(Vector3(0, 0.55f, 0)); }, 0.5f},
      {"0.2 away: taken", [](BuoyantObject& b) { b.SetCenterOfMass(Vector3(0, 0.7f, 0)); }, 0.7f},
      {"a new height", [](BuoyantObject& b) { b.SetHeight(1.25f); }, 1.25f},
      {"a height set while disabled, then enabled",
       [](BuoyantObject& b) {
         b.SetEnabled(false);
         b.SetHeight(0.3f);
         b.SetEnabled(true);
       },
       0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*floater);
    EXPECT_FLOAT_EQ(floater->centerOfMass().y, c.storedY);
    Step();
    EXPECT_FLOAT_EQ(GerstnerWavesJobs::LocalPositionAt(0).y, c.storedY);
    GerstnerWavesJobs::Complete();
    EXPECT_NEAR(floater->node()->position().y,
                ExpectedHeight(seaWaves, 2, 3, engine::Time::time()) - c.storedY, 1e-5f);
  }
}

// The ocean's disable forgets the registered objects; pending ones are added after its re-enable.
TEST_F(FloatingObjectsTest, TheRegistryLivesFromTheSeasEnableToItsDisable) {
  Ocean* sea = MakeSea(0.0f);
  BuoyantObject* registered = MakeFloater("Registered", Vector3(0, 0, 0));
  Step();
  ASSERT_EQ(GerstnerWavesJobs::RegisteredCount(), 1);
  sea->SetEnabled(false);
  EXPECT_FALSE(GerstnerWavesJobs::IsInitialized());
  BuoyantObject* pending = MakeFloater("Pending", Vector3(3, 0, 3));
  Step();
  sea->SetEnabled(true);
  Step();
  EXPECT_EQ(GerstnerWavesJobs::RegisteredCount(), 1);
  EXPECT_EQ(GerstnerWavesJobs::IndexOf(*pending), 0);
  EXPECT_EQ(GerstnerWavesJobs::IndexOf(*registered), -1) << "moved again only after re-enabling";
}

// The last job skips an entry whose node was destroyed after the chain was scheduled.
TEST_F(FloatingObjectsTest, TheLastJobSkipsANodeDestroyedWhileTheChainRuns) {
  Scenode* node = Scenode::Create("Floater").Get();
  node->SetPosition(Vector3(1, 4, 1));
  const auto pin = engine::Ref<Scenode>(node).Pin();  // as the registry keeps it
  engine::Object::DestroyImmediate(node);
  GerstnerWavesJobs::ApplyToTransformJob job;
  job.WaterLevel = 10.0f;
  job.LocalPositions = NativeArray<Vector3>(1, engine::Allocator::TempJob);
  job.Positions = NativeArray<Vector3>(1, engine::Allocator::TempJob);
  EXPECT_NO_THROW(job.Execute(0, engine::TransformAccess(node)));
  EXPECT_EQ(node->position().y, 4.0f);
}

// A crate resting on a boat rises with the boat, and keeps its height once the boat has left.
TEST_F(FloatingObjectsTest, AFollowerRisesWithTheBoatAndStaysWhenItLeaves) {
  Scenode* boat = Scenode::Create("Boat").Get();
  boat->SetPosition(Vector3(0, -0.5f, 0));
  boat->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 1, 4));
  BuoyantObject* floating = boat->AddComponent<BuoyantObject>();
  Scenode* deck = Scenode::Create("Deck", boat).Get();  // the boat's own part, found upwards
  deck->SetLocalPosition(Vector3(0, 0.4f, 0));
  deck->AddComponent<engine::BoxCollider>()->SetSize(Vector3(3, 0.2f, 3));

  Scenode* crate = Scenode::Create("Crate").Get();
  crate->SetPosition(Vector3(0.5f, 0.3f, 0));
  crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 1, 1));
  FollowBuoyantObject* follower = crate->AddComponent<FollowBuoyantObject>();
  EXPECT_EQ(crate->position(), Vector3(0.5f, 0, 0)) << "the follower starts at local y 0";
  Step();
  ASSERT_EQ(follower->target(), floating);

  for (const float rise : {0.25f, 0.1f, -0.3f, 0.05f}) {
    SCOPED_TRACE(rise);
    const float before = crate->position().y;
    boat->SetPosition(boat->position() + Vector3(0, rise, 0));
    Step();
    EXPECT_NEAR(crate->position().y, before + rise, 1e-6f);
    EXPECT_EQ(follower->target(), floating);
  }

  const float kept = crate->position().y;
  boat->SetPosition(Vector3(100, 3, 0));
  Step();
  EXPECT_EQ(follower->target(), nullptr);
  EXPECT_FLOAT_EQ(crate->position().y, kept);
  Step();
  EXPECT_FLOAT_EQ(crate->position().y, kept);
  EXPECT_EQ(follower->target(), nullptr);

  // Another floating object under it becomes the target from the next frame on.
  Scenode* raft = Scenode::Create("Raft").Get();
  raft->SetPosition(Vector3(0.5f, kept - 0.6f, 0));
  raft->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 0.5f, 2));
  BuoyantObject* raftFloat = raft->AddComponent<BuoyantObject>();
  Step();
  EXPECT_EQ(follower->target(), raftFloat);
  EXPECT_FLOAT_EQ(crate->position().y, kept);
}

// A real script reaches the centre of mass, the height and the helper.
TEST_F(FloatingObjectsTest, ScriptsReachTheCentreTheHeightAndTheHelper) {
  MakeSea(0.0f);
  MakeFloater("LuaBoat", Vector3(0, 0, 0), Vector3(0, 0.5f, 0));
  Scenode::Create("LuaRock");
  Step();
  scripting::LuaState lua;
  lua.DoString(R"(
    local boat = Scenode.Find("LuaBoat")
    local floater = boat:GetComponent("BuoyantObject")
    before = LuaHelper.GetBuoyantObjectCenterOfMassY(boat)
    floater.centerOfMass = {x = 0, y = 0.52, z = 0}   -- too close: ignored
    ignored = floater.centerOfMass.y
    floater:SetHeight(1.5)
    after = LuaHelper.GetBuoyantObjectCenterOfMassY(boat)
    rock = LuaHelper.GetBuoyantObjectCenterOfMassY(Scenode.Find("LuaRock"))
    none = LuaHelper.GetBuoyantObjectCenterOfMassY(nil)
  )", "floating");
  EXPECT_FLOAT_EQ(lua.Global().Get<float>("before").value_or(-1), 0.5f);
  EXPECT_FLOAT_EQ(lua.Global().Get<float>("ignored").value_or(-1), 0.5f);
  EXPECT_FLOAT_EQ(lua.Global().Get<float>("after").value_or(-1), 1.5f);
  EXPECT_EQ(lua.Global().Get<float>("rock").value_or(-1), 0.0f);
  EXPECT_EQ(lua.Global().Get<float>("none").value_or(-1), 0.0f);
  Step();
  EXPECT_FLOAT_EQ(GerstnerWavesJobs::LocalPositionAt(0).y, 1.5f);
}

}  // namespace
}  // namespace vg::island
