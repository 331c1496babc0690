// Trimming of the generic pools by a byte target (AssetManager::TrimPools and ShrinkPool).
//
// The walk goes from the least recently used pool to the most recent and stops once the
// estimate of freed bytes reaches the target. An instance pool loses its idle objects; a pool
// nobody uses is also released and dropped from the map. Pools of unknown size (nothing
// measured, such as raw files) may be shrunk or released only up to the request's quota.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "assets/manager/AssetManager.h"
#include "assets/manager/AssetManagerState.h"
#include "assets/manager/RawAssetPool.h"
#include "assets/manager/ScenodePool.h"
#include "assets/manager/TrimPools.h"
#include "core/log/GLog.h"

namespace vg::assets {

namespace {

struct TrimEntry {
  // Copies: code reached from a pool's release (the loader, log listeners) could change the pool
  // map, so nothing here points into it.
  std::string key;
  std::shared_ptr<AssetPoolBase> pool;
};

struct TrimOrder {
  std::int64_t lastUseTime;
  std::size_t entry;
};

// Destroys the idle objects of the two instance pools; other pools have none to destroy.
std::int64_t ShrinkIdleObjects(AssetPoolBase& pool) {
  if (auto* scenodes = dynamic_cast<ScenodePool*>(&pool)) return scenodes->ShrinkPool();
  if (auto* raws = dynamic_cast<RawAssetPool*>(&pool)) return raws->ShrinkPool();
  return 0;
}

void TrimSinglePool(const std::string& key, AssetPoolBase& pool, const PoolTrimRequest& request,
                    PoolTrimResult& result, std::vector<std::string>& toRemovedKeys) {
  ++result.ScannedPoolCount;
  if (pool.TotalCount() - pool.UseCount() < 1) return;  // nothing idle

  ++result.CandidatePoolCount;
  const std::int32_t countBefore = pool.TotalCount();
  const std::int64_t known = std::max<std::int64_t>(0, pool.TotalMemorySize());
  const std::int32_t unknownQuota = request.MaxUnknownSizePoolReleaseCount();
  if (known == 0 && result.UnknownSizeReleasedPoolCount >= unknownQuota) {
    ++result.SkippedUnknownSizePoolCount;
    return;
  }

  const std::int64_t freed = std::max<std::int64_t>(0, ShrinkIdleObjects(pool));
  AddEstimatedReleasedBytes(result, freed);
  const bool shrunk = countBefore - pool.TotalCount() > 0 || freed > 0;
  if (shrunk) ++result.ShrunkPoolCount;

  if (pool.UseCount() > 0) {
    if (known == 0 && shrunk && freed == 0) ++result.UnknownSizeReleasedPoolCount;
    return;
  }

  const std::int64_t size = std::max(known, freed);
  const std::int64_t rest = std::max<std::int64_t>(0, size - freed);
  if (size == 0 && result.UnknownSizeReleasedPoolCount >= unknownQuota) {
    ++result.SkippedUnknownSizePoolCount;
    return;
  }

  toRemovedKeys.push_back(key);
  ++result.ReleasedPoolCount;
  AddEstimatedReleasedBytes(result, rest);
  if (size == 0) ++result.UnknownSizeReleasedPoolCount;
  pool.Release();
}

}  // namespace

void AddEstimatedReleasedBytes(PoolTrimResult& result, std::int64_t bytes) {
  if (bytes <= 0) return;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  result.EstimatedReleasedBytes =
      result.EstimatedReleasedBytes > kMax - bytes ? kMax : result.EstimatedReleasedBytes + bytes;
}

PoolTrimResult AssetManager::TrimPools(const PoolTrimRequest& request) {
  PoolTrimResult result(request.TargetBytes());
  if (request.TargetBytes() < 1) return result;

  AssetManagerState& state = AssetManagerState::Get();
  std::vector<TrimEntry> entries;
  entries.reserve(state._assetPools.size());
  for (const auto& [key, pool] : state._assetPools) {
    if (pool) entries.push_back({key, pool});
  }
  // Sorted as small records: moving the entries themselves costs more than most walks.
  std::vector<TrimOrder> order;
  order.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    order.push_back({entries[i].pool->LastUseTime(), i});
  }
  std::sort(order.begin(), order.end(), [](const TrimOrder& a, const TrimOrder& b) {
    return a.lastUseTime < b.lastUseTime;
  });

  state._toRemovedKeys.clear();
  for (const TrimOrder& next : order) {
    const TrimEntry& entry = entries[next.entry];
    if (result.EstimatedReleasedBytes >= result.RequestedBytes) break;
    try {
      TrimSinglePool(entry.key, *entry.pool, request, result, state._toRemovedKeys);
    } catch (const std::exception& e) {
      ++result.FailedPoolCount;
      core::GLog::WarningFormat("[AssetManager] TrimPools failed for pool={0}: {1}", entry.key,
                                e);
    } catch (...) {
      ++result.FailedPoolCount;
      core::GLog::WarningFormat("[AssetManager] TrimPools failed for pool={0}: {1}", entry.key,
                                "unknown exception");
    }
  }

  for (const std::string& key : state._toRemovedKeys) state._assetPools.erase(key);
  state._toRemovedKeys.clear();
  return result;
}

bool AssetManager::ShrinkPool(std::int64_t needFreeMemoSize) {
  return TrimPools(PoolTrimRequest(needFreeMemoSize, 1)).HasAnyRelease();
}

}  // namespace vg::assets
