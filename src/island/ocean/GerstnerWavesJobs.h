#pragma once
// The floating-object job chain and its registry (per runtime).
//
// Calling sequence, all on the main thread:
//   GerstnerWavesJobs::Init();                        // the ocean is enabled
//   BuoyantObject enable/disable/changes              // Register / Unregister / Update(target)
//   GerstnerWavesJobs::Update(waves, time, waterY);   // every late update of the ocean
//   GerstnerWavesJobs::Cleanup();                     // the ocean is disabled
//
// Register, Update(target) and Unregister only touch the dirty set, so they are safe at any time;
// the job arrays change only in UpdateDirtyObjects and Cleanup, after waiting for the chain.
// Changes of one frame collapse: the next late update sees the final state of each object.
//
// Per frame, Update waits for the previous chain, applies the dirty set, then schedules three
// jobs chained by handles and returns without waiting: the centre of mass to world space, the
// mean height of the building waves under it, and the transform's world y = h - com.y + waterY.
// Main-thread code that reads a floating transform in the same frame calls Complete() first.

#include <span>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/Jobs.h"
#include "engine/math/Vector3.h"
#include "island/ocean/WaveTypes.h"

namespace vg::island {

class BuoyantObject;

class GerstnerWavesJobs {
 public:
  static constexpr int kInitialCapacity = 4096;
  static constexpr int kWaveBatch = 64;

  // s_Positions[i] = the object's local-to-world matrix applied to its centre of mass.
  struct LocalToWorldJob : engine::IJobParallelForTransform<LocalToWorldJob> {
    engine::NativeArray<engine::Vector3> LocalPositions;
    engine::NativeArray<engine::Vector3> WorldPositions;
    void Execute(int index, engine::TransformAccess transform) const;
  };

  // The y of Positions[i] becomes the mean of 0.5 A sin P over the usable waves.
  struct GerstnerWavesJob : engine::IJobParallelFor<GerstnerWavesJob> {
    engine::NativeArray<BuildWaveBuoyancy> WaveBuoyancyDatas;
    float Time = 0.0f;
    engine::NativeArray<engine::Vector3> Positions;
    void Execute(int index) const;
  };

  // World y = h - com.y + WaterLevel; x and z stay. Entries destroyed meanwhile are skipped.
  struct ApplyToTransformJob : engine::IJobParallelForTransform<ApplyToTransformJob> {
    float WaterLevel = 0.0f;
    engine::NativeArray<engine::Vector3> LocalPositions;
    engine::NativeArray<engine::Vector3> Positions;
    void Execute(int index, engine::TransformAccess transform) const;
  };

  // The height of the building waves at (x, z) and time t: the mean of 0.5 A sin P over the
  // waves whose length is positive and finite; `fallback` when there is none.
  static float WaveHeight(std::span<const BuildWaveBuoyancy> waves, float x, float z, float t,
                          float fallback);

  // Registry lifetime (the ocean's enable and disable).
  static void Init();
  static void Cleanup();
  static bool IsInitialized();

  // Dirty-set changes of one floating object.
  static void Register(BuoyantObject* target);
  static void Update(BuoyantObject* target);
  static void Unregister(BuoyantObject* target);
  // Adds, refreshes and removes what the dirty set names, then empties it (after the chain).
  static void UpdateDirtyObjects();

  // The per-frame chain. `waves` must stay alive until the chain is completed (Complete()
  // before they are replaced).
  static void Update(const engine::NativeArray<BuildWaveBuoyancy>& waves, float time,
                     float waterLevel);
  // The time the wave job uses: the frame's game time while playing, else real time.
  static float WaveTime();
  // Waits until the last scheduled chain has finished.
  static void Complete();

  // The steps of the chain, each scheduling one job after `dependsOn`.
  static engine::JobHandle TransformLocalToWorld(const engine::JobHandle& dependsOn);
  static engine::JobHandle CalculateWaveHeights(const engine::NativeArray<BuildWaveBuoyancy>& waves,
                                                float time, const engine::JobHandle& dependsOn);
  static engine::JobHandle ApplyPositions(float waterLevel, const engine::JobHandle& dependsOn);

  // For tests and diagnostics.
  static int RegisteredCount();
  static int Capacity();
  // The index of a registered object, or -1.
  static int IndexOf(const BuoyantObject& target);
  // The registered transform at `index` (null when out of range or destroyed).
  static engine::Scenode* TransformAt(int index);
  static engine::Vector3 LocalPositionAt(int index);
  static int InstanceIdAt(int index);
  static int ArrayLength();  // the length of every native array (== Capacity())
  static int DirtyCount();
};

}  // namespace vg::island
