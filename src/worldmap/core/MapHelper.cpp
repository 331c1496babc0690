#include "worldmap/core/MapHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/log/GLog.h"
#include "engine/math/Mathf.h"

namespace vg::worldmap {

namespace {

using engine::Vector2Int;
using engine::Vector3;

// Two's-complement arithmetic on the packed ints: a product or sum that leaves the int range
// wraps instead of being undefined.
constexpr std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }
constexpr int Wrap(std::uint32_t v) { return static_cast<int>(v); }
constexpr int Wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }

// Truncating division; INT_MIN / -1 wraps like the multiplications do.
int Divide(int value, int divisor, const char* what) {
  if (divisor == 0) throw std::invalid_argument(std::string(what) + " must not be zero.");
  return Wrap(static_cast<std::int64_t>(value) / divisor);
}

// v * factor in single precision, widened and rounded half to even.
std::int64_t RoundHalfEven(float v, float factor) {
  const double product = static_cast<double>(v * factor);
  const double floor = std::floor(product);
  const double rest = product - floor;
  auto whole = static_cast<std::int64_t>(floor);
  if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) ++whole;
  return whole;
}

constexpr std::int64_t kFieldOffset = 100000;
constexpr std::int64_t kScaleOffset = 100;

std::uint64_t Field18(float v) {
  return static_cast<std::uint64_t>(RoundHalfEven(v, 100.0f) + kFieldOffset) & MapHelper::Mask18Bits;
}
float Unfield18(std::uint64_t packed, int shift) {
  const auto field = static_cast<std::int64_t>((packed >> shift) & MapHelper::Mask18Bits);
  return static_cast<float>(field - kFieldOffset) / 100.0f;
}

// Products of two int differences need 65 bits in the worst case.
using Wide = __int128;

