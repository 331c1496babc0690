#pragma once
// The accepted version reply and the game-API host it came from, kept for the rest of the run:
// the version request stores them, the patch catalogue, the hot fix and the download centre read
// them (the hot fix also writes the archive URL it starts into `hotfix_url`). Main thread only.

#include <optional>
#include <string>

#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionProcedure {
 public:
  // Null until a reply was accepted.
  static VersionInfo* LatestVersionInfo() { return s_Latest ? &*s_Latest : nullptr; }
  static void SetLatestVersionInfo(std::optional<VersionInfo> info) { s_Latest = std::move(info); }
  // The game-API base URL of the latest version request ("" before one).
  static const std::string& CurRequestHost() { return s_Host; }
  static void SetCurRequestHost(std::string host) { s_Host = std::move(host); }

  static void ResetForTests() {
    s_Latest.reset();
    s_Host.clear();
  }

  VersionProcedure() = delete;

 private:
  static inline std::optional<VersionInfo> s_Latest;
  static inline std::string s_Host;
};

}  // namespace vg::startup
