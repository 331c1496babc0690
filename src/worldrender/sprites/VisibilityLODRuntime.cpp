#include "worldrender/sprites/VisibilityLODRuntime.h"

#include <algorithm>
#include <memory>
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

}  // namespace

struct VisibilityLODRuntime::Bucket {
  struct Entry {
    VisibilityLOD* lod;
    std::shared_ptr<const engine::Object> pin;  // the memory lod points into
  };
  std::vector<Entry> entries;
};

namespace {

class SchedulerState final : public core::PerRuntime<SchedulerState> {
 public:
  using PerRuntime::PerRuntime;
  SchedulerState() { MakeBuckets(); }
  explicit SchedulerState(engine::Runtime&) { MakeBuckets(); }

  void Clear() {
    driver = nullptr;
    quitting = false;
    planes.clear();
    lastCamera = 0;
    lastPlanes = nullptr;
    for (auto& interval : buckets) {
      for (auto& bucket : interval) bucket.entries.clear();
    }
    planeComputations = 0;
  }

  // buckets[k - 1][b]: bucket b of interval k.
  std::array<std::vector<VisibilityLODRuntime::Bucket>, kIntervals> buckets;
  std::unordered_map<engine::InstanceId, PlaneCache> planes;
  // The entry of the camera asked last (its planes may be of an earlier frame).
  engine::InstanceId lastCamera = 0;
  PlaneCache* lastPlanes = nullptr;
  engine::Ref<VisibilityLODRuntime::Driver> driver;
  bool quitting = false;
  std::int64_t planeComputations = 0;

 private:
  void MakeBuckets() {
    for (int k = 1; k <= kIntervals; ++k) buckets[static_cast<std::size_t>(k - 1)].resize(static_cast<std::size_t>(k));
  }
};

}  // namespace

namespace {

// The walk asks for its next components' lines ahead of their turn, and for their nodes a
// little later (a node is found through its component), so that the misses on objects
// scattered in memory overlap instead of queueing one after the other.
constexpr std::size_t kComponentsAhead = 8;
constexpr std::size_t kNodesAhead = 4;

}  // namespace

void VisibilityLODRuntime::Prefetch(const VisibilityLOD& lod) {
  // The object's own and base fields (destroyed flag, node, enabled state), then the test's.
  const char* base = reinterpret_cast<const char*>(&lod);
  __builtin_prefetch(base);
  __builtin_prefetch(base + 64);
  __builtin_prefetch(&lod.m_ScheduledInterval);
  __builtin_prefetch(&lod.m_CachedCamera);
  __builtin_prefetch(&lod.boundsSize);
}

void VisibilityLODRuntime::PrefetchNode(const VisibilityLOD& lod) {
  if (lod.IsDestroyedOnMainThread()) return;
  // The pose fields lie in the middle of a node.
  if (const engine::Scenode* node = lod.node()) {
    const char* middle = reinterpret_cast<const char*>(node) + sizeof(engine::Scenode) / 2;
    __builtin_prefetch(middle);
    __builtin_prefetch(middle + 64);
  }
}

void VisibilityLODRuntime::ProcessBucket(Bucket& bucket) {
  std::vector<Bucket::Entry>& entries = bucket.entries;
  for (std::size_t i = entries.size(); i-- > 0;) {
    // A test that hides children can disable components of this bucket.
    if (i >= entries.size()) continue;
    if (i >= kComponentsAhead) Prefetch(*entries[i - kComponentsAhead].lod);
    if (i >= kNodesAhead) PrefetchNode(*entries[i - kNodesAhead].lod);
    VisibilityLOD* lod = entries[i].lod;
    if (!entries[i].pin || lod->IsDestroyedOnMainThread()) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!lod->isActiveAndEnabled()) {
      lod->m_ScheduledInterval = 0;
      lod->m_ScheduledBucket = -1;
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (lod->m_ScheduledInterval == lod->ClampedCheckInterval() && lod->m_ScheduledBucket >= 0) {
      lod->EvaluateVisibility();
      continue;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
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
      auto& entries = state->buckets[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)].entries;
      auto it = std::find_if(entries.begin(), entries.end(), [lod](const Bucket::Entry& e) { return e.lod == lod; });
      if (it != entries.end()) entries.erase(it);
    }
  }
  lod->m_ScheduledInterval = 0;
  lod->m_ScheduledBucket = -1;
}

void VisibilityLODRuntime::Schedule(VisibilityLOD* lod) {
  if (lod == nullptr) return;
  const int k = lod->ClampedCheckInterval();
  const int b = engine::Random::Range(0, k);
  SchedulerState::Get().buckets[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)].entries.push_back(
      {lod, engine::Ref<VisibilityLOD>(lod).Pin()});
  lod->m_ScheduledInterval = k;
  lod->m_ScheduledBucket = b;
}

void VisibilityLODRuntime::ProcessFrame() {
  SchedulerState& state = SchedulerState::Get();
  const std::int64_t frame = engine::Time::frameCount();
  // Entries carry their frame, so a stale one is recomputed at its first request; emptying the
  // cache every frame would cost an allocation per camera and frame. Cameras come and go
  // rarely: the cache is emptied only when it holds more than a handful.
  if (state.planes.size() > kMaxCachedCameras) {
    state.planes.clear();
    state.lastCamera = 0;
    state.lastPlanes = nullptr;
  }
  for (int k = 1; k <= kIntervals; ++k) {
    const auto bucket = static_cast<std::size_t>(frame % k);
    ProcessBucket(state.buckets[static_cast<std::size_t>(k - 1)][bucket]);
  }
}

std::span<const engine::Plane> VisibilityLODRuntime::GetFrustumPlanes(engine::Camera& camera) {
  SchedulerState& state = SchedulerState::Get();
  const std::int64_t frame = engine::Time::frameCount();
  const engine::InstanceId id = camera.GetInstanceID();
  if (state.lastPlanes == nullptr || state.lastCamera != id) {
    state.lastPlanes = &state.planes[id];
    state.lastCamera = id;
  }
  PlaneCache& entry = *state.lastPlanes;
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
    count += static_cast<int>(bucket.entries.size());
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
