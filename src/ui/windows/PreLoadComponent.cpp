/*
 * Counts a window's preloads from the configured list down to zero. from_json reads the entries,
 * Awake drops the unusable ones and sets the count, and Start issues one load for each that is
 * left. The callbacks from CountDown lower the count that IsDone tests.
 */
#include "ui/windows/PreLoadComponent.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "assets/manager/AssetManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace vg::ui {

namespace {
// True for an empty string as well. The unsigned char parameter matters: std::isspace is undefined
// for negative char values.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The completion of one load: counts down and hands the handle back to its pool.
template <class T>
typename assets::AssetManager::GetCallback<T> CountDown(engine::Ref<PreLoadComponent> owner) {
  // The callback holds a Ref and tests it, because the component may be gone when the load
  // completes; the handle is recycled in either case.
  return [owner](const std::shared_ptr<assets::PoolAssetHandle<T>>& handle) {
    if (owner != nullptr) --owner->count;
    if (handle) handle->Recycle();
  };
}
}  // namespace

void from_json(const nlohmann::json& json, PreLoadCfg& cfg) {
  if (!json.is_object()) return;
  if (auto type = json.find("loadType"); type != json.end() && type->is_number_integer()) {
    const int value = type->get<int>();
    // A number outside the enum, such as 5 or -1, becomes None, so Awake drops the entry instead
    // of Start meeting an unknown value.
    cfg.loadType = value >= 0 && value <= static_cast<int>(PreLoadType::Scenode) ? static_cast<PreLoadType>(value)
                                                                                   : PreLoadType::None;
  }
  if (auto address = json.find("assetAddress"); address != json.end() && address->is_string()) {
    cfg.assetAddress = address->get<std::string>();
  }
}

void PreLoadComponent::Awake() {
  std::erase_if(m_preLoadCfgs,
                [](const PreLoadCfg& cfg) { return cfg.loadType == PreLoadType::None || Blank(cfg.assetAddress); });
  // Counted after the filtering, since a dropped entry starts no load and would keep the count
  // above zero. Setting it before Start also means IsDone is not true between the two calls while
  // loads are still to come.
  count = static_cast<int>(m_preLoadCfgs.size());
}

void PreLoadComponent::Start() {
  using assets::AssetManager;
  const engine::Ref<PreLoadComponent> self(this);
  for (const PreLoadCfg& cfg : m_preLoadCfgs) {
    switch (cfg.loadType) {
      case PreLoadType::Atlas:
        AssetManager::LoadSpriteAtlasAsync<engine::Sprite>(cfg.assetAddress, "", CountDown<engine::Sprite>(self));
        break;
      case PreLoadType::Sprite:
        AssetManager::LoadAssetAsync<engine::Sprite>(cfg.assetAddress, CountDown<engine::Sprite>(self));
        break;
      case PreLoadType::Texture:
        AssetManager::LoadAssetAsync<engine::Texture>(cfg.assetAddress, CountDown<engine::Texture>(self));
        break;
      case PreLoadType::Scenode:
        AssetManager::GetPoolScenode(cfg.assetAddress, CountDown<engine::Scenode>(self));
        break;
      case PreLoadType::None:
        break;
    }
  }
}

}  // namespace vg::ui
