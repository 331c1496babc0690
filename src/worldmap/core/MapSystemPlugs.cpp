// Where the map system meets the gesture component, the route-line registry, the region byte
// map and the frame-rate watch. Each member here is the whole of what MapSystem asks of one of
// them; until a part is on the scene (or built), its members fall back to what the map system
// can do alone: the main camera over the map ground, no lines, no regions, no frame-rate watch.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapRegionDataManager.h"
#include "worldmap/core/MapSimplifyFPSMonitor.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/lines/MapLineManager.h"
#include "worldmap/zoom/InfiniteZoomController.h"

namespace vg::worldmap {

using engine::Vector3;

// ---- the gesture component ----

MapInteractableController* MapSystem::InteractableController() const { return _interactController.Get(); }

void MapSystem::SetInteractableController(MapInteractableController* controller) {
  _interactController = engine::Ref<MapInteractableController>(controller);
}

// Binds the component to this map: first the plane and size, then the event handlers, then the
// default zoom. It does nothing without a component, so SetInteractableController has to come
// first.
void MapSystem::GestureInit() {
  MapInteractableController* controller = InteractableController();
  if (controller == nullptr) return;
  engine::Scenode* ground = _mapMesh.Get();
  // Without a ground node the map plane is taken as the horizontal one through the origin.
  const Vector3 position = ground != nullptr ? ground->position() : Vector3(0, 0, 0);
  const Vector3 normal = ground != nullptr ? ground->up() : Vector3(0, 1, 0);
  controller->Init(position, normal, {static_cast<float>(_mapSize.x), static_cast<float>(_mapSize.y)});
  // The handlers hold a reference that they check on each call, not a bare this, so an event
  // arriving after the map is gone is ignored.
  engine::Ref<MapSystem> self(this);
  // Each event is cleared before its handler is added, so a second GestureInit on the same
  // component does not make one tap count twice. Handlers added by others before this point are
  // lost as well.
  controller->OnMapClickEvent()->Clear();
  controller->OnMapClickEvent()->Add([self](Vector3 point) {
    if (MapSystem* map = self.Get()) map->OnMapClick(point);
  });
  controller->OnMapScaleEndEvent()->Clear();
  controller->OnMapScaleEndEvent()->Add([self] {
    if (MapSystem* map = self.Get()) map->OnScaleEnd();
  });
  // No zoom-change handler is added back here; whoever wants one must subscribe after GestureInit.
  controller->ClearOnZoomChg();
  controller->ClearMoveEndEvent();
  controller->OnMoveEnd().Add([self] {
    if (MapSystem* map = self.Get()) map->OnMoveEnd();
  });
  controller->SetZoomDefault();
}

// Sets the drag sensitivity from the current zoom, handing GetValue the layer's two distances,
// each paired with its sensitivity. A MaxDragSensitive of 0 or less turns this off and leaves the
// component's value alone.
void MapSystem::GestureApplyDragSensitivity() {
  MapInteractableController* controller = InteractableController();
  if (controller == nullptr || MaxDragSensitive <= 0.0f) return;
  try {
    // GetValue may refuse its arguments with invalid_argument. As it is evaluated before the
    // setter is entered, the old sensitivity then stays in force.
    controller->SetDragSensitivity(MapInteractableController::GetValue(
        CurLayerMinDistance, MinDragSensitive, CurLayerMaxDistance, MaxDragSensitive, controller->CurrentCameraZoom()));
  } catch (const std::invalid_argument& error) {
    engine::Debug::LogWarning(std::string("MapSystem: the drag sensitivity stays as it was: ") + error.what());
  }
}

engine::Plane MapSystem::GestureMapPlane() const {
  MapInteractableController* controller = InteractableController();
  // The component's plane counts only once its Init has completed; until then the map's own plane
  // is used.
  return controller != nullptr && controller->InitCompleted ? controller->MapPlane() : MapPlane();
}

bool MapSystem::GestureReady() const {
  MapInteractableController* controller = InteractableController();
  // Having no component counts as ready, since there is nothing to wait for; only a component that
  // has not finished its Init answers false.
  return controller == nullptr || controller->InitCompleted;
}

bool MapSystem::GestureMoving() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr && controller->Moving;
}

// Centres the view on a map point; the Move2 methods below all end here. The check flag matters
// only to the component, as the fallback moves the main camera without any test.
void MapSystem::GestureLookAt(Vector3 point, bool check) {
  if (MapInteractableController* controller = InteractableController()) {
    controller->SetMapPosition(point, check);
    return;
  }
  engine::Camera* camera = Camera();
  if (camera == nullptr) return;
  engine::Scenode* eye = camera->node();
  const engine::Ray forward(eye->position(), eye->forward());
  float distance = 0.0f;
  // When the view ray misses the plane there is no focus point to shift from, so the camera is
  // placed straight above or below the target at its present height.
  if (!GestureMapPlane().Raycast(forward, distance)) {
    eye->SetPosition({point.x, eye->position().y, point.z});
    return;
  }
  // Keep the distance along the view ray; the camera moves parallel to the plane.
  const Vector3 focus = forward.GetPoint(distance);
  // The focus is where the camera looks now, and the camera moves by the same x and z as the focus
  // must. With the eye at (0, 10, 0), the focus at (0, 0, 10) and the target at (30, 0, 40), the
  // eye goes to (30, 10, 30).
  const Vector3 shift = point - focus;
  eye->SetPosition(eye->position() + Vector3(shift.x, 0.0f, shift.z));
}

