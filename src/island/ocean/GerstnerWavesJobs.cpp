/*
 * Floats registered objects on a set of waves: three chained jobs turn each object's centre of
 * mass into a world point, replace that point's y with a wave height, and write a new world y to
 * the transform. The arrays, transform list, dirty set and last job handle live in
 * FloatingObjectRegistry, so the functions here hold no state and look the registry up on each
 * call. Objects are first only marked; the per-frame Update brings the arrays up to date before it
 * schedules the jobs. Init and Register ask for the registry with Current(); the others use Find()
 * and do nothing, or return a neutral value, when there is none.
 */
#include "island/ocean/GerstnerWavesJobs.h"

#include <cmath>

#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "island/ocean/BuoyantObject.h"
#include "island/ocean/FloatingObjectRegistry.h"

namespace vg::island {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTwoPi = 6.28318f;
constexpr float kGravity = 9.8f;

// Keeps bad lengths out of the division by the length: 0 would make the wave number infinite, and
// a negative length would put a negative number under the square root. One such NaN would spoil
// the whole sum.
bool Usable(const BuildWaveBuoyancy& wave) {
  return std::isfinite(wave.length) && wave.length > 0.0f;
}

}  // namespace

float GerstnerWavesJobs::WaveHeight(std::span<const BuildWaveBuoyancy> waves, float x, float z,
                                    float t, float fallback) {
  float sum = 0.0f;
  int used = 0;
  for (const BuildWaveBuoyancy& wave : waves) {
    if (!Usable(wave)) continue;
    // Directions are degrees from +z towards +x: 0 gives (sin, cos) = (0, 1), a wave running along
    // z, and 90 gives (1, 0), along x.
    const float theta = wave.direction * kDegreesToRadians;
    const float k = kTwoPi / wave.length;
    // Deep-water dispersion, so longer waves travel faster. A length of 10 gives k of about 0.628
    // and omega of about 2.48, a period of about 2.53.
    const float omega = std::sqrt(kGravity * k);
    const float phase = k * (x * std::sin(theta) + z * std::cos(theta)) - omega * t;
    // The half makes the amplitude the full height from trough to crest: an amplitude of 2 moves
    // between -1 and 1.
    sum += 0.5f * wave.amplitude * std::sin(phase);
    ++used;
  }
  // Divides by the waves used, not by all of them, so a skipped wave does not flatten the rest:
  // 0.4 and 0.2 plus one skipped wave give 0.3.
  return used == 0 ? fallback : sum / static_cast<float>(used);
}

void GerstnerWavesJobs::LocalToWorldJob::Execute(int index,
                                                 engine::TransformAccess transform) const {
  // A skipped entry leaves an old point in its slot. The wave job still works on it, but
  // ApplyToTransformJob makes the same validity test before it writes to a transform.
  if (!transform.isValid()) return;
  WorldPositions[index] = transform.localToWorldMatrix().MultiplyPoint3x4(LocalPositions[index]);
}

void GerstnerWavesJobs::GerstnerWavesJob::Execute(int index) const {
  engine::Vector3& position = Positions[index];
  // Works in place: x and z are those the first job wrote, and only y is replaced.
  position.y = WaveHeight(WaveBuoyancyDatas.AsSpan(), position.x, position.z, Time, position.y);
}

void GerstnerWavesJobs::ApplyToTransformJob::Execute(int index,
                                                     engine::TransformAccess transform) const {
  if (!transform.isValid()) return;
  engine::Vector3 world = transform.position();
  // With a wave height of 0.3, a centre of mass at local y 0.5 and water at 2, the node goes to
  // 1.8. Its centre of mass is then at 2.3, which is 0.3 above the water, if the node is upright
  // with scale 1.
  world.y = Positions[index].y - LocalPositions[index].y + WaterLevel;
  transform.SetPosition(world);
}

void GerstnerWavesJobs::Init() {
  if (FloatingObjectRegistry* registry = FloatingObjectRegistry::Current()) {
    registry->Init(kInitialCapacity);
  }
}

void GerstnerWavesJobs::Cleanup() {
  if (FloatingObjectRegistry* registry = FloatingObjectRegistry::Find()) registry->Cleanup();
}

bool GerstnerWavesJobs::IsInitialized() {
  const FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  return registry != nullptr && registry->initialized();
}

void GerstnerWavesJobs::Register(BuoyantObject* target) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Current();
  if (target == nullptr || registry == nullptr) return;
  // An object disabled and enabled again within one frame is still registered and was already
  // marked by Unregister, so it needs nothing more here.
  if (!registry->IsRegistered(*target)) registry->MarkDirty(*target);
}

// Update and Unregister never create the registry: without one nothing is registered (and an
// object destroyed at the runtime's shutdown must not bring the registry back).
void GerstnerWavesJobs::Update(BuoyantObject* target) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (target == nullptr || registry == nullptr) return;
  if (registry->IsRegistered(*target)) registry->MarkDirty(*target);
}

