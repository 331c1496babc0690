#pragma once
// Packed identifiers of the world map and the small geometry that goes with them. Every layout is
// shared with the scripts down to its multipliers, bit positions, bounds and messages:
//
//   tile id              x * 10000 + y
//   area id              gx * 1000 + gy
//   tile id + offset     tile id * 100 + ox * 10 + oy
//   tile id + size       tile id * 100 + sx * 10 + sy            (size digits 0..9, checked)
//   tile parameter       landId * 100000 + tileType * 100 + level (int range, INT32_MAX excluded)
//   chunk id             (x / chunkSize) * 100 + y / chunkSize
//   tile + sub-region    x << 21 | y << 10 | id                   (x, y 0..2000, id 0..999)
//   position/size/asset  x << 21 | y << 10 | size << 6 | asset    (size 0..9, asset 0..63)
//   three floats         X << 36 | Y << 18 | Z                    (each -1000..1000)
//   position and scale   X << 46 | Y << 28 | Z << 10 | S          (scale -10..10)
//
// Integer arithmetic wraps in two's complement (an x of 1024 or more packs negative) and division
// truncates towards zero. A 64-bit field is round(v * 100) + 100000 (S: round(s * 10) + 100),
// the product taken in single precision and rounded half to even. Packings that check bounds
// throw before packing anything; the unpackings and the decimal packings check nothing.
// Pure functions, any thread. The packings are defined inline below, so that one costs what
// its arithmetic costs; the failures are thrown out of line.

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

namespace vg::worldmap {

class MapHelper {
 public:
  static constexpr std::uint32_t Mask18Bits = 262143;  // 0x3FFFF
  static constexpr std::uint32_t Mask10Bits = 1023;    // 0x3FF

  // Tile ids.
  static int BuildTileId(engine::Vector2Int tilePosition);
  static int BuildTileId(int x, int y);
  static engine::Vector2Int ExplainTileId(int tileId);
  static void ExplainTileId2Int(int tileId, int& x, int& y);
  // The tile's centre (x + 0.5, 0, y + 0.5).
  static engine::Vector3 GetTilePosition(int tileId);
  static engine::Vector3 GetTilePosition(engine::Vector2Int tilePosition);
  // The id of the tile under a world point: floor(x) * 10000 + floor(z).
  static int GetTileId(engine::Vector3 position);

  // Areas of interest. A zero area size throws std::invalid_argument.
  static engine::Vector2Int TilePosition2AOIGridPosition(engine::Vector2Int tilePosition,
                                                         engine::Vector2Int AOIGridSize);
  static int BuildAOIGridId(engine::Vector2Int gridPosition);
  static int BuildAOIGridId(engine::Vector3Int gridPosition);  // x and z
  static int BuildAOIGridId(int x, int y);
  static engine::Vector2Int ExplainAOIGridId(int gridId);

  // Footprints: a tile with its offset from the footprint's left-bottom tile.
  static int BuildTileIdWithLBOffset(engine::Vector2Int tilePosition, engine::Vector2Int lbOffset);
  static int BuildTileIdWithLBOffset(int tilePositionX, int tilePositionY, int lbOffsetX, int lbOffsetY);
  static void ExplainTileIdWithLBOffset(int tileIdWithOffset, int& tileId, engine::Vector2Int& offset);
  static void ExplainTileIdWithLBOffset2LBTilePosition(int tileIdWithOffset, int& lbx, int& lby);
  // Footprints: the left-bottom tile with the size. Throws std::out_of_range
  // ("size is out of range [0,9].") for a size digit outside 0..9.
  static int BuildTileIdWithSize(engine::Vector2Int lbPosition, engine::Vector2Int size);
  static void UnpackTileIdWithSize(int tileId, engine::Vector2Int& lbPosition, engine::Vector2Int& size);

  // Tile parameters. BuildTileParam throws std::overflow_error when the result leaves the int
  // range or is INT32_MAX. A parameter of at most 100 stands for all three parts.
  static int BuildTileParam(int landId, int tileType, int level);
  static void ExplainTileParam(int tileParam, int& landId, int& landType, int& level);

  // 64-bit packings; both throw std::out_of_range for a value out of bounds or NaN.
  static std::uint64_t Pack3Float2Long(float x, float y, float z);
  static void UnpackLong2Float3(std::uint64_t packed, float& x, float& y, float& z);
  static std::uint64_t PackPositionAndScaleRate2Long(float x, float y, float z, float scaleRate);
  static void UnpackPositionAndScaleRate2Float3(std::uint64_t packed, float& x, float& y, float& z,
                                                float& scaleRate);

