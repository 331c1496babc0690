#include "worldrender/sprites/VisibilityLODRuntime.h"

#include <algorithm>
#include <tuple>
#include <utility>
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

struct VisibilityLODRuntime::Record {
  VisibilityLOD* lod = nullptr;  // null once the component left during its bucket's walk
  const engine::Scenode* node = nullptr;
  std::uint64_t poseVersion = 0;  // the node's, when the box was made
  engine::Bounds box;
  engine::Vector3 localCenter;  // the component's local box the box was made from
  engine::Vector3 localSize;
  std::int64_t tests = 0;
  std::int64_t lastFrame = -1;
  engine::InstanceId cameraId = 0;  // the camera the component resolved last (not its reference)
  bool boxValid = false;
  bool visible = true;
  bool fullyVisible = true;
};

struct VisibilityLODRuntime::Bucket {
  std::vector<Record> records;
  bool walking = false;
  bool holes = false;  // a record was emptied during the walk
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
    checkedCamera = nullptr;
    checkedCameraRef = nullptr;
    checkedCameraId = 0;
    checkedFrame = -1;
    for (auto& interval : buckets) {
      for (auto& bucket : interval) {
        bucket.records.clear();
        bucket.holes = false;
      }
    }
    planeComputations = 0;
  }

  // buckets[k - 1][b]: bucket b of interval k.
  std::array<std::vector<VisibilityLODRuntime::Bucket>, kIntervals> buckets;
  std::unordered_map<engine::InstanceId, PlaneCache> planes;
  // The entry of the camera asked last (its planes may be of an earlier frame).
  engine::InstanceId lastCamera = 0;
  PlaneCache* lastPlanes = nullptr;
  // A camera some component resolved in checkedFrame: a record that resolved the same camera
  // before needs no new resolution in that frame.
  engine::Camera* checkedCamera = nullptr;
  engine::Ref<engine::Camera> checkedCameraRef;
  engine::InstanceId checkedCameraId = 0;
  std::int64_t checkedFrame = -1;
  // Per record of the bucket walked: whether it stands as it is (kept for its capacity).
  std::vector<std::uint8_t> clean;
  engine::Ref<VisibilityLODRuntime::Driver> driver;
  bool quitting = false;
  std::int64_t planeComputations = 0;

 private:
  void MakeBuckets() {
    for (int k = 1; k <= kIntervals; ++k) buckets[static_cast<std::size_t>(k - 1)].resize(static_cast<std::size_t>(k));
  }
};

// The walk asks for the component line and the node pose of the records ahead of their turn,
// so that the misses on objects scattered in memory overlap instead of queueing.
constexpr std::size_t kRecordsAhead = 16;

void PrefetchObjects(const VisibilityLODRuntime::Record& record) {
  if (record.lod == nullptr) return;
  __builtin_prefetch(&record.lod->checkInterval);
  // The pose fields lie in the middle of a node.
  const char* middle = reinterpret_cast<const char*>(record.node) + sizeof(engine::Scenode) / 2;
  __builtin_prefetch(middle);
  __builtin_prefetch(middle + 64);
}

}  // namespace

namespace {

// Up to eight planes in lanes, four at a time, so that a box meets all six frustum planes in
// a few vector operations; the unused lanes (normal 0, distance 0) decide nothing.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));

struct PlaneLanes {
  static constexpr std::size_t kMaxPlanes = 8;
  Lanes nx[2]{}, ny[2]{}, nz[2]{}, ax[2]{}, ay[2]{}, az[2]{}, d[2]{};

  // False for more planes than the lanes hold.
  bool Assign(std::span<const engine::Plane> planes) {
    *this = PlaneLanes();
    if (planes.size() > kMaxPlanes) return false;
    for (std::size_t i = 0; i < planes.size(); ++i) {
      const engine::Plane& p = planes[i];
      const std::size_t h = i / 4;
      const std::size_t l = i % 4;
      nx[h][l] = p.normal.x;
      ny[h][l] = p.normal.y;
      nz[h][l] = p.normal.z;
      ax[h][l] = std::abs(p.normal.x);
      ay[h][l] = std::abs(p.normal.y);
      az[h][l] = std::abs(p.normal.z);
      d[h][l] = p.distance;
    }
    return true;
  }

