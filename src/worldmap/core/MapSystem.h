#pragma once
// The entry component of the world-map scene. The scripts load the scene and call Init(x, y)
// with the tile to look at; from then on, after all updates of each frame, the map system finds
// the tile under the screen centre (a ray through the viewport centre onto the map plane),
// moves the areas of interest when it changes (MapEvents), follows CamFollowGo when set and
// raises OnMapCameraMoveEvent with the camera's moving flag. Taps that the gesture component
// reports become one OnMapClickEvent(world point, line uid) with the tapped markers in Hits.
//
//   MapSystem* map = MapSystem::Instance();   // the last one created; null once destroyed
//   map->Init(500, 500);                      // AOIDataChg (the areas), then CenterPieceIdChg
//   map->OnMapClickEvent()->Add(handler);     // scripts may also replace the event object
//   map->Release();                           // frame work stops, MapEvents cleared
//
// Members that need the areas answer false, -1 or kNoId before the first Init. The map ground
// (`_mapMesh`) defines the map plane by its position and up vector.
//
// Plug points. The gesture component (MapInteractableController: the map camera, drags,
// pinches, taps) and the route-line registry (MapLineManager) live in their own files; the map
// system reaches them only through the private Gesture* and Lines* members below, defined in
// MapSystemPlugs.cpp. Without a gesture component on the scene those fall back to the main
// camera and the map ground (the camera looks at a point keeping its distance); without a line
// registry no line is ever hit. The camera members that only forward to the gesture component
// (Move2*, Tween*, the zoom members, SetSensitivityParams, ...) are declared at the end and
// defined with it. The region byte map, the frame-rate watch and the zoom layers plug in the
// same way (Region*, Fps*, Zoom*; the zoom-layer check runs last in the late update). Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Camera;
class Material;
class RectTransform;
class Scenode;
}  // namespace vg::engine

namespace vg::worldmap {

class AOIController;
class MapRaycastReceiver;
class MapInteractableController;  // the map camera and its gestures
class MapLineManager;             // the route and march lines
class MapRegionDataManager;       // the region byte map
class MapSimplifyFPSMonitor;      // the frame-rate watch
class InfiniteZoomController;     // the zoom layers

// The map system's events, each a type of its own so that each reaches the scripts as its own
// class: the centre tile (x, y), a click (world point, line uid), the camera's moving flag, and
// the events without arguments (scale end, move end).
struct MapViewportEvent final : engine::Event<int, int> {};
struct MapClickEvent final : engine::Event<engine::Vector3, std::int64_t> {};
struct MapCameraMoveEvent final : engine::Event<bool> {};
struct MapPlainEvent final : engine::Event<> {};

class MapSystem final : public engine::Behaviour {
 public:
  using ViewportEvent = MapViewportEvent;
  using ClickEvent = MapClickEvent;
  using CameraMoveEvent = MapCameraMoveEvent;
  using PlainEvent = MapPlainEvent;
  using Callback = std::function<void()>;

  static constexpr int kNoId = -2147483648;
  static constexpr int SquareVertexCount = 4;
  // Tiles farther than this along both axes from the centre tile are never in the viewport.
  static constexpr int OutViewPortOffset = 15;
  static constexpr int kDefaultRaycastHitMaxCount = 10;

  MapSystem();
  ~MapSystem() override;

  // The map system created last in this runtime; null once it is destroyed.
  static MapSystem* Instance();

  // ---- lifecycle ----
  void Init(int x, int y);
  void Release();
  bool Inited() const { return _inited; }

  // ---- scene values (the scene may set them; nothing else writes them) ----
  engine::Vector2Int MapSize() const { return _mapSize; }
  engine::Vector2Int AOIGridSize() const { return _aoiGridSize; }

