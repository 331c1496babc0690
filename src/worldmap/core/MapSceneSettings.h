#pragma once
// The settings under which a world-map scene stores its content, for the tools that build that
// content and for the scripts. The client only creates them with their defaults and reads none of
// their values; the names, order and defaults of the fields are what keep stored scenes and
// assets loading.
//
//   { "type": "MapExportSettings", "MapId": 3, "MapSize": [1200, 1200], "ContentRoot": <node> }
//   { "type": "CSTileNameViewCfg", "NameViewItems": [{"LandId": 1, "Address": "...", "Offset": [0, 1, 0]}] }

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"

namespace vg::worldmap {

// The export settings of one map scene.
class MapExportSettings final : public engine::Behaviour {
 public:
  int MapId = 1;
  engine::Ref<engine::Scenode> ContentRoot;
  engine::Vector2Int AOIGridSize;       // area-of-interest size in tiles
  engine::Vector2Int EdgeSize;          // the edge band, as MapHelper::IsEdgeTile takes it
  engine::Vector2Int LBOffset;          // left-bottom offset of the tile grid
  engine::Vector2Int MapSize;           // in tiles
  engine::Vector2Int TerrainAOIOffset;  // offset of the terrain's areas
  float MapMeshHeight = -0.25f;
  int EdgeTileType = 6;
  int ChunkSize = 500;  // as MapHelper::GetChunkIdByTilePos takes it
};

// Marks an object of the map content as a tile type.
class TileType final : public engine::Behaviour {};

// One name view of a land: where its view asset lives and how it is placed.
struct NameViewItem {
  int LandId = 0;
  std::string Address;
  engine::Vector3 Offset;
};
void from_json(const nlohmann::json& json, NameViewItem& item);
void to_json(nlohmann::json& json, const NameViewItem& item);

// The name views of the lands, made in the editor.
class CSTileNameViewCfg final : public engine::DataObject {
 public:
  std::vector<NameViewItem> NameViewItems;
};

// Registers the three types with the engine's type registry (scene files, assets).
void RegisterMapSceneSettingsTypes();

}  // namespace vg::worldmap
