/*
 * Ties the parts of the world map together and keeps track of where the camera looks. Each frame
 * it takes the tile under the screen centre from the camera ray and the ground plane, and a new
 * tile updates the areas, the viewport rectangle and the viewport event. Init builds the parts in
 * a fixed order, and the two frame steps do nothing until it has finished. The stored centre and
 * the enlarged rectangle also serve the visibility tests. A click gathers the receivers under the
 * pointer and the line that was hit, then raises one event.
 */
#include "worldmap/core/MapSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "core/runtime/PerRuntime.h"
#include "core/log/GLog.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/log/ProcessReset.h"
#include "engine/math/MathJson.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenode.h"
#include "scripting/helpers/MathUtility.h"
#include "worldmap/core/AOIController.h"
#include "worldmap/core/MapEvents.h"
#include "worldmap/core/MapHelper.h"
#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapRaycastReceiver.h"

namespace vg::worldmap {

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

namespace {

// Holds the current map system separately for each runtime, so that one runtime never sees the
// system of another.
class MapSystemState final : public core::PerRuntime<MapSystemState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance = nullptr; }

  engine::Ref<MapSystem> instance;
};

// Centre of a square of tiles whose id names its lowest corner: for tile (10, 20) and size 3 it is
// (11.5, 21.5).
Vector2 FootprintCentre(int tileId, int size) {
  const Vector2Int tile = MapHelper::ExplainTileId(tileId);
  const float half = static_cast<float>(size) / 2.0f;
  return {static_cast<float>(tile.x) + half, static_cast<float>(tile.y) + half};
}

Vector2 TileCorner(int tileId) {
  const Vector2Int tile = MapHelper::ExplainTileId(tileId);
  return {static_cast<float>(tile.x), static_cast<float>(tile.y)};
}

std::string SceneName(const engine::Scenode* node) { return node != nullptr ? node->scene().name() : std::string(); }

// Replaces a null event with a fresh one. With the events made in the constructor, this lets the
// code raise them without a null check.
template <class E>
std::shared_ptr<E> OrEmpty(std::shared_ptr<E> event) {
  return event ? std::move(event) : std::make_shared<E>();
}

}  // namespace

MapSystem::MapSystem()
    : _onViewportChg(std::make_shared<ViewportEvent>()),
      _onMapClickEvent(std::make_shared<ClickEvent>()),
      _onMapCameraMoveEvent(std::make_shared<CameraMoveEvent>()),
      _onMapScaleEndEvent(std::make_shared<PlainEvent>()),
      _onMoveEnd(std::make_shared<PlainEvent>()) {
  _viewportCorners.reserve(SquareVertexCount);
  _hits.reserve(kDefaultRaycastHitMaxCount);
}

MapSystem::~MapSystem() = default;

// Null while no state exists for the runtime or no system has been stored in it.
MapSystem* MapSystem::Instance() {
  const MapSystemState* state = MapSystemState::TryGet();
  return state != nullptr ? state->instance.Get() : nullptr;
}

void MapSystem::ClearStateWithoutRuntime() { MapSystemState::ClearDetached(); }

// The newest system to wake becomes the instance. The array size fixed here caps how many hits one
// click can look at.
void MapSystem::Awake() {
  MapSystemState::Get().instance = engine::Ref<MapSystem>(this);
  // The hit array follows the (scene-set) count, never below one hit or above a sane bound.
  RaycastHitMaxCount = std::clamp(RaycastHitMaxCount, 1, 256);
  _raycastHits.assign(static_cast<std::size_t>(RaycastHitMaxCount), engine::RaycastHit{});
  core::GLog::Debug("[MapSystem] created in scene " + SceneName(node()));
}

// ---- lifecycle ----

