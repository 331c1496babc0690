#pragma once
// The pool of the current grid A* search's points, dense by slot (a local cell index, plus two
// slots for a start and an end outside the grid). Emptying is a generation step, so a search
// allocates nothing once the pool fits the grid. Used under the search lock.

#include <cstdint>
#include <vector>

#include "core/singleton/Singleton.h"
#include "home/grid/Point.h"

namespace vg::home::grid {

class PointManager : public core::Singleton<PointManager> {
 public:
  // Makes room for `slots` points (allocates only when the pool grows) and empties it.
  void Resize(int slots);
  int SlotCount() const { return static_cast<int>(m_Points.size()); }

  bool Contains(int slot) const { return m_Stamp[static_cast<std::size_t>(slot)] == m_Generation; }
  // Adds a fresh point for the cell when the slot is empty; returns the stored point.
  Point& CreatePoint(int slot, int x, int y);
  // The stored point; throws std::out_of_range for an empty slot.
  Point& GetPoint(int slot);
  Point& At(int slot) { return m_Points[static_cast<std::size_t>(slot)]; }
  const Point& At(int slot) const { return m_Points[static_cast<std::size_t>(slot)]; }
  void CachePoint(int slot, const Point& point);
  void ClearData();
  static constexpr int CalPointId(int x, int y) { return Point::CalPointId(x, y); }
  // Not supported: throws std::logic_error.
  void Clear() override;

 private:
  friend class core::Singleton<PointManager>;
  PointManager() = default;

  std::vector<Point> m_Points;
  std::vector<std::uint32_t> m_Stamp;
  std::uint32_t m_Generation = 1;
};

}  // namespace vg::home::grid