  // 32-bit bit packings. The tile with sub-region throws std::out_of_range for a coordinate or an
  // id out of bounds; the position, size and asset throws it for any value out of bounds.
  static int PackTilePosAndSubRegoinId(int x, int y, int subRegionId);
  static void UnpackTilePosAndSubRegionId(int value, int& x, int& y, int& subRegionId);
  static int PackPositionSizeAssetId(int x, int y, int size, int assetId);
  static void UnpackPositionSizeAssetId(int packedValue, int& x, int& y, int& size, int& assetId);

  // Chunks. A zero chunk size throws std::invalid_argument.
  static engine::Vector2Int GetChunkPosByTilePos(int x, int y, int chunkSize);
  static int GetChunkIdByTilePos(int x, int y, int chunkSize);

  // World positions on the map plane: (x, 0, y), and a footprint's centre.
  static engine::Vector3 TilePos2WorldPos(int x, int y);
  static engine::Vector3 TilePos2WorldPos(float x, float y);
  static engine::Vector3 TilePos2WorldPos(int x, int y, int size);

  // Whether the tile lies in the band of `edgeSize` along the map's border.
  static bool IsEdgeTile(int x, int y, engine::Vector2Int mapSize, engine::Vector2Int edgeSize);
  // Even-odd test against the polygon of the tile positions in order; a tile on an edge or a
  // vertex is inside, fewer than three vertices are no polygon.
  static bool IsTileInsideRegion(int x, int y, std::span<const engine::Vector2Int> tiles);
  // Whether pt lies on the segment p1-p2 (exact: the products are taken wide enough for any int corners).
  static bool IsPointOnLineSegment(engine::Vector2Int p1, engine::Vector2Int p2, engine::Vector2Int pt);
  // Warns when value * factor is not a whole number (factor 100: two decimals are kept).
  static void CheckPrecision(float value, float factor, std::string_view name);

 private:
  // Two's-complement arithmetic on the packed ints: a product or sum that leaves the int range
  // wraps instead of being undefined.
  static constexpr std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }
  static constexpr int Wrap(std::uint32_t v) { return static_cast<int>(v); }
  static constexpr int Wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }
  static constexpr bool Within(int v, int low, int high) { return v >= low && v <= high; }
  // NaN compares false both ways, so it is refused as well.
  static bool Within(float v, float limit) { return v >= -limit && v <= limit; }
  // Truncating division; INT_MIN / -1 wraps like the multiplications do.
  static int Divide(int value, int divisor, const char* what) {
    if (divisor == 0) ThrowZeroDivisor(what);
    return Wrap(static_cast<std::int64_t>(value) / divisor);
  }
  // v * factor in single precision, widened and rounded half to even.
  static std::int64_t RoundHalfEven(float v, float factor) {
    const double product = static_cast<double>(v * factor);
    const double floor = std::floor(product);
    const double rest = product - floor;
    auto whole = static_cast<std::int64_t>(floor);
    if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) ++whole;
    return whole;
  }
  static constexpr std::int64_t kFieldOffset = 100000;
  static constexpr std::int64_t kScaleOffset = 100;
  static std::uint64_t Field18(float v) {
    return static_cast<std::uint64_t>(RoundHalfEven(v, 100.0f) + kFieldOffset) & Mask18Bits;
  }
  static float Unfield18(std::uint64_t packed, int shift) {
    return static_cast<float>(static_cast<std::int64_t>((packed >> shift) & Mask18Bits) - kFieldOffset) / 100.0f;
  }

  [[noreturn]] static void ThrowZeroDivisor(const char* what);
  [[noreturn]] static void ThrowSizeOutOfRange();
  [[noreturn]] static void ThrowTileParamOutOfRange(int landId, int tileType, int level);
  [[noreturn]] static void ThrowThreeFloatsOutOfRange();
  [[noreturn]] static void ThrowPositionScaleOutOfRange();
  [[noreturn]] static void ThrowTileOutOfRange();
  [[noreturn]] static void ThrowSubRegionOutOfRange(int x, int y, int subRegionId);
  [[noreturn]] static void ThrowPositionSizeAssetOutOfRange(int x, int y);
};