  // The same sums in the same order as the plane-by-plane test.
  std::pair<bool, bool> Test(const engine::Bounds& box) const {
    LaneMask outside{};
    LaneMask crossing{};
    for (std::size_t h = 0; h < 2; ++h) {
      const Lanes distance = nx[h] * box.center.x + ny[h] * box.center.y + nz[h] * box.center.z + d[h];
      const Lanes reach = ax[h] * box.extents.x + ay[h] * box.extents.y + az[h] * box.extents.z;
      outside |= distance + reach < 0.0f;
      crossing |= distance - reach < 0.0f;
    }
    const bool visible = (outside[0] | outside[1] | outside[2] | outside[3]) == 0;
    const bool inside = (crossing[0] | crossing[1] | crossing[2] | crossing[3]) == 0;
    return {visible, visible && inside};
  }
};

}  // namespace

std::pair<bool, bool> VisibilityLODRuntime::TestBox(std::span<const engine::Plane> planes, const engine::Bounds& box) {
  PlaneLanes lanes;
  if (lanes.Assign(planes)) return lanes.Test(box);
  bool visible = true;
  bool inside = true;
  for (const engine::Plane& plane : planes) {
    const engine::Vector3& n = plane.normal;
    const float reach = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
    const float distance = engine::Vector3::Dot(n, box.center) + plane.distance;
    visible &= !(distance + reach < 0.0f);
    inside &= !(distance - reach < 0.0f);
  }
  return {visible, visible && inside};
}

void VisibilityLODRuntime::ProcessBucket(Bucket& bucket, int interval) {
  SchedulerState& state = SchedulerState::Get();
  const std::int64_t frame = engine::Time::frameCount();
  std::vector<Record>& records = bucket.records;
  const bool cameraChecked = state.checkedFrame == frame;
  // First the questions to the components and their nodes, in a short loop whose reads of
  // scattered objects overlap: which records stand as they are (same interval, no reference
  // camera, the camera checked this frame, neither pose nor local box changed).
  std::vector<std::uint8_t>& clean = state.clean;
  clean.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i + kRecordsAhead < records.size()) PrefetchObjects(records[i + kRecordsAhead]);
    const Record& record = records[i];
    const VisibilityLOD* lod = record.lod;
    clean[i] = lod != nullptr && cameraChecked && record.boxValid && lod->ClampedCheckInterval() == interval &&
               lod->referenceCamera.GetInstanceID() == 0 && record.cameraId == state.checkedCameraId &&
               record.node->poseVersion() == record.poseVersion && lod->boundsCenter == record.localCenter &&
               lod->boundsSize == record.localSize;
  }
  bucket.walking = true;
  const engine::Camera* planesCamera = nullptr;
  PlaneLanes planes;
  // Records added during the walk (components enabled by a test) wait for their next turn.
  for (std::size_t i = clean.size(); i-- > 0;) {
    Record& record = records[i];
    VisibilityLOD* lod = record.lod;
    if (lod == nullptr) continue;
    engine::Camera* camera = nullptr;
    if (clean[i] != 0) {
      camera = state.checkedCamera;
    } else {
      if (lod->ClampedCheckInterval() != interval) {
        // Takes its counts along; tested at its next turn in the new bucket.
        Remove(bucket, i);
        Schedule(lod);
        continue;
      }
      camera = ResolveCameraFor(record, frame);
      if (camera != nullptr && (!record.boxValid || record.node->poseVersion() != record.poseVersion ||
                                !(lod->boundsCenter == record.localCenter) || !(lod->boundsSize == record.localSize))) {
        record.box = lod->WorldBounds();
        record.poseVersion = record.node->poseVersion();
        record.localCenter = lod->boundsCenter;
        record.localSize = lod->boundsSize;
        record.boxValid = true;
      }
    }
    ++record.tests;
    record.lastFrame = frame;
    bool visible = true;
    bool fully = true;
    if (camera != nullptr) {
      if (camera != planesCamera) {
        planes.Assign(GetFrustumPlanes(*camera));  // six planes
        planesCamera = camera;
      }
      std::tie(visible, fully) = planes.Test(record.box);
    }
    if (visible == record.visible && fully == record.fullyVisible) continue;
    record.visible = visible;
    record.fullyVisible = fully;
    // Hiding or showing children can enable or disable components of this very bucket.
    lod->ApplyTestResult(visible, fully);
  }
  bucket.walking = false;
  if (bucket.holes) Compact(bucket);
}

