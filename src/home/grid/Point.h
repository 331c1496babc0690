#pragma once
// One grid A* search node. The id is x * 1000 + y in grid coordinates (unique up to 1000 cells
// per side); the pool keeps points by local cell instead, so the parent is also kept as the
// parent's pool slot, which stays unique for every grid size.

#include <climits>

namespace vg::home::grid {

struct Point {
  static constexpr int kNoParent = INT_MIN;

  int mParentId = kNoParent;
  int mParentSlot = -1;
  int mId = 0;
  int F = 0;
  int G = 0;
  int H = 0;
  int X = 0;
  int Y = 0;

  static constexpr int CalPointId(int x, int y) { return static_cast<int>(static_cast<unsigned>(x) * 1000u + static_cast<unsigned>(y)); }

  void CalcF() { F = G + H; }
  int CompareTo(const Point& rhs) const { return F - rhs.F; }
  int GetId() const { return mId; }
  bool HasParent() const { return mParentSlot >= 0; }
  void SetParentPoint(int parentId, int parentSlot) {
    mParentId = parentId;
    mParentSlot = parentSlot;
  }
};

}  // namespace vg::home::grid
