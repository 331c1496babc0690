/*
 * Decides whether a patch group may load, by running a fixed sequence of checks in which the first
 * that applies gives the answer. An installed probe overrides everything, including the rule for
 * the first package.
 */
#include "assets/patch/MultiPatchManager.h"

#include "core/log/GLog.h"
#include "core/util/VersionUtility.h"

namespace vg::assets {

bool MultiPatchManager::IsPatchPrepared(std::string_view patchName) const {
  if (s_Probe) return s_Probe(patchName);
  if (patchName == FIRST_PATCH_NAME) return true;
  // Nothing is blocked during start-up.
  if (!m_UpdateFinished) return true;
  // Tested after the update flag, so a table that is still missing during start-up neither blocks
  // nor logs.
  if (!m_RemotePatchInfo) {
    core::GLog::Error(
        "[PATCH] [MultiPatchManager] Patch info not initialized, please call InitPatchInfo first.");
    return false;
  }
  auto local = m_LocalVersions.find(patchName);
  // A patch without a local version is refused even when its remote archive is empty, because this
  // check comes before the size check.
  if (local == m_LocalVersions.end()) return false;
  auto remote = m_RemotePatchInfo->find(patchName);
  if (remote == m_RemotePatchInfo->end()) return HasReachedLatest(local->second);
  if (remote->second.size <= 0) return true;
  return HasReachedLatest(local->second);
}

void MultiPatchManager::SetLocalPatchVersion(std::string patchName, std::string version) {
  m_LocalVersions[std::move(patchName)] = std::move(version);
}

// The latest version is passed as the old one and the local version as the new one, so a local
// version above the latest (result 1) also passes.
bool MultiPatchManager::HasReachedLatest(const std::string& localVersion) const {
  // CompareVersion(old, new) is 1 when `new` is higher.
  return core::VersionUtility::CompareVersion(m_LatestResVersion, localVersion) >= 0;
}

}  // namespace vg::assets
