/*
 * Tracks which ground chunks the camera can see and reports each change through OnChunkEnter and
 * OnChunkExit. An update collects the visible chunks into _tempVisibleChunks by one of three
 * methods, all of which pass through AddChunk, where new chunks enter. What is active but was not
 * collected then exits. Updates run at most once per frame, started by camera movement in Update
 * or on demand by getActiveChunks. Areas are laid out two by two and count from 0 inside, but from
 * 1 in keys and events.
 */
#include "island/aoi/IslandAOIController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/GeometryUtility.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

using engine::Bounds;
using engine::Vector3;

namespace {

// Rotation difference in degrees as the streaming measures it: 0 for nearly equal rotations.
float TurnDegrees(const engine::Quaternion& a, const engine::Quaternion& b) {
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped.
  const float dot = std::fabs(engine::Quaternion::Dot(a, b));
  // Turns below roughly 0.16 degrees count as none: acos(0.999999) is about 0.0014 radians,
  // doubled and converted to degrees.
  if (dot > 0.999999f) return 0.0f;
  return 2.0f * std::acos(std::min(dot, 1.0f)) * (180.0f / 3.14159265358979f);
}

// Rounds down instead of toward zero: -0.5 gives -1, where a bare cast would give 0 and place a
// point outside the grid in its first cell.
int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }

}  // namespace

// The boxes are computed once, since areas never move. They lie flat around y = 0 and serve the
// frustum test.
IslandAOIController::IslandAOIController() : m_GroundPlane(Vector3::up, Vector3::zero) {
  for (int a = 0; a < kAreaCount; ++a) {
    const Vector3 origin = AreaOrigin(a);
    m_AreaBounds[static_cast<std::size_t>(a)] =
        Bounds({origin.x + AREA_SIZE / 2, 0.0f, origin.z + AREA_SIZE / 2}, {AREA_SIZE, 0.01f, AREA_SIZE});
    // Chunks are numbered row by row along x, the same numbering AddChunk produces from cx and cz.
    for (int index = 0; index < CHUNKS_PER_AREA; ++index) {
      const float cx = static_cast<float>(index % CHUNKS_PER_SIDE);
      const float cz = static_cast<float>(index / CHUNKS_PER_SIDE);
      m_ChunkBounds[static_cast<std::size_t>(a)][static_cast<std::size_t>(index)] =
          Bounds({origin.x + CHUNK_SIZE * cx + CHUNK_SIZE / 2, 0.0f, origin.z + CHUNK_SIZE * cz + CHUNK_SIZE / 2},
                 {CHUNK_SIZE, 0.01f, CHUNK_SIZE});
    }
  }
}

// Area 1 is one UNIT_SIZE along x, area 2 one along z and area 3 both. UNIT_SIZE is the distance
// between origins, while AREA_SIZE is the extent covered by chunks.
Vector3 IslandAOIController::AreaOrigin(int area) {
  return {static_cast<float>(area % 2) * UNIT_SIZE, 0.0f, static_cast<float>(area / 2) * UNIT_SIZE};
}

// An assigned camera wins. Otherwise the main camera is remembered and kept until m_Camera becomes
// empty again, even if another camera becomes the main one.
engine::Camera* IslandAOIController::ViewingCamera() {
  if (!m_Camera) {
    if (engine::Camera* main = engine::Camera::main()) m_Camera = engine::Ref<engine::Camera>(main);
  }
  return m_Camera.Get();
}

void IslandAOIController::Update() {
  engine::Camera* camera = ViewingCamera();
  if (camera == nullptr || camera->node() == nullptr) return;
  const engine::Scenode& eye = *camera->node();
  const Vector3 position = eye.position();
  const engine::Quaternion rotation = eye.rotation();
  // Compared with the pose of the last accepted change, not the last frame, so a slow drift adds
  // up until it crosses a threshold.
  if (Vector3::Distance(position, m_LastCamPos) < CAM_MOVE_THRESHOLD && TurnDegrees(rotation, m_LastCamRot) < 1.0f) {
    return;
  }
  m_LastCamPos = position;
  m_LastCamRot = rotation;
  UpdateAOI();
}

