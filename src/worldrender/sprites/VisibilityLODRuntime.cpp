#include "worldrender/sprites/VisibilityLODRuntime.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/runtime/PerRuntime.h"
#include "engine/loop/Time.h"
#include "engine/math/MathJson.h"
#include "engine/math/Random.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/scene/Scenode.h"
#include "worldrender/sprites/VisibilityLOD.h"

namespace vg::worldrender {

namespace {

constexpr int kIntervals = VisibilityLOD::MaxCheckInterval;
constexpr std::size_t kMaxCachedCameras = 16;

struct PlaneCache {
  std::int64_t frame = -1;
  std::array<engine::Plane, 6> planes{};
};

class SchedulerState final : public core::PerRuntime<SchedulerState> {
 public:
  using PerRuntime::PerRuntime;
  SchedulerState() { MakeBuckets(); }
  explicit SchedulerState(engine::Runtime&) { MakeBuckets(); }

  void Clear() {
    driver = nullptr;
    quitting = false;
    planes.clear();
    for (auto& interval : buckets) {
      for (auto& bucket : interval) bucket.clear();
    }
    planeComputations = 0;
  }

  // buckets[k - 1][b]: bucket b of interval k.
  std::array<std::vector<std::vector<engine::Ref<VisibilityLOD>>>, kIntervals> buckets;
  std::unordered_map<engine::InstanceId, PlaneCache> planes;
  engine::Ref<VisibilityLODRuntime::Driver> driver;
  bool quitting = false;
  std::int64_t planeComputations = 0;

 private:
  void MakeBuckets() {
    for (int k = 1; k <= kIntervals; ++k) buckets[static_cast<std::size_t>(k - 1)].resize(static_cast<std::size_t>(k));
  }
};

}  // namespace

void VisibilityLODRuntime::ProcessBucket(std::vector<engine::Ref<VisibilityLOD>>& bucket) {
  for (std::size_t i = bucket.size(); i-- > 0;) {
    // A test that hides children can disable components of this bucket.
    if (i >= bucket.size()) continue;
    VisibilityLOD* lod = bucket[i].Get();
    if (lod == nullptr) {
      bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!lod->isActiveAndEnabled()) {
      lod->m_ScheduledInterval = 0;
      lod->m_ScheduledBucket = -1;
      bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (lod->m_ScheduledInterval == lod->ClampedCheckInterval() && lod->m_ScheduledBucket >= 0) {
      lod->EvaluateVisibility();
      continue;
    }
    bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
    lod->m_ScheduledInterval = 0;
    lod->m_ScheduledBucket = -1;
    Schedule(lod);
  }
}

void VisibilityLODRuntime::Register(VisibilityLOD* lod) {
  if (lod == nullptr) return;
  if (!SchedulerState::Get().quitting) EnsureDriver();
  Unregister(lod);
  Schedule(lod);
}

void VisibilityLODRuntime::Unregister(VisibilityLOD* lod) {
  if (lod == nullptr) return;
  const int k = lod->m_ScheduledInterval;
  const int b = lod->m_ScheduledBucket;
  if (k > 0 && k <= kIntervals && b >= 0 && b < k) {
    if (SchedulerState* state = SchedulerState::TryGet()) {
      auto& bucket = state->buckets[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)];
      auto it = std::find_if(bucket.begin(), bucket.end(),
                             [lod](const engine::Ref<VisibilityLOD>& e) { return e.Get() == lod; });
      if (it != bucket.end()) bucket.erase(it);
    }
  }
  lod->m_ScheduledInterval = 0;
  lod->m_ScheduledBucket = -1;
}

void VisibilityLODRuntime::Schedule(VisibilityLOD* lod) {
  if (lod == nullptr) return;
  const int k = lod->ClampedCheckInterval();
  const int b = engine::Random::Range(0, k);
  SchedulerState::Get().buckets[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)].emplace_back(lod);
  lod->m_ScheduledInterval = k;
  lod->m_ScheduledBucket = b;
}

void VisibilityLODRuntime::ProcessFrame() {
  SchedulerState& state = SchedulerState::Get();
  const std::int64_t frame = engine::Time::frameCount();
  // Entries carry their frame, so a stale one is recomputed at its first request; emptying the
  // cache every frame would cost an allocation per camera and frame. Cameras come and go
  // rarely: the cache is emptied only when it holds more than a handful.
  if (state.planes.size() > kMaxCachedCameras) state.planes.clear();
  for (int k = 1; k <= kIntervals; ++k) {
    const auto bucket = static_cast<std::size_t>(frame % k);
    ProcessBucket(state.buckets[static_cast<std::size_t>(k - 1)][bucket]);
  }
}

std::span<const engine::Plane> VisibilityLODRuntime::GetFrustumPlanes(engine::Camera& camera) {
  SchedulerState& state = SchedulerState::Get();
  const std::int64_t frame = engine::Time::frameCount();
  PlaneCache& entry = state.planes[camera.GetInstanceID()];
  if (entry.frame != frame) {
    entry.planes = engine::GeometryUtility::CalculateFrustumPlanes(camera);
    entry.frame = frame;
    ++state.planeComputations;
  }
  return entry.planes;
}

void VisibilityLODRuntime::EnsureDriver() {
  SchedulerState& state = SchedulerState::Get();
  if (state.driver || state.quitting) return;
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("VisibilityLODRuntime");
  node->SetHideFlags(engine::HideFlags::HideAndDontSave);
  node->DontDestroyOnLoad();
  state.driver = engine::Ref<Driver>(node->AddComponent<Driver>());
}

void VisibilityLODRuntime::Reset() { SchedulerState::Get().Clear(); }

VisibilityLODRuntime::Driver* VisibilityLODRuntime::driver() {
  SchedulerState* state = SchedulerState::TryGet();
  return state != nullptr ? state->driver.Get() : nullptr;
}

int VisibilityLODRuntime::BucketEntryCount(int interval) {
  SchedulerState* state = SchedulerState::TryGet();
  if (state == nullptr || interval < 1 || interval > kIntervals) return 0;
  int count = 0;
  for (const auto& bucket : state->buckets[static_cast<std::size_t>(interval - 1)]) {
    count += static_cast<int>(bucket.size());
  }
  return count;
}

std::int64_t VisibilityLODRuntime::planeComputations() {
  SchedulerState* state = SchedulerState::TryGet();
  return state != nullptr ? state->planeComputations : 0;
}

void VisibilityLODRuntime::Driver::Update() { VisibilityLODRuntime::ProcessFrame(); }

void VisibilityLODRuntime::Driver::OnApplicationQuit() { SchedulerState::Get().quitting = true; }

void RegisterVisibilityLODTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<VisibilityLOD, engine::Behaviour>("VisibilityLOD")
      .Field("checkInterval", &VisibilityLOD::checkInterval)
      .Field("referenceCamera", &VisibilityLOD::referenceCamera)
      .Field("boundsCenter", &VisibilityLOD::boundsCenter)
      .Field("boundsSize", &VisibilityLOD::boundsSize)
      .Field("hiddenLayer", &VisibilityLOD::hiddenLayer)
      .Field("controlledChildren", &VisibilityLOD::controlledChildren);
  types.Register<VisibilityLODRuntime::Driver, engine::Behaviour>("VisibilityLODRuntime.Driver");
}

}  // namespace vg::worldrender
