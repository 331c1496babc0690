// Script face of the map identifiers (MapHelper). The 64-bit packings travel as Lua integers with
// the same bits: a packed value with its top bit set reads as a negative integer in Lua and is
// taken back as the same word.
#include <cstdint>
#include <vector>

#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapHelper.h"

namespace vg::worldmap {

namespace {

using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;

std::int64_t Pack3Float2Long(float x, float y, float z) {
  return static_cast<std::int64_t>(MapHelper::Pack3Float2Long(x, y, z));
}
void UnpackLong2Float3(std::int64_t packed, float& x, float& y, float& z) {
  MapHelper::UnpackLong2Float3(static_cast<std::uint64_t>(packed), x, y, z);
}
std::int64_t PackPositionAndScaleRate2Long(float x, float y, float z, float scaleRate) {
  return static_cast<std::int64_t>(MapHelper::PackPositionAndScaleRate2Long(x, y, z, scaleRate));
}
void UnpackPositionAndScaleRate2Float3(std::int64_t packed, float& x, float& y, float& z, float& scaleRate) {
  MapHelper::UnpackPositionAndScaleRate2Float3(static_cast<std::uint64_t>(packed), x, y, z, scaleRate);
}
bool IsTileInsideRegion(int x, int y, const std::vector<Vector2Int>& tiles) {
  return MapHelper::IsTileInsideRegion(x, y, tiles);
}

}  // namespace

void BindMapHelperTypes() {
  using scripting::BindClass;
  using H = MapHelper;
  BindClass<MapHelper>("MapHelper")
      .Constant("Mask18Bits", H::Mask18Bits)
      .Constant("Mask10Bits", H::Mask10Bits)
      .Static<static_cast<int (*)(int, int)>(&H::BuildTileId), static_cast<int (*)(Vector2Int)>(&H::BuildTileId)>(
          "BuildTileId")
      .Static<&H::ExplainTileId>("ExplainTileId")
      .Static<&H::ExplainTileId2Int>("ExplainTileId2Int")
      .Static<static_cast<Vector3 (*)(int)>(&H::GetTilePosition),
              static_cast<Vector3 (*)(Vector2Int)>(&H::GetTilePosition)>("GetTilePosition")
      .Static<&H::GetTileId>("GetTileId")
      .Static<&H::TilePosition2AOIGridPosition>("TilePosition2AOIGridPosition")
      .Static<static_cast<int (*)(int, int)>(&H::BuildAOIGridId), static_cast<int (*)(Vector3Int)>(&H::BuildAOIGridId),
              static_cast<int (*)(Vector2Int)>(&H::BuildAOIGridId)>("BuildAOIGridId")
      .Static<&H::ExplainAOIGridId>("ExplainAOIGridId")
      .Static<static_cast<int (*)(int, int, int, int)>(&H::BuildTileIdWithLBOffset),
              static_cast<int (*)(Vector2Int, Vector2Int)>(&H::BuildTileIdWithLBOffset)>("BuildTileIdWithLBOffset")
      .Static<&H::ExplainTileIdWithLBOffset>("ExplainTileIdWithLBOffset")
      .Static<&H::ExplainTileIdWithLBOffset2LBTilePosition>("ExplainTileIdWithLBOffset2LBTilePosition")
      .Static<&H::BuildTileIdWithSize>("BuildTileIdWithSize")
      .Static<&H::UnpackTileIdWithSize>("UnpackTileIdWithSize")
      .Static<&H::BuildTileParam>("BuildTileParam")
      .Static<&H::ExplainTileParam>("ExplainTileParam")
      .Static<&Pack3Float2Long>("Pack3Float2Long")
      .Static<&UnpackLong2Float3>("UnpackLong2Float3")
      .Static<&PackPositionAndScaleRate2Long>("PackPositionAndScaleRate2Long")
      .Static<&UnpackPositionAndScaleRate2Float3>("UnpackPositionAndScaleRate2Float3")
      .Static<&H::PackTilePosAndSubRegoinId>("PackTilePosAndSubRegoinId")
      .Static<&H::UnpackTilePosAndSubRegionId>("UnpackTilePosAndSubRegionId")
      .Static<&H::PackPositionSizeAssetId>("PackPositionSizeAssetId")
      .Static<&H::UnpackPositionSizeAssetId>("UnpackPositionSizeAssetId")
      .Static<&H::GetChunkPosByTilePos>("GetChunkPosByTilePos")
      .Static<&H::GetChunkIdByTilePos>("GetChunkIdByTilePos")
      .Static<static_cast<Vector3 (*)(int, int, int)>(&H::TilePos2WorldPos),
              static_cast<Vector3 (*)(int, int)>(&H::TilePos2WorldPos),
              static_cast<Vector3 (*)(float, float)>(&H::TilePos2WorldPos)>("TilePos2WorldPos")
      .Static<&H::IsEdgeTile>("IsEdgeTile")
      .Static<&IsTileInsideRegion>("IsTileInsideRegion");
}

}  // namespace vg::worldmap
