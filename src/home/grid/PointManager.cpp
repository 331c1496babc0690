/*
 * Stores search points in slots stamped with a generation, so raising one counter empties the
 * whole pool.
 */
#include "home/grid/PointManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vg::home::grid {

void PointManager::Resize(int slots) {
  const auto count = static_cast<std::size_t>(std::max(0, slots));
  if (m_Points.size() != count) {
    m_Points.assign(count, Point{});
    m_Stamp.assign(count, 0);
    m_Generation = 1;
  }
  ClearData();
}

void PointManager::ClearData() {
  if (++m_Generation == 0) {
    // The stamps wrapped: forget every old one.
    std::fill(m_Stamp.begin(), m_Stamp.end(), 0);
    // Generation 0 is skipped because a stamp of 0 marks a slot that was never filled.
    m_Generation = 1;
  }
}

Point& PointManager::CreatePoint(int slot, int x, int y) {
  Point& point = At(slot);
  // A filled slot keeps its point and ignores x and y; a stale one is reset first, as old costs
  // and parents remain in memory.
  if (!Contains(slot)) {
    point = Point{};
    point.X = x;
    point.Y = y;
    point.mId = CalPointId(x, y);
    m_Stamp[static_cast<std::size_t>(slot)] = m_Generation;
  }
  return point;
}

Point& PointManager::GetPoint(int slot) {
  // The range is tested first because Contains indexes without a check.
  if (slot < 0 || slot >= SlotCount() || !Contains(slot)) {
    throw std::out_of_range("PointManager.GetPoint: no point in slot " + std::to_string(slot));
  }
  return At(slot);
}

void PointManager::CachePoint(int slot, const Point& point) {
  At(slot) = point;
  m_Stamp[static_cast<std::size_t>(slot)] = m_Generation;
}

void PointManager::Clear() { throw std::logic_error("PointManager.Clear is not implemented"); }

}  // namespace vg::home::grid