void MapSystem::Init(int x, int y) {
  _curTilePosition = {x, y};
  // The middle of the start tile: tile (10, 20) gives (10.5, 0, 20.5).
  _curWorldPosition = {static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f};
  FpsCreate();
  MapTileRange = {0.0f, 0.0f, static_cast<float>(_mapSize.x), static_cast<float>(_mapSize.y)};
  GestureInit();
  _aoiController = std::make_shared<AOIController>();
  // The area data needs the map and grid sizes before any tile can be placed in a grid, as the
  // last step of Init does.
  _aoiController->DataManager().Init(_mapSize, _aoiGridSize);
  // Comes after GestureInit, and before the viewport rectangle, which is taken from the view this
  // call sets up.
  GestureLookAt({static_cast<float>(x), 0.0f, static_cast<float>(y)}, false);
  UpdateViewportRect();
  LinesCreate();
  RegionCreate();
  ZoomCreate();
  _aoiController->UpdateCurrentAOIGridIdByTilePos(_curTilePosition);
  // Set last, so that Update and LateUpdate never run on a half-built map.
  _inited = true;
}

void MapSystem::Release() {
  // Cleared first, which stops the frame steps before the parts they use are released.
  _inited = false;
  if (_aoiController) _aoiController->Release();
  LinesRelease();
  FpsRelease();
  RegionRelease();
  ZoomRelease();
  MapEvents::Clear();
  engine::Debug::Log("MapSystem Release " + SceneName(node()));
}

// ---- scene values and events ----

engine::Scenode* MapSystem::CamFollowGo() const { return _camFollowGo.Get(); }
void MapSystem::SetCamFollowGo(engine::Scenode* node) { _camFollowGo = engine::Ref<engine::Scenode>(node); }

void MapSystem::SetOnViewportChanged(std::shared_ptr<ViewportEvent> event) { _onViewportChg = OrEmpty(std::move(event)); }
void MapSystem::SetOnMapClickEvent(std::shared_ptr<ClickEvent> event) { _onMapClickEvent = OrEmpty(std::move(event)); }
void MapSystem::SetOnMapCameraMoveEvent(std::shared_ptr<CameraMoveEvent> event) {
  _onMapCameraMoveEvent = OrEmpty(std::move(event));
}
void MapSystem::SetOnMapScaleEndEvent(std::shared_ptr<PlainEvent> event) { _onMapScaleEndEvent = OrEmpty(std::move(event)); }
void MapSystem::SetOnMoveEndEvent(std::shared_ptr<PlainEvent> event) { _onMoveEnd = OrEmpty(std::move(event)); }

// Keeps the main camera it found and looks again only when that reference is empty. The result can
// still be null, so callers check it.
engine::Camera* MapSystem::Camera() {
  if (m_camera.Get() == nullptr) m_camera = engine::Ref<engine::Camera>(engine::Camera::main());
  return m_camera.Get();
}

void MapSystem::GetMapCoordXY(int& x, int& y) const {
  x = _curTilePosition.x;
  y = _curTilePosition.y;
}

// ---- frame work ----

void MapSystem::Update() {
  // LateUpdate does the camera work, after the updates have moved things.
  if (!_inited) return;
  LinesUpdate();
  FpsUpdate();
}

void MapSystem::LateUpdate() {
  if (!_inited) return;
  if (engine::Camera* camera = Camera()) {
    // (0.5, 0.5) is the middle of the viewport, so the hit on the ground is the point the camera
    // looks at. If the ray misses the plane, the last position and tile stay.
    const engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    float enter = 0.0f;
    if (GestureMapPlane().Raycast(ray, enter)) {
      _curWorldPosition = ray.GetPoint(enter);
      // floor and not a plain cast, which rounds towards zero: x = -0.3 has to become tile -1,
      // outside the map, and not tile 0.
      _curTilePosition = {static_cast<int>(std::floor(_curWorldPosition.x)), static_cast<int>(std::floor(_curWorldPosition.z))};
      if (_curTilePosition != _cachedTilePosition) {
        // Stored even for a tile outside the map, so the change is handled once and not again
        // every frame.
        _cachedTilePosition = _curTilePosition;
        OnViewportCellChanged(_curTilePosition.x, _curTilePosition.y);
      }
    }
  }
  // Runs after the centre was read, so the smoothing below starts from this frame's real camera
  // target.
  FollowStep();
  // The local copy keeps the event alive during the call, even if a handler installs another one
  // through the setter. The other events are raised in the same way.
  const std::shared_ptr<CameraMoveEvent> moved = _onMapCameraMoveEvent;
  moved->InvokeGuarded("MapSystem.OnMapCameraMoveEvent", GestureMoving());
  ZoomCheck();
}

