/*
 * Implements the parts of the map helper that are not inline: the tile under a world point,
 * integer geometry tests on tiles, a precision warning, and the throwing functions behind the
 * checks of the inline packings. It keeps no state. The region test relies on the segment test to
 * settle border points before it looks at crossings.
 */
#include "worldmap/core/MapHelper.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/log/GLog.h"
#include "engine/math/Mathf.h"

namespace vg::worldmap {

namespace {
// Products of two int differences need 65 bits in the worst case.
using Wide = __int128;
}  // namespace

int MapHelper::GetTileId(engine::Vector3 position) {
  // Flooring, unlike a cast, sends -0.5 to tile -1 and not 0; the world z becomes the tile's y, so
  // (12.7, 0, 3.2) gives 120003.
  return BuildTileId(engine::Mathf::FloorToInt(position.x), engine::Mathf::FloorToInt(position.z));
}

bool MapHelper::IsEdgeTile(int x, int y, engine::Vector2Int mapSize, engine::Vector2Int edgeSize) {
  // Widened before subtracting so that extreme sizes cannot overflow. With a map of 1000 and an
  // edge of 20, x below 20 or from 980 up is edge.
  const std::int64_t right = static_cast<std::int64_t>(mapSize.x) - edgeSize.x;
  const std::int64_t top = static_cast<std::int64_t>(mapSize.y) - edgeSize.y;
  return x >= right || y < edgeSize.y || x < edgeSize.x || y >= top;
}

bool MapHelper::IsTileInsideRegion(int x, int y, std::span<const engine::Vector2Int> tiles) {
  const std::size_t n = tiles.size();
  if (n < 3) return false;
  const engine::Vector2Int point{x, y};
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const engine::Vector2Int pi = tiles[i];
    const engine::Vector2Int pj = tiles[j];
    if (IsPointOnLineSegment(pi, pj, point)) return true;
    // The half-open comparison counts a vertex shared by two edges once when the outline passes
    // through its height, and skips horizontal edges.
    if ((pi.y > y) != (pj.y > y)) {
      // pi.y != pj.y here; wide products keep the crossing exact for any int corners.
      const Wide crossing = pi.x + (static_cast<Wide>(pj.x) - pi.x) * (static_cast<Wide>(y) - pi.y) /
                                       (static_cast<Wide>(pj.y) - pi.y);
      if (x < crossing) inside = !inside;
    }
  }
  return inside;
}

bool MapHelper::IsPointOnLineSegment(engine::Vector2Int p1, engine::Vector2Int p2, engine::Vector2Int pt) {
  const auto [minX, maxX] = std::minmax(p1.x, p2.x);
  const auto [minY, maxY] = std::minmax(p1.y, p2.y);
  // The cross product alone would accept the whole infinite line, so the bounding box is checked
  // first. On (0, 0)-(4, 2), point (2, 1) gives 4 == 4 and lies on it; (3, 1) gives 4 against 6.
  if (pt.x < minX || pt.x > maxX || pt.y < minY || pt.y > maxY) return false;
  const Wide lhs = (static_cast<Wide>(pt.y) - p1.y) * (static_cast<Wide>(p2.x) - p1.x);
  const Wide rhs = (static_cast<Wide>(pt.x) - p1.x) * (static_cast<Wide>(p2.y) - p1.y);
  return lhs == rhs;
}

void MapHelper::CheckPrecision(float value, float factor, std::string_view name) {
  // 1.25 with factor 100 is 125 and passes silently; 1.234 leaves a fraction and is logged, with
  // nothing thrown.
  const float scaled = std::fabs(value * factor);
  if (scaled == std::floor(scaled)) return;
  core::GLog::WarningFormat("{0} 丢失精度: {1}. 只保留 {2} 位小数", name, value, std::log10(factor));
}

void MapHelper::ThrowZeroDivisor(const char* what) {
  throw std::invalid_argument(std::string(what) + " must not be zero.");
}

void MapHelper::ThrowSizeOutOfRange() { throw std::out_of_range("size is out of range [0,9]."); }

void MapHelper::ThrowTileParamOutOfRange(int landId, int tileType, int level) {
  // The int limit comes first in the message, then the three parts. A landId of 21475 is enough to
  // get here with the others at 0: 2147500000 exceeds 2147483647.
  throw std::overflow_error(fmt::format("PackLandIdLevelLBOffset {0} 越界 {1} {2} {3}", std::numeric_limits<int>::max(),
                                        landId, tileType, level));
}

void MapHelper::ThrowThreeFloatsOutOfRange() { throw std::out_of_range("xyz are out of range [-1000, 1000]."); }

void MapHelper::ThrowPositionScaleOutOfRange() { throw std::out_of_range("Values are out of range."); }

void MapHelper::ThrowTileOutOfRange() { throw std::out_of_range("坐标超出范围"); }

void MapHelper::ThrowSubRegionOutOfRange(int x, int y, int subRegionId) {
  throw std::out_of_range(fmt::format("子区域id超出范围 {0} , {1}, {2}", x, y, subRegionId));
}

void MapHelper::ThrowPositionSizeAssetOutOfRange(int x, int y) {
  throw std::out_of_range(fmt::format("Values are out of range. {0} {1}", x, y));
}

}  // namespace vg::worldmap