void MapSystem::GestureViewportCorners() {
  // Cleared before the camera test, so a missing camera leaves an empty list and not the corners
  // of an earlier call.
  _viewportCorners.clear();
  engine::Camera* camera = Camera();
  if (camera == nullptr) return;
  const engine::Plane plane = GestureMapPlane();
  // The order runs round the edge of the viewport, so the resulting points form an outline and not
  // a crossed shape.
  constexpr Vector3 kCorners[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  for (const Vector3& corner : kCorners) {
    const engine::Ray ray = camera->ViewportPointToRay(corner);
    float enter = 0.0f;
    // A corner whose ray misses the plane, for example one above the horizon, is left out. The
    // list can therefore hold fewer than four points, and an index does not always mean the same
    // corner.
    if (plane.Raycast(ray, enter)) _viewportCorners.push_back(ray.GetPoint(enter));
  }
}

// The second argument is the world z; the height is 0.
void MapSystem::Move2Position(float x, float y) { GestureLookAt({x, 0.0f, y}, false); }

void MapSystem::Move2TilePosition(int x, int y, int size, bool isCheckCamPos) {
  const float half = static_cast<float>(size) / 2.0f;
  GestureLookAt({static_cast<float>(x) + half, 0.0f, static_cast<float>(y) + half}, isCheckCamPos);
}

void MapSystem::Move2WorldPos(float x, float y, float z) { GestureLookAt({x, y, z}, false); }

void MapSystem::Move2Scenode(engine::Scenode* target) {
  if (target != nullptr) GestureLookAt(target->position(), false);
}

// ---- the route-line registry ----

void MapSystem::LinesCreate() { _mapLineManager = std::make_shared<MapLineManager>(_lineMaterials); }

void MapSystem::LinesUpdate() {
  if (_mapLineManager) _mapLineManager->Update();
}

// The registry object stays after its release; only its contents go, and later calls still reach
// it.
void MapSystem::LinesRelease() {
  if (_mapLineManager) _mapLineManager->Release();
}

std::int64_t MapSystem::LinesHit(Vector3 worldPoint) {
  // This start value is the answer when there is no registry, and matches what TryHitLine writes
  // on a miss, so -1 means no line in both cases.
  std::int64_t uid = -1;
  if (_mapLineManager) _mapLineManager->TryHitLine(worldPoint, uid);
  return uid;
}

// ---- the region byte map ----

void MapSystem::RegionCreate() {
  // The region map asks the map its size while the map lives.
  _mapRegionDataManager = std::make_shared<MapRegionDataManager>(
      [map = engine::Ref<MapSystem>(this)]() -> std::optional<engine::Vector2Int> {
        // The reference is looked up on each request, so the region map sees the current size, and
        // gets no size once the map is gone.
        if (const MapSystem* alive = map.Get()) return alive->MapSize();
        return std::nullopt;
      });
}
void MapSystem::RegionRelease() {
  if (_mapRegionDataManager) _mapRegionDataManager->Release();
}
void MapSystem::RegionInit(const std::string& address) {
  if (!_mapRegionDataManager) {
    engine::Debug::LogWarning("[MapSystem] InitMapRegionDataManager before Init: '" + address + "' is not loaded");
    return;
  }
  _mapRegionDataManager->Init(address);
}
int MapSystem::RegionId(int x, int y) { return _mapRegionDataManager->GetRegionId(x, y); }

// ---- the frame-rate watch ----

void MapSystem::FpsCreate() { _simplifyFPSMonitor = std::make_shared<MapSimplifyFPSMonitor>(); }
void MapSystem::FpsUpdate() {
  if (_simplifyFPSMonitor) _simplifyFPSMonitor->Update();
}
void MapSystem::FpsRelease() {
  if (_simplifyFPSMonitor) _simplifyFPSMonitor->Release();
}
void MapSystem::FpsPause(bool paused) {
  if (_simplifyFPSMonitor) _simplifyFPSMonitor->OnPause(paused);
}

// ---- zoom layers ----

void MapSystem::ZoomCreate() {
  // The old controller is released before it is replaced, as someone may still hold it, such as a
  // ZoomCheck in progress; dropping the pointer alone would not end its work then.
  if (_zoomController) _zoomController->Release();
  _zoomController = std::make_shared<InfiniteZoomController>(this);
}
void MapSystem::ZoomCheck() {
  // The check may run script handlers that release the map: keep the controller alive.
  if (const std::shared_ptr<InfiniteZoomController> zoom = _zoomController) zoom->CheckLayer();
}
void MapSystem::ZoomRelease() {
  if (_zoomController) _zoomController->Release();
}

}  // namespace vg::worldmap