void MapSystem::OnApplicationPause(bool paused) { FpsPause(paused); }

// Keeps the camera on the followed node plus CamFollowOffset; without a node it leaves the camera
// alone.
void MapSystem::FollowStep() {
  engine::Scenode* follow = _camFollowGo.Get();
  if (follow == nullptr) return;
  Vector3 target = follow->position() + CamFollowOffset;
  // Farther away than the threshold the camera glides, and _camFollowVelocity carries its speed
  // from frame to frame. Within the threshold, or with the tween off, it goes straight to the
  // target. The infinite limit means the glide has no top speed.
  if (IsTweenToCamFollow && Vector3::Distance(target, _curWorldPosition) > CamFollowTweenThreshold) {
    target = Vector3::SmoothDamp(_curWorldPosition, target, _camFollowVelocity, CamFollowTime, std::numeric_limits<float>::infinity(),
                                 engine::Time::deltaTime());
  }
  GestureLookAt(target, false);
}

void MapSystem::OnViewportCellChanged(int x, int y) {
  // Tiles run from 0 to size - 1, so on a map 1200 wide x = 1200 is already outside. Nothing is
  // sent for such tiles, nor before the gestures and areas are ready.
  if (x < 0 || y < 0 || x >= _mapSize.x || y >= _mapSize.y || !GestureReady() || !_aoiController) return;
  _aoiController->OnViewportCellChanged(_curTilePosition);
  // The rectangle is renewed before the event, so handlers that test visibility get answers for
  // the new view.
  UpdateViewportRect();
  const std::shared_ptr<ViewportEvent> changed = _onViewportChg;
  changed->InvokeGuarded("MapSystem.OnViewportChanged", _curTilePosition.x, _curTilePosition.y);
}

// Takes the smallest axis-aligned box around the ground corners of the view and widens it on every
// side. IsLineInViewport tests against the result.
void MapSystem::UpdateViewportRect() {
  GestureViewportCorners();
  // Without corners the previous rectangle stays in use.
  if (_viewportCorners.empty()) return;
  float minX = _viewportCorners[0].x, maxX = minX, minZ = _viewportCorners[0].z, maxZ = minZ;
  for (const Vector3& corner : _viewportCorners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minZ = std::min(minZ, corner.z);
    maxZ = std::max(maxZ, corner.z);
  }
  const float grow = _viewportCheckOffset;
  // Corners spanning x 490..510 and z 495..520 with an offset of 2 give a rectangle at (488, 493)
  // of 24 x 29: the start moves by one offset and the size grows by two.
  _viewportCheckRect = engine::Rect(minX - grow, minZ - grow, maxX - minX + 2.0f * grow, maxZ - minZ + 2.0f * grow);
}

// Without a ground mesh the map is the horizontal plane at height 0.
engine::Plane MapSystem::MapPlane() const {
  const engine::Scenode* ground = _mapMesh.Get();
  return ground != nullptr ? engine::Plane(ground->up(), ground->position()) : engine::Plane(Vector3::up, Vector3::zero);
}

// ---- clicks ----

void MapSystem::OnMapClick(Vector3 worldPoint) { HandleClick(worldPoint); }

// Sends the centre of the footprint through the normal click path: tile (10, 20) with size 3
// clicks (11.5, 0, 21.5).
void MapSystem::SimulateClickTile(int x, int y, int size) {
  const float half = static_cast<float>(size) / 2.0f;
  HandleClick({static_cast<float>(x) + half, 0.0f, static_cast<float>(y) + half});
}