engine::Camera* VisibilityLODRuntime::ResolveCameraFor(Record& record, std::int64_t frame) {
  SchedulerState& state = SchedulerState::Get();
  VisibilityLOD* lod = record.lod;
  if (lod->referenceCamera.GetInstanceID() != 0) {
    if (engine::Camera* own = lod->referenceCamera.Get()) return own;
  }
  if (record.cameraId != 0 && record.cameraId == state.checkedCameraId && state.checkedFrame == frame) {
    return state.checkedCamera;
  }
  engine::Camera* camera = lod->ResolveCamera();
  record.cameraId = camera != nullptr ? camera->GetInstanceID() : 0;
  // A camera resolved without the reference is alive and enabled: the records that resolved
  // it before take it without asking again in this frame.
  if (camera != nullptr && !lod->referenceCamera) {
    state.checkedCamera = camera;
    state.checkedCameraRef = engine::Ref<engine::Camera>(camera);
    state.checkedCameraId = record.cameraId;
    state.checkedFrame = frame;
  }
  return camera;
}

void VisibilityLODRuntime::Remove(Bucket& bucket, std::size_t index) {
  std::vector<Record>& records = bucket.records;
  Record& record = records[index];
  Release(record);
  if (bucket.walking) {
    record.lod = nullptr;
    bucket.holes = true;
    return;
  }
  if (index + 1 != records.size()) {
    record = records.back();
    if (record.lod != nullptr) record.lod->m_ScheduledIndex = static_cast<std::uint32_t>(index);
  }
  records.pop_back();
}

void VisibilityLODRuntime::Release(Record& record) {
  VisibilityLOD* lod = record.lod;
  if (lod == nullptr) return;
  lod->m_TestCount += record.tests;
  lod->m_LastTestFrame = std::max(lod->m_LastTestFrame, record.lastFrame);
  lod->m_ScheduledInterval = 0;
  lod->m_ScheduledBucket = -1;
  lod->m_ScheduledIndex = 0;
  record.tests = 0;
}

void VisibilityLODRuntime::Compact(Bucket& bucket) {
  std::vector<Record>& records = bucket.records;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].lod == nullptr) continue;
    if (kept != i) {
      records[kept] = records[i];
      records[kept].lod->m_ScheduledIndex = static_cast<std::uint32_t>(kept);
    }
    ++kept;
  }
  records.resize(kept);
  bucket.holes = false;
}

VisibilityLODRuntime::Record* VisibilityLODRuntime::RecordOf(const VisibilityLOD& lod) {
  const int k = lod.m_ScheduledInterval;
  const int b = lod.m_ScheduledBucket;
  if (k <= 0 || k > kIntervals || b < 0 || b >= k) return nullptr;
  SchedulerState* state = SchedulerState::TryGet();
  if (state == nullptr) return nullptr;
  std::vector<Record>& records = state->buckets[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)].records;
  const std::size_t at = lod.m_ScheduledIndex;
  return at < records.size() && records[at].lod == &lod ? &records[at] : nullptr;
}

