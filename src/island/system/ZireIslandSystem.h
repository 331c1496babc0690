#pragma once
// The entry component of the island scene, on its root object; the live one is Instance() (set
// when it is created, cleared when that same component is destroyed).
//
// At creation it takes the area controller (the scene's, else the one on its node) and turns
// its chunk streaming into OnLuaChunkEnter / OnLuaChunkExit; each enable wires the camera
// controller's tap and zoom-end events to it (and drops the scripts' OnZoomChg and OnMoveEnd
// handlers of that controller). Every frame it raises OnViewportChg when the map point under the
// screen centre moves in x or z. A tap is resolved into the pick markers under the pointer
// (GetHits, nearest first, one per uid, at most RaycastHitMaxCount) before the controller sends
// the tap message on to the scripts, and then OnLuaMapClick is called. The scripts' camera
// commands are forwarded to the controller and do nothing without one.
//
//   ZireIslandSystem* island = ZireIslandSystem::Instance();
//   island->OnLuaChunkEnter()->Add([](int area, int chunk) { ... });
//   std::optional<std::vector<int>> keys = island->GetActiveChunks();   // none without areas
//
// A tap allocates nothing: the hit buffer, the marker list and the uid list are sized once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "island/aoi/IslandAOIController.h"
#include "island/camera/IslandInteractableController.h"
#include "island/system/IslandRenderUnit.h"
#include "worldmap/core/MapRaycastReceiver.h"

namespace vg::island {

struct IslandChunkEvent final : engine::Event<int, int> {};
struct IslandViewportEvent final : engine::Event<engine::Vector3> {};

class ZireIslandSystem final : public engine::Behaviour {
 public:
  using ChunkEvent = IslandChunkEvent;
  using ViewportEvent = IslandViewportEvent;
  using MapCallback = std::function<void(engine::Vector3)>;
  using Callback = IslandInteractableController::Callback;

  static constexpr int kDefaultRaycastHitMaxCount = 10;
  // A scene value above this is lowered to it (with an error line).
  static constexpr int kMaxRaycastHitCount = 256;

  ZireIslandSystem();
  ~ZireIslandSystem() override;

  // The live island system, or null.
  static ZireIslandSystem* Instance();

  engine::Ref<IslandAOIController> aoiController;
  engine::Ref<engine::Scenode> gridVisuals;
  engine::Ref<IslandInteractableController> _interactController;
  // Offered to the scripts; the system never calls it.
  engine::Ref<engine::Behaviour> _cullingLODController;

  // Events the scripts may read, add to or replace (a replaced-by-none event raises nothing).
  const std::shared_ptr<ChunkEvent>& OnLuaChunkEnter() const { return _onLuaChunkEnter; }
  void SetOnLuaChunkEnter(std::shared_ptr<ChunkEvent> event) { _onLuaChunkEnter = std::move(event); }
  const std::shared_ptr<ChunkEvent>& OnLuaChunkExit() const { return _onLuaChunkExit; }
  void SetOnLuaChunkExit(std::shared_ptr<ChunkEvent> event) { _onLuaChunkExit = std::move(event); }
  const std::shared_ptr<ViewportEvent>& OnViewportChg() const { return _onViewportChg; }
  void SetOnViewportChg(std::shared_ptr<ViewportEvent> event) { _onViewportChg = std::move(event); }

  // Called after a tap has been resolved into markers.
  MapCallback OnLuaMapClick;
  // Accepted from the scripts and never called: pointer, drag and release reach them as messages.
  MapCallback OnLuaMapDown, OnLuaMapUp, OnLuaMapBeginDrag, OnLuaMapDrag, OnLuaMapEndDrag;

  int maxVisibleEffectsConfig = 4;
  int currentMaxVisibleEffects = -1;
  float currentEffectInterval = -1.0f;
  // Size of the tap's hit buffer, taken when the component is created.
  int RaycastHitMaxCount = kDefaultRaycastHitMaxCount;

  int MaxVisibleEffects() const { return currentMaxVisibleEffects >= 0 ? currentMaxVisibleEffects : maxVisibleEffectsConfig; }
  float EffectInterval() const { return currentEffectInterval >= 0.0f ? currentEffectInterval : 0.0f; }
  engine::Vector3 CurrentWorldPosition() const { return m_CurWorldPosition; }

  // ---- taps ----
  void OnMapClick(engine::Vector3 position);
  // The markers of the last tap, nearest first (the live list, refilled by the next tap).
  const std::vector<engine::Ref<worldmap::MapRaycastReceiver>>& GetHits() const { return _hits; }

  // ---- map points and chunks ----
  engine::Vector3 GetTouchMapPosition() const;
  engine::Vector3 GetViewportCenterMapPosition() const;
  // A new list of the active chunk keys (after an update when none ran in this frame); none
  // without an area controller.
  std::optional<std::vector<int>> GetActiveChunks();

  // ---- camera commands (nothing without a controller) ----
  void SetDragMode(int mode);
  void SetZoomDefault();
  void SetCameraFollowTarget(engine::Scenode* target, float height = -1.0f);
  void SetCameraZoom(float height = -1.0f);
  void StopCameraFollow();
  void TweenCameraToMapPos(engine::Vector3 mapPos, float speed = -1.0f, Callback callback = nullptr,
                           float offsetYPercent = 0.0f);
  void SetCameraToMapPos(engine::Vector3 mapPos, float offsetYPercent = 0.0f);
  void TweenCameraPosAndZoom(engine::Vector3 mapPos, float targetZoom, float moveSpeed, float zoomSpeed = -1.0f,
                             Callback callback = nullptr, float offsetYPercent = 0.0f);
  void SetCameraCanDrag(bool canDrag);
  void SetGridVisible(bool visible);
  void SetDragObjectScreenRect(float minX, float minY, float maxX, float maxY);
  void ClearDragObjectScreenRect();

  // ---- effect budget ----
  void SetMaxVisibleEffectsConfig(int count);
  void SetMaxVisibleEffects(int count);
  void ResetMaxVisibleEffects() { currentMaxVisibleEffects = -1; }
  void SetEffectInterval(float interval);
  void ResetEffectInterval() { currentEffectInterval = -1.0f; }

  // ---- unit views: the registry stays empty ----
  void AddRenderUnit(std::uint32_t instId, int configId, engine::Vector3 pos, float rotation);
  void SyncUnitState(std::uint32_t instId);
  void RemoveRenderUnit(std::uint32_t instId);
  void UpdateTerrainShader() {}
  void RenderDecorations() {}

  // Area-controller handlers: raise the chunk events with the same arguments.
  void OnAOIChunkEnter(int areaId, int chunkIdx);
  void OnAOIChunkExit(int areaId, int chunkIdx);
  // Listener of the controller's zoom end: nothing to do.
  void OnMapScaleEnd() {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ChunkEvent> _onLuaChunkEnter;
  std::shared_ptr<ChunkEvent> _onLuaChunkExit;
  std::shared_ptr<ViewportEvent> _onViewportChg;
  std::unordered_map<std::uint32_t, engine::Ref<IslandRenderUnit>> _activeUnits;
  std::vector<engine::Ref<worldmap::MapRaycastReceiver>> _hits;
  std::vector<engine::RaycastHit> _raycastHits;
  // The uids taken during one tap; a short list sized with the hit buffer, so a tap never grows it.
  std::vector<std::int64_t> receiverUidSet;
  engine::Vector3 m_CurWorldPosition{};
  engine::Vector3 m_PrevWorldPosition;
};

void RegisterZireIslandSystemType();

}  // namespace vg::island
