/*
 * Opens and closes cells of a navigation mesh by switching obstacle nodes on and off. Awake sets
 * up the origin, the cell array and the template, in that order, before Scatter uses them. Later
 * calls make a block when its cell is first closed and from then on only toggle it.
 */
#include "island/navmesh/NavMeshGridManager.h"

#include <cmath>

#include "engine/loop/TimeSeed.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Primitives.h"

namespace vg::island {

using engine::Vector3;

void NavMeshGridManager::Awake() {
  // Read once, so the cell maths keep this origin even if the node moves later.
  m_Origin = node()->position();
  m_Blocks.assign(static_cast<std::size_t>(GridWidth * GridHeight), {});
  if (!obstaclePrefab.IsAlive()) {
    // Kept under the grid so it goes with it; inactive, so it never carves itself.
    obstaclePrefab = engine::Primitives::Create(engine::PrimitiveType::Cube, "DefaultObstacle", node());
    obstaclePrefab->AddComponent<engine::NavMeshObstacle>()->carving = true;
    obstaclePrefab->SetActive(false);
  }
  Scatter();
}

void NavMeshGridManager::Scatter() {
  engine::Random::Generator random(engine::TimeSeed::Next());
  int placed = 0;
  // A draw that hits a taken cell uses up an attempt too, so the loop ends even when obstacleCount
  // exceeds the free cells, with fewer blocks placed.
  for (int attempt = 0; attempt < kMaxScatterAttempts && placed < obstacleCount; ++attempt) {
    const int x = random.Range(0, GridWidth);
    const int y = random.Range(0, GridHeight);
    if (m_Blocks[static_cast<std::size_t>(x * GridHeight + y)].IsAlive()) continue;
    if (MakeBlock(x, y, true) != nullptr) ++placed;
  }
}

engine::Scenode* NavMeshGridManager::MakeBlock(int x, int y, bool addObstacle) {
  const Vector3 at = GridToWorld(x, y);
  engine::Ref<engine::Scenode> block =
      engine::Object::Instantiate(obstaclePrefab, at, engine::Quaternion::identity, node());
  if (!block.IsAlive()) return nullptr;
  block->SetLocalScale(Vector3(cellSize, kBlockHeight, cellSize));
  if (addObstacle && block->GetComponent<engine::NavMeshObstacle>() == nullptr) {
    block->AddComponent<engine::NavMeshObstacle>()->carving = true;
  }
  // A copy of the default template starts inactive and would not carve without this.
  block->SetActive(true);
  // Column by column: cell (2, 5) is at 2 * 60 + 5 = 125.
  m_Blocks[static_cast<std::size_t>(x * GridHeight + y)] = block;
  return block.Get();
}

void NavMeshGridManager::SetObstacleState(int x, int y, bool isBlocked) {
  if (!InGrid(x, y) || m_Blocks.empty()) return;
  // An opened cell keeps its inactive block for reuse, so BlockAt and BlockCount still report it.
  // Opening a cell that never had one does nothing.
  if (engine::Scenode* block = m_Blocks[static_cast<std::size_t>(x * GridHeight + y)].Get()) {
    block->SetActive(isBlocked);
  } else if (isBlocked) {
    MakeBlock(x, y, false);
  }
}

Vector3 NavMeshGridManager::GridToWorld(int x, int y) const {
  return Vector3(m_Origin.x + (static_cast<float>(x) + 0.5f) * cellSize, m_Origin.y,
                 m_Origin.z + (static_cast<float>(y) + 0.5f) * cellSize);
}

bool NavMeshGridManager::WorldToGrid(Vector3 world, int& x, int& y) const {
  // Floor and not a plain cast, which would turn -0.3 into cell 0; floor gives -1, outside the
  // grid.
  const float fx = std::floor((world.x - m_Origin.x) / cellSize);
  const float fy = std::floor((world.z - m_Origin.z) / cellSize);
  // Clamped before the cast: a point far outside (or NaN) must not overflow the int.
  auto toInt = [](float v) {
    if (!(v == v)) return -1;
    return static_cast<int>(std::fmax(-1e9f, std::fmin(1e9f, v)));
  };
  x = toInt(fx);
  y = toInt(fy);
  return InGrid(x, y);
}

engine::Scenode* NavMeshGridManager::BlockAt(int x, int y) const {
  if (!InGrid(x, y) || m_Blocks.empty()) return nullptr;
  return m_Blocks[static_cast<std::size_t>(x * GridHeight + y)].Get();
}

int NavMeshGridManager::BlockCount() const {
  int count = 0;
  for (const engine::Ref<engine::Scenode>& block : m_Blocks) count += block.IsAlive() ? 1 : 0;
  return count;
}

}  // namespace vg::island
