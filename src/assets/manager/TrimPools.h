#pragma once
// The request and the result of AssetManager::TrimPools: free a number of bytes from the generic
// pools, least recently used first, with a cap on how many pools of unmeasured size one request
// may shrink or release. The result's counters are what the caller logs.

#include <algorithm>
#include <cstdint>

namespace vg::assets {

struct PoolTrimRequest {
 public:
  // Negative arguments become 0.
  constexpr PoolTrimRequest(std::int64_t targetBytes, std::int32_t maxUnknownSizePoolReleaseCount)
      : m_TargetBytes(std::max<std::int64_t>(0, targetBytes)),
        m_MaxUnknownSizePoolReleaseCount(std::max<std::int32_t>(0, maxUnknownSizePoolReleaseCount)) {}

  // Bytes to free.
  constexpr std::int64_t TargetBytes() const { return m_TargetBytes; }
  // How many pools of unknown size this request may shrink or release.
  constexpr std::int32_t MaxUnknownSizePoolReleaseCount() const {
    return m_MaxUnknownSizePoolReleaseCount;
  }

 private:
  std::int64_t m_TargetBytes;
  std::int32_t m_MaxUnknownSizePoolReleaseCount;
};

struct PoolTrimResult {
  constexpr explicit PoolTrimResult(std::int64_t requestedBytes) : RequestedBytes(requestedBytes) {}

  // The request's target.
  std::int64_t RequestedBytes = 0;
  // Bytes freed by estimate; additions saturate at the int64 maximum.
  std::int64_t EstimatedReleasedBytes = 0;
  // Pools examined.
  std::int32_t ScannedPoolCount = 0;
  // Examined pools that had idle objects.
  std::int32_t CandidatePoolCount = 0;
  // Pools whose idle objects were destroyed with an effect.
  std::int32_t ShrunkPoolCount = 0;
  // Pools released and dropped from the pool map.
  std::int32_t ReleasedPoolCount = 0;
  // Pools of unknown size that were shrunk or released.
  std::int32_t UnknownSizeReleasedPoolCount = 0;
  // Candidates left alone because the unknown-size quota was used up.
  std::int32_t SkippedUnknownSizePoolCount = 0;
  // Pools whose trimming raised an exception.
  std::int32_t FailedPoolCount = 0;

  constexpr bool TargetMet() const { return EstimatedReleasedBytes >= RequestedBytes; }
  constexpr bool HasAnyRelease() const {
    return ShrunkPoolCount > 0 || ReleasedPoolCount > 0 || EstimatedReleasedBytes > 0;
  }
};

// Adds freed bytes to the result's estimate: bytes of 0 or less change nothing, and the sum stops
// at the int64 maximum instead of wrapping around.
void AddEstimatedReleasedBytes(PoolTrimResult& result, std::int64_t bytes);

}  // namespace vg::assets
