#pragma once
// The root object's configuration record and the optional developer file that overrides it.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vg::core {

struct GameConfig {
  bool debug = true;
  std::int32_t consoleLogLevel = -1;
  std::int32_t fileLogLevel = -1;
  bool isPerformanceTesting = false;
  bool isEnableProboSdk = false;
  bool isEnableReadLocalCacheLua = false;
  std::string deviceId;
  bool isLoadLuaBytes = false;

  // Overwrites every field named in the JSON object `text`; other keys are ignored. A text that
  // is not a JSON object, or a value of the wrong kind, is reported in a warning and skipped.
  void OverwriteFromText(std::string_view text);
  void Overwrite(const nlohmann::json& data);
};

// Scene data carries the initial configuration as a JSON object of the same keys.
void from_json(const nlohmann::json& data, GameConfig& config);

}  // namespace vg::core
