/*
 * Reads and writes the name view items as JSON and registers the scene settings types, so that
 * stored scenes and assets can be turned into these objects by field name.
 */
#include "worldmap/core/MapSceneSettings.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"

namespace vg::worldmap {

namespace {
constexpr std::size_t kMaxAddressLength = 1024;
}  // namespace

// A key that is absent leaves its member as it was, so a new item keeps its defaults. Values of
// the wrong JSON type throw from the library.
void from_json(const nlohmann::json& json, NameViewItem& item) {
  if (!json.is_object()) throw nlohmann::json::type_error::create(302, "a name view item must be an object", &json);
  if (auto it = json.find("LandId"); it != json.end()) item.LandId = it->get<int>();
  if (auto it = json.find("Address"); it != json.end()) {
    const auto& address = it->get_ref<const std::string&>();
    // size() counts bytes, so non-ASCII text reaches the limit with fewer characters. An address
    // of 1024 bytes passes and one of 1025 throws.
    if (address.size() > kMaxAddressLength) {
      throw nlohmann::json::type_error::create(302, "a name view address is longer than 1024 characters", &json);
    }
    item.Address = address;
  }
  if (auto it = json.find("Offset"); it != json.end()) it->get_to(item.Offset);
}

void to_json(nlohmann::json& json, const NameViewItem& item) {
  // All three keys are written, defaults included, under the names from_json looks for.
  json = {{"LandId", item.LandId}, {"Address", item.Address}, {"Offset", item.Offset}};
}

void RegisterMapSceneSettingsTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<MapExportSettings, engine::Behaviour>("MapExportSettings")
      .Field("MapId", &MapExportSettings::MapId)
      .Field("ContentRoot", &MapExportSettings::ContentRoot)
      .Field("AOIGridSize", &MapExportSettings::AOIGridSize)
      .Field("EdgeSize", &MapExportSettings::EdgeSize)
      .Field("LBOffset", &MapExportSettings::LBOffset)
      .Field("MapSize", &MapExportSettings::MapSize)
      .Field("TerrainAOIOffset", &MapExportSettings::TerrainAOIOffset)
      .Field("MapMeshHeight", &MapExportSettings::MapMeshHeight)
      .Field("EdgeTileType", &MapExportSettings::EdgeTileType)
      .Field("ChunkSize", &MapExportSettings::ChunkSize);
  // Has no fields of its own; its presence on a node is the information.
  types.Register<TileType, engine::Behaviour>("TileType");
  types.Register<CSTileNameViewCfg, engine::DataObject>("CSTileNameViewCfg")
      .Field("NameViewItems", &CSTileNameViewCfg::NameViewItems);
}

}  // namespace vg::worldmap
