// The seeded wave sets: the same seed gives the same six sea waves and four building waves in
// every run, each wave from its own seed, and the game's own random sequence goes on unchanged;
// building-wave overrides rebuild the building waves at the next frame.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/math/Random.h"
#include "island/ocean/OceanFixture.h"
#include "island/ocean/WaterBuildingWave.h"

namespace vg::island {
namespace {

// Compares generated waves with recorded values and with the same formula replayed draw by draw.
// Creating an ocean builds both wave sets from seeds and then puts the generator state back.
// WaterBuildingWave keeps its overrides in static state: a setter stores the value, the
// component's update rebuilds at the next frame while autoUpdate is on, and a forced
// InitBuildingBuoyancyss reads it at once. Restoring the initial values has an effect only after a
// component was enabled with a live ocean to record from.
class OceanWavesTest : public test::OceanFixture {
 protected:
  // Returns a copy, since a rebuild can replace the array that a span points into.
  static std::vector<Wave> SeaWaves(const Ocean& ocean) {
    return {ocean.waves().AsSpan().begin(), ocean.waves().AsSpan().end()};
  }
  static std::vector<BuildWaveBuoyancy> BuildingWaves(const Ocean& ocean) {
    return {ocean.buildingWaveBuoyancys().AsSpan().begin(), ocean.buildingWaveBuoyancys().AsSpan().end()};
  }
};

// Seed 3334 with the default settings, recorded once.
const Wave kGoldenSea[] = {
    {0.0384876f, 7.6472816f, 0.5730823f, 0.0553547f},   {0.2024943f, 73.3156204f, 2.2956557f, 0.1988840f},
    {0.3112589f, -15.5160828f, 3.5184186f, 0.2809432f}, {0.5647492f, 33.0774002f, 4.0347371f, 0.5133466f},
    {0.5614118f, 22.1109734f, 5.6649065f, 0.5997124f},  {0.5924791f, 112.5507660f, 7.2937226f, 0.6671779f},
};
// The amplitude is the same 0.3 in all four waves; the other three fields vary from wave to wave.
const BuildWaveBuoyancy kGoldenBuilding[] = {
    {0.3f, 304.0612183f, 8.8161821f, 0.1116256f},
    {0.3f, 379.3876953f, 57.5184021f, 0.6153638f},
    {0.3f, 341.1655273f, 82.3709869f, 0.8970748f},
    {0.3f, 415.7063904f, 137.0530548f, 0.8534480f},
};

// Works for both record types because they share the four field names. The sizes are asserted
// first since the loop indexes golden by got's length; a failure there leaves this helper, not the
// calling test.
template <class Record>
void ExpectGolden(const std::vector<Record>& got, std::span<const Record> golden) {
  ASSERT_EQ(got.size(), golden.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].amplitude, golden[i].amplitude, 1e-5f) << "wave " << i;
    // Directions and lengths run into the hundreds, where neighbouring floats lie about 3e-5
    // apart, so their tolerance is ten times wider than that of the amplitude.
    EXPECT_NEAR(got[i].direction, golden[i].direction, 1e-4f) << "wave " << i;
    EXPECT_NEAR(got[i].length, golden[i].length, 1e-4f) << "wave " << i;
    EXPECT_NEAR(got[i].steepness, golden[i].steepness, 1e-5f) << "wave " << i;
  }
}

TEST_F(OceanWavesTest, Seed3334GivesTheGoldenWavesAndLeavesTheGameSequenceAlone) {
  // The game's own draws, without the ocean in between.
  engine::Random::InitState(42);
  const float first = engine::Random::value();
  const float second = engine::Random::value();
  const float third = engine::Random::value();

  // Seeding again and drawing once puts the generator just before the second value. Whatever the
  // ocean draws in between must be undone for the next check to hold.
  engine::Random::InitState(42);
  EXPECT_EQ(engine::Random::value(), first);
  Ocean* ocean = MakeOcean();
  EXPECT_EQ(engine::Random::value(), second) << "building both wave sets restored the generator";
  ocean->InitWaves(true);
  ocean->InitBuildingBuoyancyss(true);
  EXPECT_EQ(engine::Random::value(), third);

  // The span type is written out because template deduction does not convert an array to a span.
  ExpectGolden(SeaWaves(*ocean), std::span<const Wave>(kGoldenSea));
  ExpectGolden(BuildingWaves(*ocean), std::span<const BuildWaveBuoyancy>(kGoldenBuilding));

  // A second run: another ocean from scratch after the first is gone.
  engine::Object::DestroyImmediate(ocean->node());
  // The first ocean has to be destroyed before this, or the new one would be refused the instance
  // and have no waves.
  Ocean* again = MakeOcean();
  ExpectGolden(SeaWaves(*again), std::span<const Wave>(kGoldenSea));
  ExpectGolden(BuildingWaves(*again), std::span<const BuildWaveBuoyancy>(kGoldenBuilding));
}