void GerstnerWavesJobs::Unregister(BuoyantObject* target) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (target == nullptr || registry == nullptr) return;
  if (registry->IsRegistered(*target)) {
    registry->MarkDirty(*target);  // removed at the next late update: it is no longer enabled
  } else {
    // The object never reached the arrays, so taking back its mark cancels the pending Register.
    registry->Unmark(*target);
  }
}

void GerstnerWavesJobs::UpdateDirtyObjects() {
  if (FloatingObjectRegistry* registry = FloatingObjectRegistry::Find()) {
    registry->UpdateDirtyObjects();
  }
}

float GerstnerWavesJobs::WaveTime() {
  return engine::Application::isPlaying() ? engine::Time::time()
                                          : engine::Time::realtimeSinceStartup();
}

void GerstnerWavesJobs::Update(const engine::NativeArray<BuildWaveBuoyancy>& waves, float time,
                               float waterLevel) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (registry == nullptr || !registry->initialized()) return;
  // The order matters: the previous chain may still be using the arrays, so it has to end before
  // the dirty set changes them. Applying the dirty set before scheduling lets a newly enabled
  // object float in this same frame.
  registry->Complete();
  registry->UpdateDirtyObjects();
  // A reference into the registry, so each assignment below stores the newest handle there. Each
  // job depends on the one before, so waiting for the last handle waits for all three.
  engine::JobHandle& handle = registry->handle();
  handle = TransformLocalToWorld(engine::JobHandle());
  handle = CalculateWaveHeights(waves, time, handle);
  handle = ApplyPositions(waterLevel, handle);
}

void GerstnerWavesJobs::Complete() {
  if (FloatingObjectRegistry* registry = FloatingObjectRegistry::Find()) registry->Complete();
}

engine::JobHandle GerstnerWavesJobs::TransformLocalToWorld(const engine::JobHandle& dependsOn) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  // Handing the dependency back unchanged keeps a caller's chain intact when there is nothing to
  // schedule; the other two steps do the same.
  if (registry == nullptr || !registry->initialized()) return dependsOn;
  LocalToWorldJob job;
  job.LocalPositions = registry->localPositions();
  job.WorldPositions = registry->positions();
  return job.Schedule(registry->transforms(), dependsOn);
}

engine::JobHandle GerstnerWavesJobs::CalculateWaveHeights(
    const engine::NativeArray<BuildWaveBuoyancy>& waves, float time,
    const engine::JobHandle& dependsOn) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (registry == nullptr || !registry->initialized()) return dependsOn;
  GerstnerWavesJob job;
  job.WaveBuoyancyDatas = waves;
  job.Time = time;
  job.Positions = registry->positions();
  // Covers the entries in use, not the whole capacity. In batches of 64, 200 objects make four
  // batches, the last one of 8.
  return job.Schedule(registry->transforms().length(), kWaveBatch, dependsOn);
}

engine::JobHandle GerstnerWavesJobs::ApplyPositions(float waterLevel,
                                                    const engine::JobHandle& dependsOn) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (registry == nullptr || !registry->initialized()) return dependsOn;
  ApplyToTransformJob job;
  job.WaterLevel = waterLevel;
  job.LocalPositions = registry->localPositions();
  job.Positions = registry->positions();
  return job.Schedule(registry->transforms(), dependsOn);
}

int GerstnerWavesJobs::RegisteredCount() {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  return registry && registry->initialized() ? registry->transforms().length() : 0;
}

int GerstnerWavesJobs::Capacity() {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  return registry && registry->initialized() ? registry->transforms().capacity() : 0;
}

int GerstnerWavesJobs::ArrayLength() {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (registry == nullptr || !registry->initialized()) return 0;
  const int length = registry->localPositions().length();
  // Every array has the same length; a mismatch shows as -1.
  return registry->positions().length() == length &&
                 registry->instanceIdIndices().length() == length
             ? length
             : -1;
}

int GerstnerWavesJobs::IndexOf(const BuoyantObject& target) {
  const FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  return registry ? registry->IndexOf(target.GetInstanceID()) : -1;
}

engine::Scenode* GerstnerWavesJobs::TransformAt(int index) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  // RegisteredCount() is 0 for an uninitialised registry, so the range test also covers that case;
  // the two getters below rely on it too.
  if (registry == nullptr || index < 0 || index >= RegisteredCount()) return nullptr;
  return registry->transforms().Live(index);
}

engine::Vector3 GerstnerWavesJobs::LocalPositionAt(int index) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (registry == nullptr || index < 0 || index >= RegisteredCount()) return {};
  // The jobs are given localPositions, so the chain must end before it is read here. InstanceIdAt
  // does not wait, because no job is given the id array.
  registry->Complete();
  return registry->localPositions()[index];
}

int GerstnerWavesJobs::InstanceIdAt(int index) {
  FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  if (registry == nullptr || index < 0 || index >= RegisteredCount()) return 0;
  return registry->instanceIdIndices()[index];
}

int GerstnerWavesJobs::DirtyCount() {
  const FloatingObjectRegistry* registry = FloatingObjectRegistry::Find();
  return registry ? registry->dirtyCount() : 0;
}

}  // namespace vg::island
