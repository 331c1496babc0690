#pragma once
// A 60 by 60 grid of switchable blocks that carve the navigation mesh, laid out from the node's
// position when the component is created (cell (x, y) spans x and z from the origin in steps of
// cellSize). On creation it scatters obstacleCount blocks at random free cells (at most
// kMaxScatterAttempts draws, from a time-seeded generator: engine::TimeSeed). Without a template
// it builds a default one: an inactive unit cube "DefaultObstacle" with a carving obstacle.

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

class NavMeshGridManager final : public engine::Behaviour {
 public:
  static constexpr int GridWidth = 60;
  static constexpr int GridHeight = 60;
  static constexpr int kMaxScatterAttempts = 500;
  static constexpr float kBlockHeight = 2.0f;

  float cellSize = 1.0f;
  int obstacleCount = 25;
  engine::Ref<engine::Scenode> obstaclePrefab;

  float CellSize() const { return cellSize; }
  void SetObstacleState(int x, int y, bool isBlocked);
  engine::Vector3 GridToWorld(int x, int y) const;
  // The cell under a point; false outside the grid (the indices are written anyway).
  bool WorldToGrid(engine::Vector3 world, int& x, int& y) const;

  // The block of a cell (null where none was made, or outside the grid).
  engine::Scenode* BlockAt(int x, int y) const;
  int BlockCount() const;
  engine::Vector3 origin() const { return m_Origin; }

 protected:
  void Awake() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  static bool InGrid(int x, int y) { return x >= 0 && x < GridWidth && y >= 0 && y < GridHeight; }
  engine::Scenode* MakeBlock(int x, int y, bool addObstacle);
  void Scatter();

  engine::Vector3 m_Origin;
  std::vector<engine::Ref<engine::Scenode>> m_Blocks;  // [x * GridHeight + y]
};

}  // namespace vg::island