TEST_F(OceanWavesTest, EachWaveDrawsFromItsOwnSeedAlongARisingFactor) {
  Ocean* ocean = MakeOcean();
  const std::vector<Wave> sea = SeaWaves(*ocean);
  const BasicWaves basic = ocean->settings().basicWaves;
  for (int i = 0; i < 6; ++i) {
    // Seeds run from 3334 to 3339, one per wave, so a wave's draws do not depend on the waves
    // before it.
    engine::Random::InitState(3334 + i);
    // The factor rises by 0.3 per wave: 0.1, 0.4, 0.7, 1.0, 1.3, 1.6. It stops short of 1.9
    // because i / 6 ends at 5/6.
    const float f = 0.1f + 1.8f * (static_cast<float>(i) / 6.0f);
    // The draw order is fixed as amplitude, direction, length, steepness. Swapping two calls would
    // give those fields different random numbers and change the waves.
    const float r1 = engine::Random::Range(0.66f, 1.24f);
    const float r2 = engine::Random::Range(-90.0f, 90.0f);
    const float r3 = engine::Random::Range(0.75f, 1.2f);
    const float r4 = engine::Random::Range(0.5f, 1.2f);
    EXPECT_FLOAT_EQ(sea[i].amplitude, basic.amplitude * f * r1) << i;
    // The direction is shifted by up to 90 degrees either way and, unlike the other fields, is not
    // scaled by the factor.
    EXPECT_FLOAT_EQ(sea[i].direction, basic.direction + r2) << i;
    EXPECT_FLOAT_EQ(sea[i].length, basic.length * f * r3) << i;
    EXPECT_FLOAT_EQ(sea[i].steepness, basic.steepness * f * r4) << i;
  }
  EXPECT_NEAR(0.1f + 1.8f * (5.0f / 6.0f), 1.6f, 1e-6f) << "the last factor";
}

TEST_F(OceanWavesTest, AnAmplitudeOverrideRebuildsTheBuildingWavesAtTheNextFrame) {
  Ocean* ocean = MakeOcean();
  auto* component = engine::Scenode::Create("Waves")->AddComponent<WaterBuildingWave>();
  Step();
  const std::vector<BuildWaveBuoyancy> before = BuildingWaves(*ocean);

  WaterBuildingWave::SetBuildingAmplitude(0.6f);
  EXPECT_EQ(BuildingWaves(*ocean), before) << "nothing before the next update";
  Step();
  const std::vector<BuildWaveBuoyancy> after = BuildingWaves(*ocean);
  ASSERT_EQ(after.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(after[i].amplitude, 0.6f);
    EXPECT_EQ(after[i].direction, before[i].direction) << "direction, length and steepness from the settings";
    EXPECT_EQ(after[i].length, before[i].length);
    EXPECT_EQ(after[i].steepness, before[i].steepness);
  }
  EXPECT_EQ(component->m_buildingAmplitude, 0.6f);

  // The same value again raises the flag but rebuilds nothing: the array stays the same block.
  const BuildWaveBuoyancy* block = ocean->buildingWaveBuoyancys().AsSpan().data();
  WaterBuildingWave::SetBuildingAmplitude(0.6f);
  Step();
  EXPECT_EQ(ocean->buildingWaveBuoyancys().AsSpan().data(), block);

  component->autoUpdate = false;
  WaterBuildingWave::SetBuildingLength(50.0f);
  Step();
  EXPECT_EQ(ocean->buildingWaveBuoyancys().AsSpan().data(), block) << "without auto update nothing rebuilds";

  WaterBuildingWave::RestoreInitialValues();
  // 0.3 is the amplitude from before the override to 0.6, so restoring brings back the value
  // itself as well as lowering the flags.
  EXPECT_EQ(WaterBuildingWave::BuildingAmplitude(), 0.3f);
  EXPECT_EQ(WaterBuildingWave::GetEffectiveLength(100.0f), 100.0f) << "every override lowered";
  // Auto update is still off, so the restored values need a forced rebuild to reach the array.
  ocean->InitBuildingBuoyancyss(true);
  EXPECT_EQ(BuildingWaves(*ocean), before);
}

TEST_F(OceanWavesTest, ANonPositiveBuildingLengthWarnsOncePerRebuild) {
  Ocean* ocean = MakeOcean();
  // NaN compares false with zero in both directions, so a check written as length <= 0 would let
  // it through.
  for (float bad : {0.0f, -5.0f, std::nanf("")}) {
    // Clearing per value makes the count cover a single rebuild: four waves are built, but one
    // warning is logged.
    logs->Clear();
    WaterBuildingWave::SetBuildingLength(bad);
    ocean->InitBuildingBuoyancyss(true);
    EXPECT_EQ(logs->Count("building wave length"), 1) << bad;
  }
  WaterBuildingWave::SetBuildingLength(100.0f);
  logs->Clear();
  ocean->InitBuildingBuoyancyss(true);
  EXPECT_FALSE(logs->Contains("building wave length"));
}

TEST_F(OceanWavesTest, RestoringBeforeAnyComponentWasEnabledDoesNothing) {
  // The setter works with no component and no ocean, because the override is static state.
  WaterBuildingWave::SetBuildingSteepness(2.0f);
  WaterBuildingWave::RestoreInitialValues();
  EXPECT_EQ(WaterBuildingWave::BuildingSteepness(), 2.0f);
  EXPECT_EQ(WaterBuildingWave::GetEffectiveSteepness(1.0f), 2.0f);
  engine::Scenode::Create("Waves")->AddComponent<WaterBuildingWave>();  // no ocean: records nothing
  WaterBuildingWave::RestoreInitialValues();
  EXPECT_EQ(WaterBuildingWave::GetEffectiveSteepness(1.0f), 2.0f);
}

}  // namespace
}  // namespace vg::island