const IslandChunkSet& IslandAOIController::getActiveChunks() {
  // Covers frames in which Update skipped the work. The returned reference is the live set, so
  // later updates change it under the caller.
  if (m_LastUpdateFrame != engine::Time::frameCount()) UpdateAOI();
  return _activeChunks;
}

void IslandAOIController::UpdateAOI() {
  const std::int64_t frame = engine::Time::frameCount();
  if (m_LastUpdateFrame == frame) return;
  // Marked before the work starts, so a handler that calls getActiveChunks gets the set as it
  // stands instead of starting a nested update.
  m_LastUpdateFrame = frame;
  _tempVisibleChunks.Clear();
  engine::Camera* camera = ViewingCamera();
  // With no camera nothing is collected, and each active chunk exits below.
  if (camera != nullptr) {
    switch (m_Mode) {
      case AOIMode::CenterGrid: CollectCenterGrid(*camera); break;
      case AOIMode::FrustumBounds: CollectFrustumBounds(*camera); break;
      default: CollectViewport(*camera); break;
    }
  }
  // Exits after every enter: the keys to drop are listed first, so a handler that changes the
  // active set cannot disturb the walk.
  int removeCount = 0;
  _activeChunks.ForEach([&](int key) {
    if (!_tempVisibleChunks.Contains(key)) _chunksToRemove[static_cast<std::size_t>(removeCount++)] = key;
  });
  for (int i = 0; i < removeCount; ++i) {
    const int key = _chunksToRemove[static_cast<std::size_t>(i)];
    // The key holds the area times 100 plus the chunk index: 203 is area 2, chunk 3. The handler
    // runs while the key is still in the active set.
    if (OnChunkExit) OnChunkExit(key / 100, key % 100);
    _activeChunks.Remove(key);
  }
}

void IslandAOIController::AddChunk(int area, int cx, int cz) {
  const int chunkIdx = cz * CHUNKS_PER_SIDE + cx;
  const int key = IslandChunkSet::KeyOf(area + 1, chunkIdx);
  // Marked visible even when already active; otherwise the exit pass would drop a chunk that is
  // still in view.
  _tempVisibleChunks.Add(key);
  if (_activeChunks.Contains(key)) return;
  if (OnChunkEnter) OnChunkEnter(area + 1, chunkIdx);
  _activeChunks.Add(key);
}

void IslandAOIController::CollectFrustumBounds(const engine::Camera& camera) {
  m_FrustumPlanes = engine::GeometryUtility::CalculateFrustumPlanes(camera);
  for (int a = 0; a < kAreaCount; ++a) {
    // One test against the area's box spares the tests of all its chunks when the area is out of
    // view.
    if (!engine::GeometryUtility::TestPlanesAABB(m_FrustumPlanes, AreaBounds(a))) continue;
    for (int index = 0; index < CHUNKS_PER_AREA; ++index) {
      if (engine::GeometryUtility::TestPlanesAABB(m_FrustumPlanes, ChunkBounds(a, index))) {
        AddChunk(a, index % CHUNKS_PER_SIDE, index / CHUNKS_PER_SIDE);
      }
    }
  }
}

