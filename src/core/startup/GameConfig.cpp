/*
 * Fills a GameConfig from JSON, one key at a time, so that one bad value costs only its own field.
 * Text enters through OverwriteFromText, which parses it and reports what is not an object; parsed
 * data enters through Overwrite or from_json. Absent keys leave their fields alone, so several
 * sources can be laid over one another, the last one winning.
 */
#include "core/startup/GameConfig.h"

#include <nlohmann/json.hpp>

#include "core/log/LogLevel.h"
#include "engine/log/Logger.h"
#include "engine/storage/JsonText.h"

namespace vg::core {

namespace {
// The conversion throws before the assignment, so a value of the wrong type, such as 1 for a bool,
// leaves the field as it was.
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
// A log level is one of the whole numbers of LogLevel (0 Debug ... 5 ALL, which is silence).
// Anything else (7, 2.7, 1e300, "loud") keeps the level there was, with a warning: a typo must
// not turn the console off.
void TakeLevel(const nlohmann::json& data, const char* key, std::int32_t& field) {
  auto it = data.find(key);
  if (it == data.end()) return;
  constexpr auto kLowest = static_cast<std::int64_t>(LogLevel::Debug);
  constexpr auto kHighest = static_cast<std::int64_t>(LogLevel::ALL);
  // is_number_integer also holds for unsigned numbers but not for 2.7, even though that lies in
  // range. The default of -1 is refused here too: data can leave it in place but not restore it.
  if (it->is_number_integer() && it->get<std::int64_t>() >= kLowest && it->get<std::int64_t>() <= kHighest &&
      !(it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(kHighest))) {
    field = static_cast<std::int32_t>(it->get<std::int64_t>());
    return;
  }
  engine::Debug::LogWarning(std::string("[GameManager] GameConfig.json: ignoring \"") + key +
                            "\", a log level is a whole number from 0 to 5; keeping " +
                            std::to_string(field));
}
}  // namespace

void GameConfig::OverwriteFromText(std::string_view text) {
  std::string problem;
  std::optional<nlohmann::json> data = engine::ParseJsonText(text, problem);
  if (!data || !data->is_object()) {
    engine::Debug::LogWarning("[GameManager] GameConfig.json is not a JSON object (" +
                              (data ? std::string("another kind of value") : problem) + "); ignored");
    return;
  }
  Overwrite(*data);
}

void GameConfig::Overwrite(const nlohmann::json& data) {
  // Callers other than OverwriteFromText may pass any JSON value; one that is not an object is
  // skipped without a warning.
  if (!data.is_object()) return;
  Take(data, "debug", debug);
  TakeLevel(data, "consoleLogLevel", consoleLogLevel);
  TakeLevel(data, "fileLogLevel", fileLogLevel);
  Take(data, "isPerformanceTesting", isPerformanceTesting);
  Take(data, "isEnableProboSdk", isEnableProboSdk);
  Take(data, "isEnableReadLocalCacheLua", isEnableReadLocalCacheLua);
  Take(data, "deviceId", deviceId);
  Take(data, "isLoadLuaBytes", isLoadLuaBytes);
}

// The JSON library finds this by argument-dependent lookup, so get<GameConfig>() starts from the
// defaults and changes only the keys present.
void from_json(const nlohmann::json& data, GameConfig& config) { config.Overwrite(data); }

}  // namespace vg::core