// NaN compares false both ways, so it is refused as well.
bool Within(float v, float limit) { return v >= -limit && v <= limit; }
constexpr bool Within(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

int MapHelper::BuildTileId(Vector2Int tilePosition) { return BuildTileId(tilePosition.x, tilePosition.y); }

int MapHelper::BuildTileId(int x, int y) { return Wrap(U(x) * 10000u + U(y)); }

Vector2Int MapHelper::ExplainTileId(int tileId) { return {tileId / 10000, tileId % 10000}; }

void MapHelper::ExplainTileId2Int(int tileId, int& x, int& y) {
  x = tileId / 10000;
  y = tileId % 10000;
}

Vector3 MapHelper::GetTilePosition(int tileId) { return GetTilePosition(ExplainTileId(tileId)); }

Vector3 MapHelper::GetTilePosition(Vector2Int tilePosition) {
  return {static_cast<float>(tilePosition.x) + 0.5f, 0.0f, static_cast<float>(tilePosition.y) + 0.5f};
}

int MapHelper::GetTileId(Vector3 position) {
  return BuildTileId(engine::Mathf::FloorToInt(position.x), engine::Mathf::FloorToInt(position.z));
}

Vector2Int MapHelper::TilePosition2AOIGridPosition(Vector2Int tilePosition, Vector2Int AOIGridSize) {
  return {Divide(tilePosition.x, AOIGridSize.x, "AOIGridSize.x"), Divide(tilePosition.y, AOIGridSize.y, "AOIGridSize.y")};
}

int MapHelper::BuildAOIGridId(Vector2Int gridPosition) { return BuildAOIGridId(gridPosition.x, gridPosition.y); }

int MapHelper::BuildAOIGridId(engine::Vector3Int gridPosition) {
  return BuildAOIGridId(gridPosition.x, gridPosition.z);
}

int MapHelper::BuildAOIGridId(int x, int y) { return Wrap(U(x) * 1000u + U(y)); }

Vector2Int MapHelper::ExplainAOIGridId(int gridId) { return {gridId / 1000, gridId % 1000}; }

int MapHelper::BuildTileIdWithLBOffset(Vector2Int tilePosition, Vector2Int lbOffset) {
  return BuildTileIdWithLBOffset(tilePosition.x, tilePosition.y, lbOffset.x, lbOffset.y);
}

int MapHelper::BuildTileIdWithLBOffset(int tilePositionX, int tilePositionY, int lbOffsetX, int lbOffsetY) {
  return Wrap(U(BuildTileId(tilePositionX, tilePositionY)) * 100u + U(lbOffsetX) * 10u + U(lbOffsetY));
}

void MapHelper::ExplainTileIdWithLBOffset(int tileIdWithOffset, int& tileId, Vector2Int& offset) {
  tileId = tileIdWithOffset / 100;
  const int digits = tileIdWithOffset % 100;
  offset = {digits / 10, digits % 10};
}

void MapHelper::ExplainTileIdWithLBOffset2LBTilePosition(int tileIdWithOffset, int& lbx, int& lby) {
  int tileId = 0;
  Vector2Int offset;
  ExplainTileIdWithLBOffset(tileIdWithOffset, tileId, offset);
  const Vector2Int tile = ExplainTileId(tileId);
  lbx = tile.x - offset.x;  // |offset| <= 9 and |tile| <= 21474: no overflow
  lby = tile.y - offset.y;
}

int MapHelper::BuildTileIdWithSize(Vector2Int lbPosition, Vector2Int size) {
  if (!Within(size.x, 0, 9) || !Within(size.y, 0, 9)) throw std::out_of_range("size is out of range [0,9].");
  return Wrap(U(BuildTileId(lbPosition)) * 100u + U(size.x) * 10u + U(size.y));
}

void MapHelper::UnpackTileIdWithSize(int tileId, Vector2Int& lbPosition, Vector2Int& size) {
  const int x = tileId / 1000000;
  lbPosition = {x, tileId / 100 - x * 10000};
  size = {tileId / 10 - (tileId / 100) * 10, tileId % 10};
}

int MapHelper::BuildTileParam(int landId, int tileType, int level) {
  const std::int64_t value = static_cast<std::int64_t>(landId) * 100000 + static_cast<std::int64_t>(tileType) * 100 + level;
  constexpr int kMax = std::numeric_limits<int>::max();
  if (value >= kMax || value < std::numeric_limits<int>::min()) {
    throw std::overflow_error(fmt::format("PackLandIdLevelLBOffset {0} 越界 {1} {2} {3}", kMax, landId, tileType, level));
  }
  return static_cast<int>(value);
}

void MapHelper::ExplainTileParam(int tileParam, int& landId, int& landType, int& level) {
  if (tileParam <= 100) {
    landId = landType = level = tileParam;
    return;
  }
  landId = tileParam / 100000;
  landType = (tileParam % 100000) / 100;
  level = tileParam % 100;
}

std::uint64_t MapHelper::Pack3Float2Long(float x, float y, float z) {
  if (!Within(x, 1000.0f) || !Within(y, 1000.0f) || !Within(z, 1000.0f)) {
    throw std::out_of_range("xyz are out of range [-1000, 1000].");
  }
  return Field18(x) << 36 | Field18(y) << 18 | Field18(z);
}

void MapHelper::UnpackLong2Float3(std::uint64_t packed, float& x, float& y, float& z) {
  x = Unfield18(packed, 36);
  y = Unfield18(packed, 18);
  z = Unfield18(packed, 0);
}

std::uint64_t MapHelper::PackPositionAndScaleRate2Long(float x, float y, float z, float scaleRate) {
  if (!Within(scaleRate, 10.0f) || !Within(x, 1000.0f) || !Within(y, 1000.0f) || !Within(z, 1000.0f)) {
    throw std::out_of_range("Values are out of range.");
  }
  const auto scale = static_cast<std::uint64_t>(RoundHalfEven(scaleRate, 10.0f) + kScaleOffset) & Mask10Bits;
  return Field18(x) << 46 | Field18(y) << 28 | Field18(z) << 10 | scale;
}

void MapHelper::UnpackPositionAndScaleRate2Float3(std::uint64_t packed, float& x, float& y, float& z,
                                                  float& scaleRate) {
  x = Unfield18(packed, 46);
  y = Unfield18(packed, 28);
  z = Unfield18(packed, 10);
  scaleRate = static_cast<float>(static_cast<std::int64_t>(packed & Mask10Bits) - kScaleOffset) / 10.0f;
}

int MapHelper::PackTilePosAndSubRegoinId(int x, int y, int subRegionId) {
  if (!Within(x, 0, 2000) || !Within(y, 0, 2000)) throw std::out_of_range("坐标超出范围");
  if (!Within(subRegionId, 0, 999)) {
    throw std::out_of_range(fmt::format("子区域id超出范围 {0} , {1}, {2}", x, y, subRegionId));
  }
  return Wrap(U(x) << 21 | U(y) << 10 | U(subRegionId));
}

void MapHelper::UnpackTilePosAndSubRegionId(int value, int& x, int& y, int& subRegionId) {
  x = static_cast<int>(U(value) / 0x200000u);
  y = static_cast<int>((U(value) >> 10) & 0x7FFu);
  subRegionId = static_cast<int>(U(value) & 0x3FFu);
}

int MapHelper::PackPositionSizeAssetId(int x, int y, int size, int assetId) {
  if (!Within(x, 0, 2000) || !Within(y, 0, 2000) || !Within(size, 0, 9) || !Within(assetId, 0, 63)) {
    throw std::out_of_range(fmt::format("Values are out of range. {0} {1}", x, y));
  }
  return Wrap(U(x) << 21 | U(y) << 10 | U(size) << 6 | U(assetId));
}

void MapHelper::UnpackPositionSizeAssetId(int packedValue, int& x, int& y, int& size, int& assetId) {
  x = static_cast<int>(U(packedValue) / 0x200000u);
  y = static_cast<int>((U(packedValue) >> 10) & 0x7FFu);
  size = static_cast<int>((U(packedValue) >> 6) & 0xFu);
  assetId = static_cast<int>(U(packedValue) & 0x3Fu);
}

Vector2Int MapHelper::GetChunkPosByTilePos(int x, int y, int chunkSize) {
  return {Divide(x, chunkSize, "chunkSize"), Divide(y, chunkSize, "chunkSize")};
}

int MapHelper::GetChunkIdByTilePos(int x, int y, int chunkSize) {
  const Vector2Int chunk = GetChunkPosByTilePos(x, y, chunkSize);
  return Wrap(U(chunk.x) * 100u + U(chunk.y));
}

Vector3 MapHelper::TilePos2WorldPos(int x, int y) { return {static_cast<float>(x), 0.0f, static_cast<float>(y)}; }

Vector3 MapHelper::TilePos2WorldPos(float x, float y) { return {x, 0.0f, y}; }

Vector3 MapHelper::TilePos2WorldPos(int x, int y, int size) {
  const float half = static_cast<float>(size) * 0.5f;
  return {static_cast<float>(x) + half, 0.0f, static_cast<float>(y) + half};
}

bool MapHelper::IsEdgeTile(int x, int y, Vector2Int mapSize, Vector2Int edgeSize) {
  const std::int64_t right = static_cast<std::int64_t>(mapSize.x) - edgeSize.x;
  const std::int64_t top = static_cast<std::int64_t>(mapSize.y) - edgeSize.y;
  return x >= right || y < edgeSize.y || x < edgeSize.x || y >= top;
}

bool MapHelper::IsTileInsideRegion(int x, int y, std::span<const Vector2Int> tiles) {
  const std::size_t n = tiles.size();
  if (n < 3) return false;
  const Vector2Int point{x, y};
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2Int pi = tiles[i];
    const Vector2Int pj = tiles[j];
    if (IsPointOnLineSegment(pi, pj, point)) return true;
    if ((pi.y > y) != (pj.y > y)) {
      // pi.y != pj.y here; wide products keep the crossing exact for any int corners.
      const Wide crossing = pi.x + (static_cast<Wide>(pj.x) - pi.x) * (static_cast<Wide>(y) - pi.y) /
                                       (static_cast<Wide>(pj.y) - pi.y);
      if (x < crossing) inside = !inside;
    }
  }
  return inside;
}

bool MapHelper::IsPointOnLineSegment(Vector2Int p1, Vector2Int p2, Vector2Int pt) {
  const auto [minX, maxX] = std::minmax(p1.x, p2.x);
  const auto [minY, maxY] = std::minmax(p1.y, p2.y);
  if (pt.x < minX || pt.x > maxX || pt.y < minY || pt.y > maxY) return false;
  const Wide lhs = (static_cast<Wide>(pt.y) - p1.y) * (static_cast<Wide>(p2.x) - p1.x);
  const Wide rhs = (static_cast<Wide>(pt.x) - p1.x) * (static_cast<Wide>(p2.y) - p1.y);
  return lhs == rhs;
}

void MapHelper::CheckPrecision(float value, float factor, std::string_view name) {
  const float scaled = std::fabs(value * factor);
  if (scaled == std::floor(scaled)) return;
  core::GLog::WarningFormat("{0} 丢失精度: {1}. 只保留 {2} 位小数", name, value, std::log10(factor));
}

}  // namespace vg::worldmap
