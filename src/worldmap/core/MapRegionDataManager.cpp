/*
 * Turns a tile into its region byte, with the load started by the first query rather than by Init.
 * All load state sits in a shared State block that the callbacks hold weakly, and a counter in it
 * tells the current load from one already given up. Init and Release drop old data through Forget,
 * GetRegionId starts the load and reads the bytes, and the success callback stores them and tells
 * the scripts.
 */
#include "worldmap/core/MapRegionDataManager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/packages/PackageAssets.h"
#include "scripting/lua/LuaManager.h"

namespace vg::worldmap {

namespace {
using TextHandle = assets::AssetManager::HandlePtr<engine::TextAsset>;

// An exception_ptr can only be read by throwing it again. A null pointer, or an exception not
// derived from std::exception, ends up as "unknown failure".
std::string ExceptionText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown failure";
}
}  // namespace

// Shared with the load's callbacks, which find it weakly: a completion after the manager is
// gone, or for a load it has given back, changes nothing.
struct MapRegionDataManager::State {
  std::string assetPath;
  TextHandle handle;
  // Optional, so that an asset of zero bytes counts as loaded and is not confused with one that
  // has yet to arrive.
  std::optional<std::vector<std::uint8_t>> regionData;
  // Stops GetRegionId from starting the load again on every query; Forget clears it.
  bool failed = false;
  bool warnedShort = false;
  std::uint64_t load = 0;  // the load the callbacks belong to
};

MapRegionDataManager::MapRegionDataManager(MapSizeSource mapSize)
    : m_State(std::make_shared<State>()), m_MapSize(std::move(mapSize)) {}

MapRegionDataManager::~MapRegionDataManager() {
  // The pool's use goes back with the manager; after the runtime has ended there is no pool.
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (m_State->handle && runtime != nullptr && !runtime->IsShutDown()) m_State->handle->Recycle();
}

const std::string& MapRegionDataManager::AssetPath() const { return m_State->assetPath; }

bool MapRegionDataManager::IsLoaded() const { return m_State->regionData.has_value(); }

void MapRegionDataManager::Init(std::string assetPath) {
  // Forget also clears the failed flag, so the flag is set after it. The emptied address makes a
  // later Init with any real address count as new.
  if (assetPath.size() > kMaxAddressLength) {
    Forget();
    m_State->assetPath.clear();
    m_State->failed = true;
    core::GLog::ErrorFormat("MapRegionDataManager: Init with an address of {0} characters (at most {1})",
                            assetPath.size(), kMaxAddressLength);
    return;
  }
  core::GLog::Debug("MapRegionDataManager: Init " + assetPath);
  // The same address without a failure keeps its bytes or its running load, so a repeated Init
  // costs nothing. The comparison has to come before the move below.
  if (assetPath != m_State->assetPath || m_State->failed) Forget();
  m_State->assetPath = std::move(assetPath);
}

// Raising the counter first makes callbacks of the old load stale before its handle goes back. The
// address is kept, so after Release the next query loads the same asset again.
void MapRegionDataManager::Forget() {
  State& state = *m_State;
  ++state.load;
  if (state.handle) state.handle->Recycle();
  state.handle.reset();
  state.regionData.reset();
  state.failed = false;
  state.warnedShort = false;
}

// GetRegionId calls this only after the size source has answered, so the copy captured below can
// be called.
void MapRegionDataManager::StartLoad() {
  State& state = *m_State;
  const std::uint64_t load = ++state.load;
  const std::weak_ptr<State> weak = m_State;
  auto onGet = [weak, load, mapSize = m_MapSize](const TextHandle& handle) {
    std::shared_ptr<State> owner = weak.lock();
    if (!owner || owner->load != load || !mapSize()) {
      handle->Recycle();
      return;
    }
    const engine::Ref<engine::TextAsset> asset = handle->Result();
    const std::span<const std::uint8_t> bytes = asset ? asset->bytes() : std::span<const std::uint8_t>();
    // The bytes are stored before the message goes out, so a listener that asks for a region
    // inside it already gets an answer. A null asset is stored as an empty array.
    owner->regionData.emplace(bytes.begin(), bytes.end());
    scripting::LuaManager::DispatchMessage(kLoadedMessage);
  };
  auto onFailed = [weak, load](std::exception_ptr error) {
    std::shared_ptr<State> owner = weak.lock();
    if (!owner || owner->load != load) return;
    owner->failed = true;
    core::GLog::ErrorFormat("MapRegionDataManager: cannot load the region data \"{0}\": {1}", owner->assetPath,
                            ExceptionText(error));
  };
  // A load that completes inside the call has run its callbacks before the handle is kept.
  state.handle = assets::AssetManager::LoadAssetAsync<engine::TextAsset>(state.assetPath, onGet, onFailed);
  // No handle and no reported failure means that neither side has logged anything yet; a failure
  // inside the call has already set the flag and written its own error.
  if (!state.handle && !state.failed) {
    state.failed = true;
    core::GLog::ErrorFormat("MapRegionDataManager: cannot load the region data \"{0}\": no such asset",
                            state.assetPath);
  }
}

int MapRegionDataManager::GetRegionId(int x, int y) {
  const std::optional<engine::Vector2Int> mapSize = m_MapSize ? m_MapSize() : std::nullopt;
  if (!mapSize) return -1;
  State& state = *m_State;
  if (state.failed) return -1;
  if (!state.regionData) {
    if (!state.handle) {
      StartLoad();
      // A load that completed inside StartLoad is answered in this same query.
      if (!state.regionData) return -1;
    } else if (state.handle->IsDone()) {
      const std::span<const std::uint8_t> bytes = state.handle->Result()->bytes();
      state.regionData.emplace(bytes.begin(), bytes.end());
    } else {
      return -1;
    }
  }
  // 64-bit values keep the products below from overflowing an int.
  const std::int64_t width = mapSize->x, height = mapSize->y;
  if (x < 0 || x >= width || y < 0 || y >= height) {
    throw std::out_of_range(fmt::format("MapRegionDataManager: tile ({0}, {1}) is outside the map of {2} x {3} tiles",
                                        x, y, width, height));
  }
  const std::vector<std::uint8_t>& data = *state.regionData;
  // For 1200 x 1200 tiles this is 1199 * 1200 + 1200 = 1440000 bytes.
  const std::int64_t needed = (height - 1) * height + width;  // the last tile's index + 1
  if (static_cast<std::int64_t>(data.size()) < needed && !state.warnedShort) {
    state.warnedShort = true;
    core::GLog::WarningFormat("MapRegionDataManager: the region data \"{0}\" holds {1} bytes, the map of {2} x {3} tiles needs {4}",
                              state.assetPath, data.size(), width, height, needed);
  }
  // On that map tile (5, 2) reads byte 5 + 2 * 1200 = 2405. With a short asset, tiles before its
  // end still get their region and only those past it throw.
  const std::int64_t index = x + static_cast<std::int64_t>(y) * height;
  if (index >= static_cast<std::int64_t>(data.size())) {
    throw std::out_of_range(fmt::format("MapRegionDataManager: tile ({0}, {1}) lies past the end of the region data \"{2}\" ({3} bytes)",
                                        x, y, state.assetPath, data.size()));
  }
  return data[static_cast<std::size_t>(index)];
}

void MapRegionDataManager::Release() {
  Forget();
  core::GLog::Debug("MapRegionDataManager: Release");
}

}  // namespace vg::worldmap