  // ---- state for the scripts ----
  engine::Vector4 MapTileRange{0, 0, 0, 0};
  engine::Vector3 CamFollowOffset{0, 0, 0};
  float CamFollowTime = 0.5f;
  bool IsTweenToCamFollow = true;
  float CamFollowTweenThreshold = 0.01f;
  float RenderInterval = 0.03333f;
  bool IsZoomIconTweenSwitch = false;
  float MaxDragSensitive = 0.0f;
  float MinDragSensitive = 0.0f;
  float CurLayerMaxDistance = 0.0f;
  float CurLayerMinDistance = 0.0f;
  int RaycastHitMaxCount = kDefaultRaycastHitMaxCount;

  double ServerTimeOffset() const { return _serverTimeOffset; }
  void SetServerTimeOffset(double value) { _serverTimeOffset = value; }
  bool SetCanInvokeCameraMoveEvent() const { return _isInvokeCameraMoveEvent; }
  void SetSetCanInvokeCameraMoveEvent(bool value) { _isInvokeCameraMoveEvent = value; }
  engine::Scenode* CamFollowGo() const;
  void SetCamFollowGo(engine::Scenode* node);

  // The events; the scripts may replace an event object (null leaves an empty one).
  const std::shared_ptr<ViewportEvent>& OnViewportChanged() const { return _onViewportChg; }
  void SetOnViewportChanged(std::shared_ptr<ViewportEvent> event);
  const std::shared_ptr<ClickEvent>& OnMapClickEvent() const { return _onMapClickEvent; }
  void SetOnMapClickEvent(std::shared_ptr<ClickEvent> event);
  const std::shared_ptr<CameraMoveEvent>& OnMapCameraMoveEvent() const { return _onMapCameraMoveEvent; }
  void SetOnMapCameraMoveEvent(std::shared_ptr<CameraMoveEvent> event);
  const std::shared_ptr<PlainEvent>& OnMapScaleEndEvent() const { return _onMapScaleEndEvent; }
  void SetOnMapScaleEndEvent(std::shared_ptr<PlainEvent> event);
  const std::shared_ptr<PlainEvent>& OnMoveEndEvent() const { return _onMoveEnd; }
  void SetOnMoveEndEvent(std::shared_ptr<PlainEvent> event);

  // ---- owned parts (null before the first Init) ----
  const std::shared_ptr<AOIController>& GetAOIController() const { return _aoiController; }
  const std::shared_ptr<MapLineManager>& GetMapLineManager() const { return _mapLineManager; }
  const std::shared_ptr<MapRegionDataManager>& GetMapRegionDataManager() const { return _mapRegionDataManager; }
  const std::shared_ptr<MapSimplifyFPSMonitor>& GetSimplifyFPSMonitor() const { return _simplifyFPSMonitor; }
  // Made anew by every Init; the scripts configure it with its own Init.
  const std::shared_ptr<InfiniteZoomController>& GetInfiniteZoomController() const { return _zoomController; }
  MapInteractableController* InteractableController() const;
  // Scene wiring, for code that builds the map scene itself.
  void SetInteractableController(MapInteractableController* controller);
  void SetLineMaterials(std::vector<engine::Ref<engine::Material>> materials) { _lineMaterials = std::move(materials); }
  const std::vector<engine::Ref<engine::Material>>& LineMaterials() const { return _lineMaterials; }

  // ---- where the camera looks ----
  engine::Vector2Int MapTilePosition() const { return _curTilePosition; }
  engine::Vector2Int GetMapCoord() const { return _curTilePosition; }
  void GetMapCoordXY(int& x, int& y) const;
  engine::Vector3 CurrentWorldPosition() const { return _curWorldPosition; }
  engine::Rect ViewportCheckRect() const { return _viewportCheckRect; }
  const std::vector<engine::Vector3>& ViewportCorners() const { return _viewportCorners; }
  // The engine's main camera, looked up on first use and kept.
  engine::Camera* Camera();
  // The markers of the last click, one per uid, in the order the physics query found them.
  const std::vector<engine::Ref<MapRaycastReceiver>>& Hits() const { return _hits; }
  std::int64_t HitLineUid() const { return _hitLineUid; }

