#pragma once
// The build configuration asset, read from the built-in resources under "BuiltinConfig": the
// build's channel, the default game-API hosts, the host environment, the preload URL format, the
// store and package URLs and the analytics tag. Authored once per build; read only at run time.
//
//   const BuiltinConfig& config = BuiltinConfig::Instance();
//   for (const std::string& host : config.UpdateUrls()) ...
//
// A missing asset is no error: a fresh instance with the defaults below stands in. Main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/DomainEnv.h"
#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"

namespace vg::core {

class BuiltinConfig : public engine::DataObject {
 public:
  static constexpr const char* kAssetName = "BuiltinConfig";

  // Serialized fields (the asset's keys), as the build sets them.
  std::string m_Tag;              // analytics tag; the root copies it at start
  std::string m_UpdateUrl;        // carried, not used
  std::string m_PreloadUrl;       // format of the preload URL: {0} channel, {1} platform, {2} app
                                  // version, {3} resource version, {4} player id, {5} timestamp
  int m_Channel = 0;              // the build's channel id
  std::string m_GdprIpCheckUrl;   // carried, not used
  std::vector<std::string> m_UpdateUrls;  // default game-API base URLs, in order of preference
  std::string m_DomainEnv = "Test";       // parsed by ParseDomainEnv
  std::string m_StoreUrl;                 // store page of the application
  std::string m_PackageDownloadUrl;       // direct download of the application package

  const std::string& Tag() const { return m_Tag; }
  const std::string& UpdateUrl() const { return m_UpdateUrl; }
  const std::string& PreloadUrl() const { return m_PreloadUrl; }
  int Channel() const { return m_Channel; }
  const std::string& GdprIpCheckUrl() const { return m_GdprIpCheckUrl; }
  const std::vector<std::string>& UpdateUrls() const { return m_UpdateUrls; }
  const std::string& StoreUrl() const { return m_StoreUrl; }
  const std::string& PackageDownloadUrl() const { return m_PackageDownloadUrl; }
  core::DomainEnv DomainEnv() const { return ParseDomainEnv(m_DomainEnv); }
  // The environment of the build's asset (Instance().DomainEnv()).
  static core::DomainEnv GetDomainEnv() { return Instance().DomainEnv(); }

  // The name parsed case-insensitively against the environment names, or as the decimal number
  // of one. Release for an empty name, one that does not parse, a number outside the
  // environments, and None.
  static core::DomainEnv ParseDomainEnv(std::string_view name);

  // Loaded on first access (a fresh instance with the defaults when the asset is missing);
  // marked hidden and never saved on every access. Never null.
  static BuiltinConfig& Instance();
  // Replaces the asset's game-API hosts for the rest of the process (the client program's
  // command line points a run at other services); nullopt gives the asset's own back on the next
  // load. Applies to the instance already loaded too.
  static void OverrideUpdateUrls(std::optional<std::vector<std::string>> urls);
  // For tests: the next Instance() loads the asset again; no override.
  static void ResetForTests();
};

}  // namespace vg::core
