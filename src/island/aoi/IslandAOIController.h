#pragma once
// The island's area of interest: which 10 x 10 chunks of the four 60 x 60 areas (a 2 x 2 layout
// on the ground y = 0, area origins 100 units apart) the camera sees now. When the set changes,
// OnChunkEnter(areaId, chunkIdx) is called for every chunk that became visible, in the scan order
// of the mode, and then OnChunkExit for every chunk that stopped being visible, keys ascending.
//
//   aoi->m_Mode = IslandAOIController::AOIMode::CenterGrid;
//   aoi->OnChunkEnter = [](int area, int chunk) { ... };   // one handler; assignment replaces
//   const IslandChunkSet& live = aoi->getActiveChunks();    // brought up to date first
//
// The frame update runs UpdateAOI after the camera has moved 0.5 units or turned 1 degree from
// the pose of the last update; UpdateAOI scans at most once per frame. The sets are fixed flags
// and every box, ray and plane is made once: an update allocates nothing.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "island/aoi/IslandChunkSet.h"

namespace vg::island {

class IslandAOIController final : public engine::Behaviour {
 public:
  static constexpr float CHUNK_SIZE = 10.0f;
  static constexpr int CHUNKS_PER_SIDE = 6;
  static constexpr int CHUNKS_PER_AREA = 36;
  static constexpr float AREA_SIZE = 60.0f;
  static constexpr float AREA_GAP = 40.0f;
  static constexpr float UNIT_SIZE = 100.0f;
  static constexpr float EDGE_OFFSET = 2.0f;
  static constexpr float CAM_MOVE_THRESHOLD = 0.5f;
  static constexpr int kAreaCount = IslandChunkSet::kAreaCount;

  enum class AOIMode { Viewport = 0, CenterGrid = 1, FrustumBounds = 2 };
  using ChunkCallback = std::function<void(int areaId, int chunkIdx)>;

  IslandAOIController();

  // Origin (lowest x and z corner) of area index 0 to 3.
  static engine::Vector3 AreaOrigin(int area);

  AOIMode m_Mode = AOIMode::FrustumBounds;
  // The viewing camera; when unset, the main camera is taken at first use and kept.
  engine::Ref<engine::Camera> m_Camera;
  ChunkCallback OnChunkEnter;
  ChunkCallback OnChunkExit;

  // The live set of active chunk keys, after an update when none ran in this frame.
  const IslandChunkSet& getActiveChunks();
  // One scan of the mode; nothing when a scan already ran in this frame.
  void UpdateAOI();

  const engine::Bounds& AreaBounds(int area) const { return m_AreaBounds[static_cast<std::size_t>(area)]; }
  const engine::Bounds& ChunkBounds(int area, int chunkIdx) const {
    return m_ChunkBounds[static_cast<std::size_t>(area)][static_cast<std::size_t>(chunkIdx)];
  }
  std::int64_t lastUpdateFrame() const { return m_LastUpdateFrame; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Camera* ViewingCamera();
  void AddChunk(int area, int cx, int cz);
  void CollectFrustumBounds(const engine::Camera& camera);
  void CollectViewport(const engine::Camera& camera);
  void CollectCenterGrid(const engine::Camera& camera);

  engine::Vector3 m_LastCamPos{-999.0f, -999.0f, -999.0f};
  engine::Quaternion m_LastCamRot = engine::Quaternion::identity;
  std::int64_t m_LastUpdateFrame = 0;
  IslandChunkSet _activeChunks;
  IslandChunkSet _tempVisibleChunks;
  std::array<int, IslandChunkSet::kSlotCount> _chunksToRemove{};
  std::array<engine::Ray, 4> m_CornerRays{};
  std::array<engine::Plane, 6> m_FrustumPlanes{};
  engine::Plane m_GroundPlane;
  std::array<engine::Bounds, kAreaCount> m_AreaBounds{};
  std::array<std::array<engine::Bounds, CHUNKS_PER_AREA>, kAreaCount> m_ChunkBounds{};
};

void RegisterIslandAOIControllerType();

}  // namespace vg::island