  // ---- areas and regions ----
  int AOICenterGridId() const;
  // The current area ids (a copy; empty before Init).
  std::vector<int> AOIGridIds() const;
  // These three need Init first (a Lua error without it).
  int GetAOIGridId(int x, int y) const;
  std::int64_t GetAOIGridHash(int gridId);
  int GetAOIGridIdByHash(std::int64_t hash) const;
  void InitMapRegionDataManager(const std::string& address);
  // -1 before Init.
  int GetRegionId(int x, int y);
  static void GetMapCenterPositionByLand(int x, int y, int size, float& cx, float& cz);

  // ---- visibility tests ----
  bool IsPointInsideViewPort(engine::Vector3 point);
  // True when a corner of the rectangle is in the viewport, or when the map point under the
  // screen centre lies in it (a footprint enclosing the whole viewport is visible).
  bool CheckRectInViewport(engine::Vector2Int tile, int width, int height);
  bool IsInViewport(int x, int y, int size);
  bool IsPointInViewport(float x, float y, float xRange, float yRange);
  bool isScenodeInViewport(engine::Scenode* node, float xRange, float yRange);
  bool IsLineInViewport(int beginTileId, int endTileId, int beginTileSize, int endTileSize) const;
  bool IsLineIntersectAOIGrid(int beginTileId, int endTileId, int aoiGridId) const;
  bool IsLineGridRelativeTileNPG(int bx, int by, int ex, int ey) const;
  bool IsLineGridRelativeTileNPG(int beginTileId, int endTileId) const;

  // ---- clicks and frame work ----
  // A tap at this world point (the gesture component's click event).
  void OnMapClick(engine::Vector3 worldPoint);
  void SimulateClickTile(int x, int y, int size);
  void OnViewportCellChanged(int x, int y);
  // The gesture component's scale end and move end.
  void OnScaleEnd();
  void OnMoveEnd();
  // The straight line through (x1, y1) and (x2, y2) at x; equal x1 and x2 throw
  // std::invalid_argument.
  static float LineValue(float x1, float y1, float x2, float y2, float x);
  void SetDragSensitivity(float maxSensitive, float minSensitive, float curLayerMaxDistance, float curLayerMinDistance);

  // ---- camera members, forwarded to the gesture component (defined with it) ----
  void Move2Position(float x, float y);
  void Move2TilePosition(int x, int y, int size, bool isCheckCamPos);
  void Move2WorldPos(float x, float y, float z);
  void Move2Scenode(engine::Scenode* node);
  // Tweens of the camera: footprint centres (x + size/2, y + size/2) or world points, with a
  // callback when done (the zoom forms: after the zoom).
  void Tween2TilePos(int x, int y, float duration, Callback callback, int size);
  void Tween2WorldPos(engine::Vector3 worldPos, float duration, Callback callback);
  void TweenPosAndZoom(engine::Vector3 position, float targetZoom, float duration, Callback callback);
  void TweenCoordinationAndZoom(int x, int y, float targetZoom, int size, float duration, Callback callback);
  void TweenCameraZoom(float targetZoom, float duration, Callback callback);
  void KillCameraTween();
  engine::Vector3 MapPosition2ScreenPoint(float x, float y, float z);
  // Moves the map so that a screen-space element comes inside the screen, by a shift of
  // minDis to maxDis world units, over `duration`.
  void ClampUIInsideScreen(engine::RectTransform* rectTransform, float maxDis, float minDis, float duration);
  // Zoom: the previous zoom is the one ResetCameraZoom returns to.
  void SetCameraZoomMax();
  void SetCameraZoomDefault();
  void ResetCameraZoom();
  void SetCameraZoomNoClamp(float zoom);
  float GetCurrentCameraZoom() const;
  float GetDefaultCameraZoom() const;
  float GetCameraZoomMax() const;
  float GetCameraZoomMin() const;
  void SetZoomRange(engine::Vector2 range);
  void SetZoomMaxRange(int maxHeight);
  // The far clip plane is never below 1000 (not a number gives 1000).
  void SetSensitivityParams(float scroll, float drag, float pinch, float farClipPlane);
  float GetCameraVelocitySqr() const;
  float GetCurMoveDistance() const;

