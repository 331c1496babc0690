#pragma once
// The accepted version reply of this run and the game-API host it came from. The version
// procedure writes them; the patch catalogue, the download centre, the application update and
// the hot fix read them (the hot fix also writes the archive URL it starts into `hotfix_url`).
// Process-wide, reset by the process reset. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "startup/version/VersionRecords.h"

namespace vg::startup {

class LatestVersion {
 public:
  // Null until a reply was accepted.
  static VersionInfo* Info() { return s_Latest.get(); }
  static void SetInfo(std::optional<VersionInfo> info) {
    s_Latest = info ? std::make_shared<VersionInfo>(std::move(*info)) : nullptr;
  }
  static void SetHandle(std::shared_ptr<VersionInfo> info) { s_Latest = std::move(info); }
  // The same record, shared with the scripts.
  static const std::shared_ptr<VersionInfo>& Handle() { return s_Latest; }
  // The latest reply's resource and application versions ("" before one).
  static std::string ResVersion() { return s_Latest ? s_Latest->res_ver : std::string(); }
  static std::string AppVersion() { return s_Latest ? s_Latest->app_ver : std::string(); }

  // The game-API base URL of the latest version request ("" before one).
  static const std::string& RequestHost() { return s_Host; }
  static void SetRequestHost(std::string host) { s_Host = std::move(host); }

  static void Reset() {
    s_Latest.reset();
    s_Host.clear();
  }

  LatestVersion() = delete;

 private:
  static inline std::shared_ptr<VersionInfo> s_Latest;
  static inline std::string s_Host;
};

}  // namespace vg::startup