void MapSystem::HandleClick(Vector3 worldPoint) {
  // Clicks before Init are dropped without an event.
  if (!_aoiController) return;
  // Both results are emptied first, so a handler never finds receivers from an earlier click.
  _hits.clear();
  receiverUidSet.clear();
  if (engine::Camera* camera = Camera()) {
    // The pointer of a tap on a phone is its touch (still listed in the frame it ends).
    const Vector2 pointer =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
    const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0.0f});
    // Fills the array allocated in Awake, so a click can return no more hits than it has room for.
    // Only the first count entries belong to this click.
    const int count = engine::Physics::RaycastNonAlloc(ray, std::span<engine::RaycastHit>(_raycastHits));
    for (int i = 0; i < count; ++i) {
      const engine::RaycastHit& hit = _raycastHits[static_cast<std::size_t>(i)];
      engine::Scenode* hitNode = hit.node();
      if (hitNode == nullptr) continue;
      MapRaycastReceiver* receiver = hitNode->GetComponent<MapRaycastReceiver>();
      if (receiver == nullptr || !receiver->enabled()) continue;
      // insert reports true only for a uid not seen in this click, so hits on uids 7, 7 and 9 list
      // two receivers. For a repeated uid the first hit is the one kept.
      if (receiverUidSet.insert(receiver->Uid).second) _hits.emplace_back(receiver);
    }
  }
  // Found before the event is raised, since handlers receive the uid along with the point. The
  // event also goes out when no receiver was hit.
  _hitLineUid = LinesHit(worldPoint);
  const std::shared_ptr<ClickEvent> clicked = _onMapClickEvent;
  clicked->InvokeGuarded("MapSystem.OnMapClickEvent", worldPoint, _hitLineUid);
}

void MapSystem::OnScaleEnd() {
  // The rectangle and the event need the areas; the drag sensitivity below is applied in either
  // case.
  if (_aoiController) {
    UpdateViewportRect();
    const std::shared_ptr<PlainEvent> ended = _onMapScaleEndEvent;
    ended->InvokeGuarded("MapSystem.OnMapScaleEndEvent");
  }
  GestureApplyDragSensitivity();
}

void MapSystem::OnMoveEnd() {
  const std::shared_ptr<PlainEvent> ended = _onMoveEnd;
  ended->InvokeGuarded("MapSystem.OnMoveEndEvent");
}