void IslandAOIController::CollectViewport(const engine::Camera& camera) {
  constexpr float kMax = std::numeric_limits<float>::max();
  static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Starts inverted so that the first ground hit sets both ends. Corners whose ray misses the
  // ground leave the box unchanged.
  Vector3 min{kMax, 0.0f, kMax};
  Vector3 max{-kMax, 0.0f, -kMax};
  for (std::size_t i = 0; i < m_CornerRays.size(); ++i) {
    m_CornerRays[i] = camera.ViewportPointToRay({kCorners[i][0], kCorners[i][1], 0.0f});
    float enter = 0.0f;
    if (!m_GroundPlane.Raycast(m_CornerRays[i], enter)) continue;
    const Vector3 hit = m_CornerRays[i].GetPoint(enter);
    min = Vector3::Min(min, hit);
    max = Vector3::Max(max, hit);
  }
  const Vector3 edge{EDGE_OFFSET, EDGE_OFFSET, EDGE_OFFSET};
  // An empty box (no corner on the ground) stays inverted and meets no area.
  if (min.x > max.x || min.z > max.z) return;
  Bounds view;
  view.SetMinMax(min - edge, max + edge);
  const Vector3 low = view.min();
  const Vector3 high = view.max();
  for (int a = 0; a < kAreaCount; ++a) {
    const Vector3 origin = AreaOrigin(a);
    const Bounds area({origin.x + AREA_SIZE / 2, 0.0f, origin.z + AREA_SIZE / 2}, {AREA_SIZE, 100.0f, AREA_SIZE});
    if (!area.Intersects(view)) continue;
    // Indices are relative to the area's origin and clamped to its grid, so a view starting before
    // the area begins at row 0 and one reaching past it ends at the last row.
    const int firstRow = std::max(0, FloorToInt((low.z - origin.z) / CHUNK_SIZE));
    const int lastRow = std::min(CHUNKS_PER_SIDE - 1, FloorToInt((high.z - origin.z) / CHUNK_SIZE));
    const int firstColumn = std::max(0, FloorToInt((low.x - origin.x) / CHUNK_SIZE));
    const int lastColumn = std::min(CHUNKS_PER_SIDE - 1, FloorToInt((high.x - origin.x) / CHUNK_SIZE));
    for (int cz = firstRow; cz <= lastRow; ++cz) {
      for (int cx = firstColumn; cx <= lastColumn; ++cx) AddChunk(a, cx, cz);
    }
  }
}

void IslandAOIController::CollectCenterGrid(const engine::Camera& camera) {
  const engine::Ray ray = camera.ViewportPointToRay({0.5f, 0.5f, 0.0f});
  float enter = 0.0f;
  // A view centre that misses the ground collects nothing, so all active chunks exit.
  if (!m_GroundPlane.Raycast(ray, enter)) return;
  const Vector3 hit = ray.GetPoint(enter);
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      // Each of the nine sample points finds its own area, so the block around the centre can span
      // neighbouring areas.
      const float x = hit.x + CHUNK_SIZE * static_cast<float>(dx);
      const float z = hit.z + CHUNK_SIZE * static_cast<float>(dz);
      const int column = FloorToInt(x / UNIT_SIZE);
      const int row = FloorToInt(z / UNIT_SIZE);
      if (column < 0 || column > 1 || row < 0 || row > 1) continue;
      const int cz = FloorToInt((z - UNIT_SIZE * static_cast<float>(row)) / CHUNK_SIZE);
      const int cx = FloorToInt((x - UNIT_SIZE * static_cast<float>(column)) / CHUNK_SIZE);
      // Drops points that lie within a unit but beyond its last chunk, which would otherwise get
      // an index belonging to another chunk.
      if (cx < 0 || cx >= CHUNKS_PER_SIDE || cz < 0 || cz >= CHUNKS_PER_SIDE) continue;
      // Inverts AreaOrigin: column 1 in row 1 is area 3.
      AddChunk(row * 2 + column, cx, cz);
    }
  }
}

// Clears the sets without sending exit events, so listeners have to release what they hold for
// active chunks themselves.
void IslandAOIController::OnDestroy() {
  OnChunkEnter = nullptr;
  OnChunkExit = nullptr;
  _activeChunks.Clear();
  _tempVisibleChunks.Clear();
}

void RegisterIslandAOIControllerType() {
  engine::TypeRegistry::Instance()
      .Register<IslandAOIController, engine::Behaviour>("IslandAOIController")
      .Field("m_Mode", &IslandAOIController::m_Mode)
      .Field("m_Camera", &IslandAOIController::m_Camera);
}

}  // namespace vg::island
