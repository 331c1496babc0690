#include "core/startup/GameConfig.h"

#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"

namespace vg::core {

namespace {
template <class T>
void Take(const nlohmann::json& data, const char* key, T& field) {
  auto it = data.find(key);
  if (it == data.end()) return;
  try {
    field = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    engine::Debug::LogWarning(std::string("[GameManager] GameConfig.json: ignoring \"") + key +
                              "\", its value has the wrong type");
  }
}
}  // namespace

void GameConfig::OverwriteFromText(std::string_view text) {
  nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    engine::Debug::LogWarning("[GameManager] GameConfig.json is not a JSON object; ignored");
    return;
  }
  Overwrite(data);
}

void GameConfig::Overwrite(const nlohmann::json& data) {
  if (!data.is_object()) return;
  Take(data, "debug", debug);
  Take(data, "consoleLogLevel", consoleLogLevel);
  Take(data, "fileLogLevel", fileLogLevel);
  Take(data, "isPerformanceTesting", isPerformanceTesting);
  Take(data, "isEnableProboSdk", isEnableProboSdk);
  Take(data, "isEnableReadLocalCacheLua", isEnableReadLocalCacheLua);
  Take(data, "deviceId", deviceId);
  Take(data, "isLoadLuaBytes", isLoadLuaBytes);
}

void from_json(const nlohmann::json& data, GameConfig& config) { config.Overwrite(data); }

}  // namespace vg::core