std::pair<std::int64_t, std::int64_t> VisibilityLODRuntime::RecordTests(const VisibilityLOD& lod) {
  const Record* record = RecordOf(lod);
  return record != nullptr ? std::pair{record->tests, record->lastFrame} : std::pair<std::int64_t, std::int64_t>{0, -1};
}

void VisibilityLODRuntime::SyncRecord(const VisibilityLOD& lod) {
  Record* record = RecordOf(lod);
  if (record == nullptr) return;
  record->visible = lod.m_IsVisible;
  record->fullyVisible = lod.m_IsFullyVisible;
  record->cameraId = 0;
  record->boxValid = false;
}

void VisibilityLODRuntime::Register(VisibilityLOD* lod) {
  if (lod == nullptr) return;
  if (!SchedulerState::Get().quitting) EnsureDriver();
  Unregister(lod);
  Schedule(lod);
}

void VisibilityLODRuntime::Unregister(VisibilityLOD* lod) {
  if (lod == nullptr) return;
  if (RecordOf(*lod) != nullptr) {
    SchedulerState& state = SchedulerState::Get();
    Remove(state.buckets[static_cast<std::size_t>(lod->m_ScheduledInterval - 1)]
                        [static_cast<std::size_t>(lod->m_ScheduledBucket)],
           lod->m_ScheduledIndex);
  }
  lod->m_ScheduledInterval = 0;
  lod->m_ScheduledBucket = -1;
  lod->m_ScheduledIndex = 0;
}

void VisibilityLODRuntime::Schedule(VisibilityLOD* lod) {
  // Only enabled components are in a bucket: disabling or destroying one takes it out.
  if (lod == nullptr || !lod->isActiveAndEnabled() || RecordOf(*lod) != nullptr) return;
  const int k = lod->ClampedCheckInterval();
  const int b = engine::Random::Range(0, k);
  std::vector<Record>& records =
      SchedulerState::Get().buckets[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)].records;
  Record record;
  record.lod = lod;
  record.node = lod->node();
  record.visible = lod->m_IsVisible;
  record.fullyVisible = lod->m_IsFullyVisible;
  lod->m_ScheduledInterval = k;
  lod->m_ScheduledBucket = b;
  lod->m_ScheduledIndex = static_cast<std::uint32_t>(records.size());
  records.push_back(record);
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
  // The camera checked last is checked once for the whole frame, as a component would check
  // the camera it cached.
  if (state.checkedFrame != frame) {
    engine::Camera* checked = state.checkedCameraRef.Get();
    if (checked != nullptr && checked == state.checkedCamera && checked->isActiveAndEnabled()) {
      state.checkedFrame = frame;
    }
  }
  for (int k = 1; k <= kIntervals; ++k) {
    const auto bucket = static_cast<std::size_t>(frame % k);
    ProcessBucket(state.buckets[static_cast<std::size_t>(k - 1)][bucket], k);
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

void VisibilityLODRuntime::Reset() {
  SchedulerState& state = SchedulerState::Get();
  // The components in the buckets are enabled, so alive.
  for (auto& interval : state.buckets) {
    for (auto& bucket : interval) {
      for (Record& record : bucket.records) Release(record);
    }
  }
  state.Clear();
}

VisibilityLODRuntime::Driver* VisibilityLODRuntime::driver() {
  SchedulerState* state = SchedulerState::TryGet();
  return state != nullptr ? state->driver.Get() : nullptr;
}

int VisibilityLODRuntime::BucketEntryCount(int interval) {
  SchedulerState* state = SchedulerState::TryGet();
  if (state == nullptr || interval < 1 || interval > kIntervals) return 0;
  int count = 0;
  for (const auto& bucket : state->buckets[static_cast<std::size_t>(interval - 1)]) {
    for (const Record& record : bucket.records) count += record.lod != nullptr ? 1 : 0;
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
