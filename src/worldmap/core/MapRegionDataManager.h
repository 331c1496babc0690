#pragma once
// The region of every map tile, from one binary asset of one byte per tile: the byte at
// x + y * map height is the region of tile (x, y) (the stride is the map's height). Loaded once,
// at the first query after Init; until the bytes are there a query answers -1, and when they
// arrive the scripts get "MAP_REGION_DATA_LOADED" so that they can ask again.
//
// The owning map tells the manager its size while it lives (MapSizeSource); once it is gone
// every query answers -1 and a load that completes then is given back unused.
//
// A failed load logs one error with the address; queries then answer -1, without loading again,
// until the next Init. An asset shorter than the map logs one Warning; a query outside the map or
// past the end of such an asset throws std::out_of_range. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2Int.h"

namespace vg::worldmap {

class MapRegionDataManager {
 public:
  // The map's size in tiles while the owning map lives, nothing once it is gone.
  using MapSizeSource = std::function<std::optional<engine::Vector2Int>()>;
  static constexpr const char* kLoadedMessage = "MAP_REGION_DATA_LOADED";
  static constexpr std::size_t kMaxAddressLength = 1024;

  explicit MapRegionDataManager(MapSizeSource mapSize);
  ~MapRegionDataManager();
  MapRegionDataManager(const MapRegionDataManager&) = delete;
  MapRegionDataManager& operator=(const MapRegionDataManager&) = delete;

  // Stores the address; nothing loads yet. A new address, or one whose load failed, forgets
  // what the manager held. An address longer than kMaxAddressLength is logged and answers -1
  // like a failed load.
  void Init(std::string assetPath);
  // The region 0..255 of the tile, or -1 while none is available.
  int GetRegionId(int x, int y);
  // Gives the load back and forgets the bytes.
  void Release();

  const std::string& AssetPath() const;
  bool IsLoaded() const;

 private:
  struct State;
  void StartLoad();
  void Forget();
  std::shared_ptr<State> m_State;
  MapSizeSource m_MapSize;
};

}  // namespace vg::worldmap
