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
// Pure functions, any thread.

#include <cstdint>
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
};

}  // namespace vg::worldmap
