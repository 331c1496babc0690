/*
 * Serves single sprites out of one loaded atlas. Get starts the load if no valid handle exists,
 * and on success CompleteAtlas passes the handle to InvokeOnGet, which fills the name map once and
 * delivers the sprite matching the request's sub-asset key. Sprites are shared between requests
 * rather than cloned, so there is no idle stack: the atlas counts as one object and the use count
 * alone tracks its users.
 */
#include "assets/manager/SpriteAtlasPool.h"

#include "assets/loader/QexLoadHandles.h"
#include "engine/log/Logger.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {

using CompleteFn = void (AssetPoolBase::*)(const std::shared_ptr<IAssetHandle>&,
                                           const std::shared_ptr<PoolGetRequest>&);

SpriteAtlasPoolBase::SpriteAtlasPoolBase(std::string assetKey,
                                         std::shared_ptr<IAssetManagerLoader> loader,
                                         const engine::TypeInfo* spriteType)
    : AssetPoolBase(std::move(assetKey), std::move(loader), spriteType) {}

void SpriteAtlasPoolBase::Get(const std::shared_ptr<PoolGetRequest>& request) {
  IncreaseUseCount();
  UpdateLastUseTime();
  if (!_handle || !_handle->IsValid()) {
    std::exception_ptr failure;
    {
      std::lock_guard lock(obj);
      // Checked again under the lock, so that a handle created while waiting for it is used
      // instead of being replaced by a second load.
      if (!_handle || !_handle->IsValid()) {
        try {
          _handle = _loader->LoadSpriteAtlasAsync(_assetKey);
        } catch (...) {
          failure = std::current_exception();
        }
      }
    }
    // Failed outside the lock: the callback may ask for this atlas again.
    if (failure) {
      DecreaseUseCount();
      if (request) request->Fail(failure);
      return;
    }
  }
  WhenDone(request, static_cast<CompleteFn>(&SpriteAtlasPoolBase::CompleteAtlas));
}

void SpriteAtlasPoolBase::CompleteAtlas(const std::shared_ptr<IAssetHandle>& operation,
                                        const std::shared_ptr<PoolGetRequest>& request) {
  if (operation->Status() == AssetLoadStatus::Succeeded) {
    InvokeOnGet(operation, request);
    return;
  }
  _totalCount = 0;
  HandleOnFailed(operation, request);
}

void SpriteAtlasPoolBase::InvokeOnGet(const std::shared_ptr<IAssetHandle>& handle,
                                      const std::shared_ptr<PoolGetRequest>& request) {
  // Set rather than increased, so repeated gets keep the whole atlas at a count of 1.
  _totalCount = 1;
  CacheSubSprites(handle);
  static const std::string kNoKey;
  engine::Ref<engine::Object> sprite;
  if (TryGetSprite(request ? request->SubAssetKey() : kNoKey, sprite)) {
    // Zero means not measured yet; the first sprite delivered sets the size, and Release clears
    // it.
    if (_singleObjMemorySize == 0) _singleObjMemorySize = engine::RuntimeMemory::SizeOf(sprite.Get());
    if (request) request->Deliver(sprite);
    return;
  }
  if (request) request->Deliver(nullptr);
}

void SpriteAtlasPoolBase::CacheSubSprites(const std::shared_ptr<IAssetHandle>& handle) {
  if (isCached) return;
  // Set before the cast, so a handle that is not an atlas is not tried again until Release resets
  // the flag.
  isCached = true;
  auto atlas = std::dynamic_pointer_cast<SpriteAtlasHandle>(handle);
  if (!atlas) return;
  for (const engine::Ref<engine::Object>& subAsset : atlas->SubAssetObjects()) {
    if (!subAsset) continue;
    const std::string& name = subAsset->GetName();
    if (m_subAssets.contains(name)) continue;
    // The map sorts by name, so the first sprite in atlas order has to be remembered apart. For
    // sub-assets b, a, b the map begins with a, but the fallback key is b.
    if (m_subAssets.empty()) m_firstKey = name;
    m_subAssets.emplace(name, subAsset);
  }
}

bool SpriteAtlasPoolBase::TryGetSprite(const std::string& key,
                                       engine::Ref<engine::Object>& sprite) {
  if (!key.empty()) {
    if (auto it = m_subAssets.find(key); it != m_subAssets.end()) {
      sprite = it->second;
      return static_cast<bool>(sprite);
    }
  }
  // Reached for an empty key as well as an unknown one, so a request without a sub-asset key gets
  // the fallback sprite and this warning.
  engine::Debug::LogWarning("[SpriteAtlasPool] not found sprite[" + key + "] in atals[" +
                            _assetKey + "]: using first subSprite ");
  auto first = m_subAssets.find(m_firstKey);
  sprite = first == m_subAssets.end() ? nullptr : first->second;
  return static_cast<bool>(sprite);
}

void SpriteAtlasPoolBase::Recycle(const engine::Ref<engine::Object>& asset,
                                  const ObjectCallback& onRecycle) {
  // The sprite belongs to the shared atlas, so nothing is stored or destroyed and the callback is
  // not called.
  DecreaseUseCount();
}

void SpriteAtlasPoolBase::Release() {
  if (!CanRelease()) return;
  m_subAssets.clear();
  // Lowered together with emptying the map, so the next load fills it afresh.
  isCached = false;
  ReleaseOperation();
  if (_totalCount > 0) DecreaseTotalCount();
  m_firstKey.clear();
  _singleObjMemorySize = 0;
}

}  // namespace vg::assets
