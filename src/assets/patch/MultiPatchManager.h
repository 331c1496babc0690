#pragma once
// The patch gate of asset loading: the asset loader asks IsPatchPrepared before it loads an asset
// of a patch group. The start-up's patch catalogue (startup::KR::MultiPatchManager) answers it
// once installed (SetPreparedProbe); until then this class keeps a small catalogue of its own
// (the remote table, installed versions, the end of the start-up update) with the same rules,
// for clients and tests without the start-up. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/singleton/BriselSingleton.h"

namespace vg::assets {

// One archive of the remote patch table.
struct ZipInfo {
  std::string name;
  std::string hash;
  std::int32_t size = 0;
};

class MultiPatchManager final : public core::BriselSingleton<MultiPatchManager> {
 public:
  using PatchTable = std::map<std::string, ZipInfo, std::less<>>;
  using VersionMap = std::map<std::string, std::string, std::less<>>;

  static constexpr const char* FIRST_PATCH_NAME = "firstpkg";

  void Awake() override { BriselSingleton::Awake(); }

  // Whether assets of the patch may load now: always for the start-up content and while the
  // start-up update runs; otherwise only when the installed version has reached the resource
  // version of the latest version reply (or the remote archive is empty). False, with an error,
  // while the remote table is not loaded.
  bool IsPatchPrepared(std::string_view patchName) const;

  // The catalogue that answers IsPatchPrepared instead of this one; an empty function removes it.
  using PreparedProbe = std::function<bool(std::string_view patchName)>;
  static void SetPreparedProbe(PreparedProbe probe) { s_Probe = std::move(probe); }
  static bool HasPreparedProbe() { return static_cast<bool>(s_Probe); }

  void MarkUpdateFinish() { m_UpdateFinished = true; }
  bool IsUpdateFinished() const { return m_UpdateFinished; }
  // Nullopt: not loaded.
  void SetRemotePatchTable(std::optional<PatchTable> table) {
    m_RemotePatchInfo = std::move(table);
  }
  // The installed version of each patch.
  void SetLocalPatchVersion(std::string patchName, std::string version);
  // The resource version of the latest version reply.
  void SetLatestResVersion(std::string version) { m_LatestResVersion = std::move(version); }

 private:
  bool HasReachedLatest(const std::string& localVersion) const;

  std::optional<PatchTable> m_RemotePatchInfo;
  VersionMap m_LocalVersions;
  std::string m_LatestResVersion;
  bool m_UpdateFinished = false;
  static inline PreparedProbe s_Probe;
};

}  // namespace vg::assets
