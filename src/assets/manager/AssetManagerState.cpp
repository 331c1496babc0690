#include "assets/manager/AssetManagerState.h"

#include <algorithm>

#include "assets/loader/QexLoader.h"
#include "engine/packages/PackageSystem.h"

namespace vg::assets {

AssetManagerState::AssetManagerState(engine::Runtime& runtime) {
  // Created first, so it outlives the operations the pools hold (extensions go newest first).
  runtime.Extension<engine::PackageSystem>();
  _loaderTypes.emplace(AssetManagerLoaderType::QexAsset,
                       [] { return std::make_shared<QexLoader>(); });
}

AssetManagerState::~AssetManagerState() {
  // A completion that still waits holds its handle, and the handle its pool: give every
  // operation back so that nothing is kept alive past the runtime.
  for (const auto& tracked : m_Tracked) {
    if (auto pool = tracked.lock()) pool->AbandonOperation();
  }
  for (auto& [key, pool] : _uiScenodePools) pool->LruNode.reset();
  for (auto& entry : _uiPoolLru) {
    if (auto pool = entry.lock()) pool->LruNode.reset();
  }
}

AssetManagerState& AssetManagerState::Get() {
  return engine::Runtime::Current().Extension<AssetManagerState>();
}

AssetManagerState* AssetManagerState::TryGet() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<AssetManagerState>() : nullptr;
}

void AssetManagerState::Track(const std::shared_ptr<AssetPoolBase>& pool) {
  if (m_Tracked.size() >= m_PruneAt) {
    std::erase_if(m_Tracked, [](const auto& tracked) { return tracked.expired(); });
    m_PruneAt = std::max<std::size_t>(64, m_Tracked.size() * 2);
  }
  m_Tracked.push_back(pool);
}

}  // namespace vg::assets
