/*
 * Joins the island's camera controller and area controller to the script callbacks. Awake claims
 * the instance slot, hooks the chunk streaming and sizes the tap buffers; OnEnable then binds the
 * controller's events, and OnDestroy lets go of all script handlers. Between them Update compares
 * the map point under the screen centre with the last one reported, and a tap turns ray hits into
 * a short marker list before the script callback runs. References are looked up at each use, so
 * calls made without a controller fall through quietly.
 */
#include "island/system/ZireIslandSystem.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>

#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "island/fog/FogMaskBuilder.h"

namespace vg::island {

using engine::Vector3;
using worldmap::MapRaycastReceiver;

namespace {

// Holds the live component per runtime rather than in a global, so two runtimes do not see each
// other's island.
struct IslandSystemRuntimeState final : engine::RuntimeExtension {
  explicit IslandSystemRuntimeState(engine::Runtime&) {}
  engine::Ref<ZireIslandSystem> instance;
};

// Looks the state up without creating it, so asking for the instance outside a runtime, or before
// any island has awoken, gives null.
IslandSystemRuntimeState* FindState() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime != nullptr ? runtime->FindExtension<IslandSystemRuntimeState>() : nullptr;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

// The previous position starts at infinity, which makes the first squared distance in Update
// infinite. The first frame with a controller therefore passes the movement threshold and reports
// its position, even when that is the origin.
ZireIslandSystem::ZireIslandSystem()
    : _onLuaChunkEnter(std::make_shared<ChunkEvent>()),
      _onLuaChunkExit(std::make_shared<ChunkEvent>()),
      _onViewportChg(std::make_shared<ViewportEvent>()),
      m_PrevWorldPosition{kInfinity, kInfinity, kInfinity} {}

ZireIslandSystem::~ZireIslandSystem() = default;

ZireIslandSystem* ZireIslandSystem::Instance() {
  IslandSystemRuntimeState* state = FindState();
  return state != nullptr ? state->instance.Get() : nullptr;
}

void ZireIslandSystem::Awake() {
  // The component that awakes last takes the slot; OnDestroy allows for this.
  engine::Runtime::Current().Extension<IslandSystemRuntimeState>().instance = engine::Ref<ZireIslandSystem>(this);
  if (!aoiController) aoiController = GetComponent<IslandAOIController>();
  if (IslandAOIController* areas = aoiController.Get()) {
    // The handlers capture a Ref and look it up on each call instead of holding a raw pointer,
    // because the area controller may still raise them after this component is gone.
    const engine::Ref<ZireIslandSystem> self(this);
    areas->OnChunkEnter = [self](int areaId, int chunkIdx) {
      if (ZireIslandSystem* live = self.Get()) live->OnAOIChunkEnter(areaId, chunkIdx);
    };
    areas->OnChunkExit = [self](int areaId, int chunkIdx) {
      if (ZireIslandSystem* live = self.Get()) live->OnAOIChunkExit(areaId, chunkIdx);
    };
  }
  // Lowered before the buffers are sized, since the capacity below is taken from this field once
  // and later changes to it have no effect on them.
  if (RaycastHitMaxCount > kMaxRaycastHitCount) {
    engine::Debug::LogError("[ZireIslandSystem] RaycastHitMaxCount " + std::to_string(RaycastHitMaxCount) +
                            " is above " + std::to_string(kMaxRaycastHitCount) + "; the tap buffer holds " +
                            std::to_string(kMaxRaycastHitCount));
    RaycastHitMaxCount = kMaxRaycastHitCount;
  }
  // A negative scene value becomes 0, which gives an empty buffer and taps that find no markers.
  const std::size_t capacity = static_cast<std::size_t>(std::max(RaycastHitMaxCount, 0));
  // Filled rather than reserved: the ray cast writes into existing elements through a span over
  // the vector's size, and that span would be empty after a mere reserve.
  _raycastHits.assign(capacity, engine::RaycastHit{});
  _hits.reserve(capacity);
  receiverUidSet.reserve(capacity);
}

void ZireIslandSystem::OnEnable() {
  IslandInteractableController* controller = _interactController.Get();
  if (controller == nullptr) return;
  // Both events are emptied before binding, so enabling the component again does not make one tap
  // run OnMapClick twice. This also removes handlers that others added to them.
  controller->OnMapClickEvent()->Clear();
  controller->OnMapScaleEndEvent()->Clear();
  controller->OnMapClickEvent()->Add(engine::Event<Vector3>::Handler::Bind(*this, &ZireIslandSystem::OnMapClick));
  controller->OnMapScaleEndEvent()->Add(engine::Event<>::Handler::Bind(*this, &ZireIslandSystem::OnMapScaleEnd));
  // As the island has always done: the scripts' zoom and move-end handlers go with each enable.
  controller->ClearOnZoomChg();
  controller->ClearMoveEndEvent();
}

void ZireIslandSystem::Update() {
  if (!_interactController) {
    // The previous position is kept, so once a controller is back the next comparison is still
    // made against the last point reported.
    m_CurWorldPosition = Vector3::zero;
    return;
  }
  m_CurWorldPosition = GetViewportCenterMapPosition();
  const float dx = m_CurWorldPosition.x - m_PrevWorldPosition.x;
  const float dz = m_CurWorldPosition.z - m_PrevWorldPosition.z;
  // Compares squared lengths to spare a root: 1e-10 is a move of 0.00001 units. The previous point
  // is not updated on this return, so a slow drift adds up until it crosses the threshold. Height
  // is ignored.
  if (dx * dx + dz * dz < 1e-10f) return;
  // The local copy keeps the event alive while it runs, even if a handler swaps it through
  // SetOnViewportChg.
  if (const std::shared_ptr<ViewportEvent> event = _onViewportChg) {
    event->InvokeGuarded("ZireIslandSystem.OnViewportChg", m_CurWorldPosition);
  }
  // Stored even when the event is null, so an event set later is first raised by the next movement
  // and not for the current point.
  m_PrevWorldPosition = m_CurWorldPosition;
}

void ZireIslandSystem::OnDestroy() {
  for (const std::shared_ptr<ChunkEvent>& event : {_onLuaChunkEnter, _onLuaChunkExit}) {
    // The setters accept null, hence the check before clearing.
    if (event) event->Clear();
  }
  if (_onViewportChg) _onViewportChg->Clear();
  // Emptying the functions also releases whatever the scripts captured in them.
  OnLuaMapClick = nullptr;
  OnLuaMapDown = nullptr;
  OnLuaMapUp = nullptr;
  OnLuaMapBeginDrag = nullptr;
  OnLuaMapDrag = nullptr;
  OnLuaMapEndDrag = nullptr;
  _activeUnits.clear();
  _hits.clear();
  receiverUidSet.clear();
  // The fog mask's working buffers belong to the island scene.
  FogMaskBuilder::ClearContext();
  // Another component may have taken the slot in its own Awake, so it is emptied just when it
  // still points here.
  if (IslandSystemRuntimeState* state = FindState(); state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
  }
}

// ---- taps ----

void ZireIslandSystem::OnMapClick(Vector3 position) {
  // Turns one tap into markers: cast a ray through the pointer, order the hits by distance, keep
  // the first enabled receiver of each uid, then tell the scripts. The position argument is passed
  // on untouched and plays no part in the cast.
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  // The pointer of a tap on a phone is its touch (still listed in the frame it ends).
  const engine::Vector2 pointer =
      engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
  const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0.0f});
  const int count = engine::Physics::RaycastNonAlloc(ray, std::span<engine::RaycastHit>(_raycastHits));
  // The buffer is reused between taps, so entries past count are left over from earlier ones and
  // must stay out of the sort.
  const auto hits = std::span<engine::RaycastHit>(_raycastHits).first(static_cast<std::size_t>(count));
  // Sorting comes before the uid filter because that filter keeps the first hit it meets, which
  // must be the nearest.
  std::sort(hits.begin(), hits.end(),
            [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
  _hits.clear();
  receiverUidSet.clear();
  for (const engine::RaycastHit& hit : hits) {
    engine::Scenode* hitNode = hit.node();
    if (hitNode == nullptr) continue;
    MapRaycastReceiver* receiver = hitNode->GetComponent<MapRaycastReceiver>();
    // Hits without an enabled receiver are passed over and do not block markers behind them.
    if (receiver == nullptr || !receiver->enabled()) continue;
    // One marker may be hit through several colliders. Hits at distances 2, 5 and 9 with uids 7, 7
    // and 3 leave the ones at 2 and 9. The search is linear, over at most as many uids as the hit
    // buffer holds.
    if (std::find(receiverUidSet.begin(), receiverUidSet.end(), receiver->Uid) != receiverUidSet.end()) continue;
    _hits.emplace_back(receiver);
    receiverUidSet.push_back(receiver->Uid);
  }
  // Called last, so the handler already reads this tap's markers from GetHits.
  if (OnLuaMapClick) OnLuaMapClick(position);
}

// ---- map points and chunks ----

Vector3 ZireIslandSystem::GetTouchMapPosition() const {
  const IslandInteractableController* controller = _interactController.Get();
  return controller != nullptr ? controller->TouchMapPosition() : Vector3::zero;
}

Vector3 ZireIslandSystem::GetViewportCenterMapPosition() const {
  const IslandInteractableController* controller = _interactController.Get();
  if (controller == nullptr) return Vector3::zero;
  engine::Ray ray;
  // The ray runs through the middle of the viewport; without a main camera the controller's own
  // node and its forward direction stand in.
  if (const engine::Camera* camera = engine::Camera::main()) {
    ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
  } else {
    const engine::Scenode& own = *controller->node();
    ray = engine::Ray(own.position(), own.forward());
  }
  float enter = 0.0f;
  // A ray that does not meet the map plane gives the origin, the same result as having no
  // controller, so callers cannot tell these cases from a real hit at zero.
  if (!controller->MapPlane().Raycast(ray, enter)) return Vector3::zero;
  return ray.GetPoint(enter);
}

std::optional<std::vector<int>> ZireIslandSystem::GetActiveChunks() {
  IslandAOIController* areas = aoiController.Get();
  if (areas == nullptr) return std::nullopt;
  return areas->getActiveChunks().Keys();
}

void ZireIslandSystem::OnAOIChunkEnter(int areaId, int chunkIdx) {
  // Holding a copy lets a handler replace the event during the call without destroying the one
  // being raised.
  if (const std::shared_ptr<ChunkEvent> event = _onLuaChunkEnter) {
    event->InvokeGuarded("ZireIslandSystem.OnLuaChunkEnter", areaId, chunkIdx);
  }
}

void ZireIslandSystem::OnAOIChunkExit(int areaId, int chunkIdx) {
  if (const std::shared_ptr<ChunkEvent> event = _onLuaChunkExit) {
    event->InvokeGuarded("ZireIslandSystem.OnLuaChunkExit", areaId, chunkIdx);
  }
}

// ---- camera commands ----

void ZireIslandSystem::SetDragMode(int mode) {
  if (IslandInteractableController* controller = _interactController.Get()) {
    controller->SetCurrentDragMode(static_cast<IslandDragMode>(mode));
  }
}

void ZireIslandSystem::SetZoomDefault() {
  if (IslandInteractableController* controller = _interactController.Get()) controller->SetZoomDefault();
}

void ZireIslandSystem::SetCameraFollowTarget(engine::Scenode* target, float height) {
  if (IslandInteractableController* controller = _interactController.Get()) controller->SetFollowTarget(target, height);
}

void ZireIslandSystem::SetCameraZoom(float height) {
  if (IslandInteractableController* controller = _interactController.Get()) controller->SetCameraZoom(height);
}

void ZireIslandSystem::StopCameraFollow() {
  if (IslandInteractableController* controller = _interactController.Get()) controller->StopFollowTarget();
}

void ZireIslandSystem::TweenCameraToMapPos(Vector3 mapPos, float speed, Callback callback, float offsetYPercent) {
  if (IslandInteractableController* controller = _interactController.Get()) {
    // Without a controller the callback is discarded and never called, so a caller must not depend
    // on it to continue.
    controller->TweenPosition(mapPos, speed, std::move(callback), offsetYPercent);
  }
}

void ZireIslandSystem::SetCameraToMapPos(Vector3 mapPos, float offsetYPercent) {
  if (IslandInteractableController* controller = _interactController.Get()) {
    controller->SetMapPosition(mapPos, true, offsetYPercent);
  }
}

void ZireIslandSystem::TweenCameraPosAndZoom(Vector3 mapPos, float targetZoom, float moveSpeed, float zoomSpeed,
                                             Callback callback, float offsetYPercent) {
  if (IslandInteractableController* controller = _interactController.Get()) {
    controller->TweenPosAndCameraZoom(mapPos, targetZoom, moveSpeed, zoomSpeed, std::move(callback), offsetYPercent);
  }
}

void ZireIslandSystem::SetCameraCanDrag(bool canDrag) {
  if (IslandInteractableController* controller = _interactController.Get()) controller->SetCanDrag(canDrag);
}

void ZireIslandSystem::SetGridVisible(bool visible) {
  if (engine::Scenode* grid = gridVisuals.Get()) grid->SetActive(visible);
}

void ZireIslandSystem::SetDragObjectScreenRect(float minX, float minY, float maxX, float maxY) {
  if (IslandInteractableController* controller = _interactController.Get()) {
    // Corners become an origin and a size: (10, 20) to (110, 70) is passed on as x 10, y 20, width
    // 100, height 50.
    controller->SetDragObjectScreenRect(engine::Rect(minX, minY, maxX - minX, maxY - minY));
  }
}

void ZireIslandSystem::ClearDragObjectScreenRect() {
  if (IslandInteractableController* controller = _interactController.Get()) controller->ClearDragObjectScreenRect();
}

// ---- effect budget ----

void ZireIslandSystem::SetMaxVisibleEffectsConfig(int count) {
  // Zero and negative counts are ignored and the earlier value stays.
  if (count > 0) maxVisibleEffectsConfig = count;
}

void ZireIslandSystem::SetMaxVisibleEffects(int count) {
  // The override stays negative until a positive count arrives, and MaxVisibleEffects falls back
  // to the configured count meanwhile. Dropping the override takes ResetMaxVisibleEffects, since
  // -1 is refused here.
  if (count > 0) currentMaxVisibleEffects = count;
}

void ZireIslandSystem::SetEffectInterval(float interval) {
  // Unlike the counts, zero is accepted.
  if (interval >= 0.0f) currentEffectInterval = interval;
}

// ---- unit views ----

void ZireIslandSystem::AddRenderUnit(std::uint32_t instId, int, Vector3, float) { (void)_activeUnits.find(instId); }

// The lookup result is discarded, so a known or unknown id changes nothing.
void ZireIslandSystem::SyncUnitState(std::uint32_t instId) { (void)_activeUnits.find(instId); }

// Erasing an id that is not registered does nothing.
void ZireIslandSystem::RemoveRenderUnit(std::uint32_t instId) { _activeUnits.erase(instId); }

// The strings are the names these members are known by to the registry, so renaming a member must
// not alter its string. The two current effect overrides are not registered and start at their -1
// defaults.
void RegisterZireIslandSystemType() {
  engine::TypeRegistry::Instance()
      .Register<ZireIslandSystem, engine::Behaviour>("ZireIslandSystem")
      .Field("aoiController", &ZireIslandSystem::aoiController)
      .Field("gridVisuals", &ZireIslandSystem::gridVisuals)
      .Field("_interactController", &ZireIslandSystem::_interactController)
      .Field("_cullingLODController", &ZireIslandSystem::_cullingLODController)
      .Field("maxVisibleEffectsConfig", &ZireIslandSystem::maxVisibleEffectsConfig)
      .Field("RaycastHitMaxCount", &ZireIslandSystem::RaycastHitMaxCount);
}

}  // namespace vg::island