  // Empties the state kept without a runtime (the process reset).
  static void ClearStateWithoutRuntime();

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;

 private:
  friend void RegisterMapSystemType();

  void UpdateViewportRect();
  void FollowStep();
  void HandleClick(engine::Vector3 worldPoint);
  engine::Plane MapPlane() const;

  // ---- plug points (MapSystemPlugs.cpp) ----
  // Init steps 4 to 6 and 9: initialise the gesture component with the map plane and size, take
  // its click, scale-end and move-end events, set its zoom to the default.
  void GestureInit();
  // Scale end: the gesture component's drag sensitivity from the current layer's line.
  void GestureApplyDragSensitivity();
  // The gesture component's map plane (the map ground's without one).
  engine::Plane GestureMapPlane() const;
  bool GestureReady() const;
  bool GestureMoving() const;
  // Makes the camera look at a map point (`check`: keep it inside the map).
  void GestureLookAt(engine::Vector3 point, bool check);
  // Fills _viewportCorners with the map points under the viewport corners (0,0), (0,1), (1,1),
  // (1,0); a corner whose ray misses the plane is left out.
  void GestureViewportCorners();
  void LinesCreate();
  void LinesUpdate();
  void LinesRelease();
  // The uid of the line under a world point, -1 for none.
  std::int64_t LinesHit(engine::Vector3 worldPoint);
  void RegionCreate();
  void RegionRelease();
  void RegionInit(const std::string& address);
  int RegionId(int x, int y);
  void FpsCreate();
  void FpsUpdate();
  void FpsRelease();
  void FpsPause(bool paused);
  void ZoomCreate();
  void ZoomCheck();
  void ZoomRelease();

  engine::Vector2Int _mapSize{1000, 1000};
  engine::Vector2Int _aoiGridSize{20, 20};
  double _serverTimeOffset = 0.0;
  bool _isInvokeCameraMoveEvent = false;
  engine::Ref<engine::Scenode> _mapMesh;
  engine::Ref<MapInteractableController> _interactController;
  std::vector<engine::Ref<engine::Material>> _lineMaterials;

  std::shared_ptr<AOIController> _aoiController;
  std::shared_ptr<MapLineManager> _mapLineManager;
  std::shared_ptr<MapRegionDataManager> _mapRegionDataManager;
  std::shared_ptr<MapSimplifyFPSMonitor> _simplifyFPSMonitor;
  std::shared_ptr<InfiniteZoomController> _zoomController;

  engine::Vector2Int _cachedTilePosition{0, 0};
  engine::Vector2Int _curTilePosition{0, 0};
  engine::Vector3 _curWorldPosition{0, 0, 0};

  std::shared_ptr<ViewportEvent> _onViewportChg;
  std::shared_ptr<ClickEvent> _onMapClickEvent;
  std::shared_ptr<CameraMoveEvent> _onMapCameraMoveEvent;
  std::shared_ptr<PlainEvent> _onMapScaleEndEvent;
  std::shared_ptr<PlainEvent> _onMoveEnd;

  std::vector<engine::Vector3> _viewportCorners;
  float _viewportCheckOffset = 1.0f;
  engine::Rect _viewportCheckRect;
  engine::Ref<engine::Camera> m_camera;

  std::vector<engine::Ref<MapRaycastReceiver>> _hits;
  std::vector<engine::RaycastHit> _raycastHits;
  std::unordered_set<std::int64_t> receiverUidSet;
  std::int64_t _hitLineUid = kNoId;
  bool _inited = false;

  engine::Ref<engine::Scenode> _camFollowGo;
  engine::Vector3 _camFollowVelocity{0, 0, 0};
};

void RegisterMapSystemType();

}  // namespace vg::worldmap
