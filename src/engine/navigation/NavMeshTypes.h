#pragma once
// The plain records of the navigation mesh: what a bake reads (settings, source geometry with an
// area per triangle or box, the named areas), what queries answer (hits, paths) and the
// triangulation of the baked mesh.
//
// Areas: 0 "Walkable", 1 "Not Walkable" (never part of the mesh), 2 "Jump", then the named areas
// of the bake from index 3 on, at most kMaxAreas in all. An area mask has bit i for area i (the
// Detour polygon flags), kAllAreas selects every area.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace vg::engine {

inline bool IsFiniteVector(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct NavMeshAreas {
  static constexpr int kWalkable = 0;
  static constexpr int kNotWalkable = 1;
  static constexpr int kJump = 2;
  static constexpr int kFirstNamed = 3;
  // Detour keeps 16 polygon flags: one per area.
  static constexpr int kMaxAreas = 16;
  static constexpr int kAllAreas = -1;
  static constexpr std::size_t kMaxNameLength = 64;

  // Name of area i ("" when there is none).
  static const char* BuiltInName(int area);
};

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;  // degrees
  float cellSize = 0.1666667f;
  float cellHeight = 0.1f;
  int tileSize = 64;  // cells per tile side
};

// Source geometry of a bake: triangles (three indices each, an area each) and boxes (axis
// aligned, an area each). Areas index the bake's area table.
struct NavMeshBuildSource {
  struct Box {
    Vector3 center;
    Vector3 size{1, 1, 1};
    int area = NavMeshAreas::kWalkable;
  };
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<int> triangleAreas;  // one per triangle
  std::vector<Box> boxes;

  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area = NavMeshAreas::kWalkable);
  // A flat quad (two triangles) spanning [min.x, max.x] x [min.z, max.z] at height y.
  void AddQuad(float minX, float minZ, float maxX, float maxZ, float y,
               int area = NavMeshAreas::kWalkable);
  void AddBox(Vector3 center, Vector3 size, int area = NavMeshAreas::kWalkable) {
    boxes.push_back(Box{center, size, area});
  }
};

struct NavMeshHit {
  Vector3 position;
  float distance = 0.0f;
  int mask = 0;  // the area bit of the polygon hit
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// A computed path: its status and corner points (start first). Capacity is fixed: a path with
// more corners than kMaxCorners is cut there and counts as partial.
class NavMeshPath {
 public:
  static constexpr int kMaxPolygons = 256;
  static constexpr int kMaxCorners = 256;

  NavMeshPathStatus status() const { return m_Status; }
  const std::vector<Vector3>& corners() const { return m_Corners; }
  void ClearCorners() {
    m_Corners.clear();
    m_Status = NavMeshPathStatus::PathInvalid;
  }

 private:
  friend class NavMeshWorld;
  NavMeshPathStatus m_Status = NavMeshPathStatus::PathInvalid;
  std::vector<Vector3> m_Corners;
};

// The baked mesh as triangles: vertices, three indices per triangle and each triangle's area.
struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<int> areas;
};

}  // namespace vg::engine