inline int MapHelper::BuildTileId(engine::Vector2Int tilePosition) { return BuildTileId(tilePosition.x, tilePosition.y); }
inline int MapHelper::BuildTileId(int x, int y) { return Wrap(U(x) * 10000u + U(y)); }
inline engine::Vector2Int MapHelper::ExplainTileId(int tileId) { return {tileId / 10000, tileId % 10000}; }
inline void MapHelper::ExplainTileId2Int(int tileId, int& x, int& y) {
  x = tileId / 10000;
  y = tileId % 10000;
}
inline engine::Vector3 MapHelper::GetTilePosition(int tileId) { return GetTilePosition(ExplainTileId(tileId)); }
inline engine::Vector3 MapHelper::GetTilePosition(engine::Vector2Int tilePosition) {
  return {static_cast<float>(tilePosition.x) + 0.5f, 0.0f, static_cast<float>(tilePosition.y) + 0.5f};
}

inline engine::Vector2Int MapHelper::TilePosition2AOIGridPosition(engine::Vector2Int tilePosition,
                                                                  engine::Vector2Int AOIGridSize) {
  return {Divide(tilePosition.x, AOIGridSize.x, "AOIGridSize.x"), Divide(tilePosition.y, AOIGridSize.y, "AOIGridSize.y")};
}
inline int MapHelper::BuildAOIGridId(engine::Vector2Int gridPosition) { return BuildAOIGridId(gridPosition.x, gridPosition.y); }
inline int MapHelper::BuildAOIGridId(engine::Vector3Int gridPosition) {
  return BuildAOIGridId(gridPosition.x, gridPosition.z);
}
inline int MapHelper::BuildAOIGridId(int x, int y) { return Wrap(U(x) * 1000u + U(y)); }
inline engine::Vector2Int MapHelper::ExplainAOIGridId(int gridId) { return {gridId / 1000, gridId % 1000}; }

inline int MapHelper::BuildTileIdWithLBOffset(engine::Vector2Int tilePosition, engine::Vector2Int lbOffset) {
  return BuildTileIdWithLBOffset(tilePosition.x, tilePosition.y, lbOffset.x, lbOffset.y);
}
inline int MapHelper::BuildTileIdWithLBOffset(int tilePositionX, int tilePositionY, int lbOffsetX, int lbOffsetY) {
  return Wrap(U(BuildTileId(tilePositionX, tilePositionY)) * 100u + U(lbOffsetX) * 10u + U(lbOffsetY));
}
inline void MapHelper::ExplainTileIdWithLBOffset(int tileIdWithOffset, int& tileId, engine::Vector2Int& offset) {
  tileId = tileIdWithOffset / 100;
  const int digits = tileIdWithOffset % 100;
  offset = {digits / 10, digits % 10};
}
inline void MapHelper::ExplainTileIdWithLBOffset2LBTilePosition(int tileIdWithOffset, int& lbx, int& lby) {
  int tileId = 0;
  engine::Vector2Int offset;
  ExplainTileIdWithLBOffset(tileIdWithOffset, tileId, offset);
  const engine::Vector2Int tile = ExplainTileId(tileId);
  lbx = tile.x - offset.x;  // |offset| <= 9 and |tile| <= 21474: no overflow
  lby = tile.y - offset.y;
}
inline int MapHelper::BuildTileIdWithSize(engine::Vector2Int lbPosition, engine::Vector2Int size) {
  if (!Within(size.x, 0, 9) || !Within(size.y, 0, 9)) ThrowSizeOutOfRange();
  return Wrap(U(BuildTileId(lbPosition)) * 100u + U(size.x) * 10u + U(size.y));
}
inline void MapHelper::UnpackTileIdWithSize(int tileId, engine::Vector2Int& lbPosition, engine::Vector2Int& size) {
  const int x = tileId / 1000000;
  lbPosition = {x, tileId / 100 - x * 10000};
  size = {tileId / 10 - (tileId / 100) * 10, tileId % 10};
}

inline int MapHelper::BuildTileParam(int landId, int tileType, int level) {
  const std::int64_t value =
      static_cast<std::int64_t>(landId) * 100000 + static_cast<std::int64_t>(tileType) * 100 + level;
  if (value >= std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
    ThrowTileParamOutOfRange(landId, tileType, level);
  }
  return static_cast<int>(value);
}
inline void MapHelper::ExplainTileParam(int tileParam, int& landId, int& landType, int& level) {
  if (tileParam <= 100) {
    landId = landType = level = tileParam;
    return;
  }
  landId = tileParam / 100000;
  landType = (tileParam % 100000) / 100;
  level = tileParam % 100;
}