// Linear and not limited to the two points: through (0, 10) and (100, 30), x = 25 gives 15 and x =
// 200 gives 50.
float MapSystem::LineValue(float x1, float y1, float x2, float y2, float x) {
  if (x1 == x2) throw std::invalid_argument("x1 and x2 cannot be equal (vertical line is not a function)");
  return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

// Only stores the four values; this call does not recompute a sensitivity already in effect.
void MapSystem::SetDragSensitivity(float maxSensitive, float minSensitive, float curLayerMaxDistance,
                                   float curLayerMinDistance) {
  MaxDragSensitive = maxSensitive;
  MinDragSensitive = minSensitive;
  CurLayerMaxDistance = curLayerMaxDistance;
  CurLayerMinDistance = curLayerMinDistance;
}

// ---- areas ----

int MapSystem::AOICenterGridId() const {
  // This query and AOIGridIds answer with an empty value before Init, unlike the ones below that
  // go through NeedAreas and throw.
  return _aoiController ? _aoiController->DataManager().CurrentCenterAOIGridId() : kNoId;
}

std::vector<int> MapSystem::AOIGridIds() const {
  return _aoiController ? _aoiController->DataManager().CurrentAOIGridIds() : std::vector<int>{};
}

namespace {
// Turns a call made before Init into a clear std::logic_error instead of a null dereference.
AOIController& NeedAreas(const std::shared_ptr<AOIController>& controller) {
  if (!controller) throw std::logic_error("the map system has no areas before Init");
  return *controller;
}
}  // namespace

int MapSystem::GetAOIGridId(int x, int y) const { return NeedAreas(_aoiController).GetAOIGridId(x, y); }
std::int64_t MapSystem::GetAOIGridHash(int gridId) { return NeedAreas(_aoiController).GetAOIGridHash(gridId); }
int MapSystem::GetAOIGridIdByHash(std::int64_t hash) const { return NeedAreas(_aoiController).GetAOIGridIdByHash(hash); }

void MapSystem::InitMapRegionDataManager(const std::string& address) { RegionInit(address); }

// Answers -1 until a region manager exists, the same value the manager gives while it has no data.
int MapSystem::GetRegionId(int x, int y) { return _mapRegionDataManager ? RegionId(x, y) : -1; }

void MapSystem::GetMapCenterPositionByLand(int x, int y, int size, float& cx, float& cz) {
  const float half = static_cast<float>(size) / 2.0f;
  cx = static_cast<float>(x) + half;
  cz = static_cast<float>(y) + half;
}

// ---- visibility ----

bool MapSystem::IsPointInsideViewPort(Vector3 point) {
  engine::Camera* camera = Camera();
  if (camera == nullptr) return false;
  const Vector3 v = camera->WorldToViewportPoint(point);
  return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

// One visible corner is enough. The test on the view centre covers a rectangle larger than the
// screen, whose corners can all be outside: 50 x 50 tiles at (100, 100) count as visible while the
// camera looks at (120, 130).
bool MapSystem::CheckRectInViewport(Vector2Int tile, int width, int height) {
  const float x = static_cast<float>(tile.x), y = static_cast<float>(tile.y);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (IsPointInsideViewPort({x, 0, y}) || IsPointInsideViewPort({x, 0, y + h}) || IsPointInsideViewPort({x + w, 0, y + h}) ||
      IsPointInsideViewPort({x + w, 0, y})) {
    return true;
  }
  const Vector3 centre = _curWorldPosition;
  return centre.x >= x && centre.x <= x + w && centre.z >= y && centre.z <= y + h;
}

bool MapSystem::IsInViewport(int x, int y, int size) {
  if (!_aoiController) return false;
  // Widened to 64 bits before subtracting, so extreme tile numbers cannot overflow.
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(x) - _curTilePosition.x);
  const std::int64_t dy = std::abs(static_cast<std::int64_t>(y) - _curTilePosition.y);
  // A cheap rejection that avoids projecting corners. The tile must be beyond the offset on both
  // axes; one that is far on a single axis goes on to the full test.
  if (dx > OutViewPortOffset && dy > OutViewPortOffset) return false;
  return CheckRectInViewport({x, y}, size, size);
}

bool MapSystem::IsPointInViewport(float x, float y, float xRange, float yRange) {
  if (!_aoiController) return false;
  engine::Camera* camera = Camera();
  if (camera == nullptr) return false;
  // Tests the middle of the tile on the ground. The ranges widen the screen by a fraction of its
  // size: an xRange of 0.1 accepts from -0.1 to 1.1.
  const Vector3 v = camera->WorldToViewportPoint({x + 0.5f, 0.0f, y + 0.5f});
  return v.x >= -xRange && v.x <= 1.0f + xRange && v.y >= -yRange && v.y <= 1.0f + yRange;
}

bool MapSystem::isScenodeInViewport(engine::Scenode* target, float xRange, float yRange) {
  if (target == nullptr) return false;
  // Only x and z are used, so the height of the node does not matter.
  const Vector3 p = target->position();
  return IsPointInViewport(p.x, p.z, xRange, yRange);
}

bool MapSystem::IsLineInViewport(int beginTileId, int endTileId, int beginTileSize, int endTileSize) const {
  if (!_aoiController) return false;
  const Vector2 begin = FootprintCentre(beginTileId, beginTileSize);
  const Vector2 end = FootprintCentre(endTileId, endTileSize);
  // An end inside the rectangle settles it at once. Otherwise both ends are outside and the line
  // may still cross the view between them.
  if (_viewportCheckRect.Contains(begin) || _viewportCheckRect.Contains(end)) return true;
  return scripting::MathUtility::IsLineIntersectRect(begin, end, _viewportCheckRect.min(), _viewportCheckRect.max());
}

// The grid covers its first tile up to that tile plus the grid size: first tile (20, 30) and size
// 10 x 10 give the box (20, 30) to (30, 40). The line runs between tile corners here, not
// footprint centres.
bool MapSystem::IsLineIntersectAOIGrid(int beginTileId, int endTileId, int aoiGridId) const {
  const AOIController& areas = NeedAreas(_aoiController);
  const Vector2Int first = areas.GridId2TilePosition(aoiGridId);
  const Vector2Int size = areas.DataManager().AOIGridSize();
  const Vector2 min(static_cast<float>(first.x), static_cast<float>(first.y));
  const Vector2 max(static_cast<float>(first.x) + static_cast<float>(size.x), static_cast<float>(first.y) + static_cast<float>(size.y));
  return scripting::MathUtility::IsLineIntersectRect(TileCorner(beginTileId), TileCorner(endTileId), min, max);
}

// Tests the line against the centre grid together with its eight neighbours. With first tile (20,
// 30) and size 10 x 10 the box runs from (10, 20) to (40, 50), three grids each way.
bool MapSystem::IsLineGridRelativeTileNPG(int bx, int by, int ex, int ey) const {
  const AOIController& areas = NeedAreas(_aoiController);
  const Vector2Int first = areas.GridId2TilePosition(areas.DataManager().CurrentCenterAOIGridId());
  const Vector2 size(static_cast<float>(areas.DataManager().AOIGridSize().x), static_cast<float>(areas.DataManager().AOIGridSize().y));
  const Vector2 corner(static_cast<float>(first.x), static_cast<float>(first.y));
  return scripting::MathUtility::IsLineIntersectRect({static_cast<float>(bx), static_cast<float>(by)},
                                                      {static_cast<float>(ex), static_cast<float>(ey)}, corner - size,
                                                      corner + size * 2.0f);
}

// Same test for callers that hold tile ids; it only splits them into coordinates.
bool MapSystem::IsLineGridRelativeTileNPG(int beginTileId, int endTileId) const {
  const Vector2Int begin = MapHelper::ExplainTileId(beginTileId);
  const Vector2Int end = MapHelper::ExplainTileId(endTileId);
  return IsLineGridRelativeTileNPG(begin.x, begin.y, end.x, end.y);
}

// ---- registration ----

void RegisterMapSystemType() {
  // Registered along with the system because HandleClick looks for this component on the nodes it
  // hits.
  RegisterMapRaycastReceiverType();
  engine::TypeRegistry::Instance()
      .Register<MapSystem, engine::Behaviour>("MapSystem")
      .Field("MapTileRange", &MapSystem::MapTileRange)
      .Field("_mapMesh", &MapSystem::_mapMesh)
      .Field("_interactController", &MapSystem::_interactController)
      .Field("_lineMaterials", &MapSystem::_lineMaterials)
      .Field("_mapSize", &MapSystem::_mapSize)
      .Field("_aoiGridSize", &MapSystem::_aoiGridSize)
      .Field("RaycastHitMaxCount", &MapSystem::RaycastHitMaxCount)
      .Field("CamFollowOffset", &MapSystem::CamFollowOffset)
      .Field("CamFollowTime", &MapSystem::CamFollowTime)
      .Field("IsTweenToCamFollow", &MapSystem::IsTweenToCamFollow)
      .Field("CamFollowTweenThreshold", &MapSystem::CamFollowTweenThreshold)
      .Field("RenderInterval", &MapSystem::RenderInterval)
      .Field("IsZoomIconTweenSwitch", &MapSystem::IsZoomIconTweenSwitch)
      .Field("MaxDragSensitive", &MapSystem::MaxDragSensitive)
      .Field("MinDragSensitive", &MapSystem::MinDragSensitive)
      .Field("CurLayerMaxDistance", &MapSystem::CurLayerMaxDistance)
      .Field("CurLayerMinDistance", &MapSystem::CurLayerMinDistance);
  // Hooks the state kept outside any runtime into the process reset, for this class and for
  // MapEvents, so that it does not carry over.
  engine::RegisterProcessReset("MapSystem", &MapSystem::ClearStateWithoutRuntime);
  engine::RegisterProcessReset("MapEvents", &MapEvents::ClearStateWithoutRuntime);
}

}  // namespace vg::worldmap