inline std::uint64_t MapHelper::Pack3Float2Long(float x, float y, float z) {
  if (!Within(x, 1000.0f) || !Within(y, 1000.0f) || !Within(z, 1000.0f)) ThrowThreeFloatsOutOfRange();
  return Field18(x) << 36 | Field18(y) << 18 | Field18(z);
}
inline void MapHelper::UnpackLong2Float3(std::uint64_t packed, float& x, float& y, float& z) {
  x = Unfield18(packed, 36);
  y = Unfield18(packed, 18);
  z = Unfield18(packed, 0);
}
inline std::uint64_t MapHelper::PackPositionAndScaleRate2Long(float x, float y, float z, float scaleRate) {
  if (!Within(scaleRate, 10.0f) || !Within(x, 1000.0f) || !Within(y, 1000.0f) || !Within(z, 1000.0f)) {
    ThrowPositionScaleOutOfRange();
  }
  const auto scale = static_cast<std::uint64_t>(RoundHalfEven(scaleRate, 10.0f) + kScaleOffset) & Mask10Bits;
  return Field18(x) << 46 | Field18(y) << 28 | Field18(z) << 10 | scale;
}
inline void MapHelper::UnpackPositionAndScaleRate2Float3(std::uint64_t packed, float& x, float& y, float& z,
                                                         float& scaleRate) {
  x = Unfield18(packed, 46);
  y = Unfield18(packed, 28);
  z = Unfield18(packed, 10);
  scaleRate = static_cast<float>(static_cast<std::int64_t>(packed & Mask10Bits) - kScaleOffset) / 10.0f;
}

inline int MapHelper::PackTilePosAndSubRegoinId(int x, int y, int subRegionId) {
  if (!Within(x, 0, 2000) || !Within(y, 0, 2000)) ThrowTileOutOfRange();
  if (!Within(subRegionId, 0, 999)) ThrowSubRegionOutOfRange(x, y, subRegionId);
  return Wrap(U(x) << 21 | U(y) << 10 | U(subRegionId));
}
inline void MapHelper::UnpackTilePosAndSubRegionId(int value, int& x, int& y, int& subRegionId) {
  x = static_cast<int>(U(value) / 0x200000u);
  y = static_cast<int>((U(value) >> 10) & 0x7FFu);
  subRegionId = static_cast<int>(U(value) & 0x3FFu);
}
inline int MapHelper::PackPositionSizeAssetId(int x, int y, int size, int assetId) {
  if (!Within(x, 0, 2000) || !Within(y, 0, 2000) || !Within(size, 0, 9) || !Within(assetId, 0, 63)) {
    ThrowPositionSizeAssetOutOfRange(x, y);
  }
  return Wrap(U(x) << 21 | U(y) << 10 | U(size) << 6 | U(assetId));
}
inline void MapHelper::UnpackPositionSizeAssetId(int packedValue, int& x, int& y, int& size, int& assetId) {
  x = static_cast<int>(U(packedValue) / 0x200000u);
  y = static_cast<int>((U(packedValue) >> 10) & 0x7FFu);
  size = static_cast<int>((U(packedValue) >> 6) & 0xFu);
  assetId = static_cast<int>(U(packedValue) & 0x3Fu);
}

inline engine::Vector2Int MapHelper::GetChunkPosByTilePos(int x, int y, int chunkSize) {
  return {Divide(x, chunkSize, "chunkSize"), Divide(y, chunkSize, "chunkSize")};
}
inline int MapHelper::GetChunkIdByTilePos(int x, int y, int chunkSize) {
  const engine::Vector2Int chunk = GetChunkPosByTilePos(x, y, chunkSize);
  return Wrap(U(chunk.x) * 100u + U(chunk.y));
}

inline engine::Vector3 MapHelper::TilePos2WorldPos(int x, int y) {
  return {static_cast<float>(x), 0.0f, static_cast<float>(y)};
}
inline engine::Vector3 MapHelper::TilePos2WorldPos(float x, float y) { return {x, 0.0f, y}; }
inline engine::Vector3 MapHelper::TilePos2WorldPos(int x, int y, int size) {
  const float half = static_cast<float>(size) * 0.5f;
  return {static_cast<float>(x) + half, 0.0f, static_cast<float>(y) + half};
}

}  // namespace vg::worldmap
