#pragma once
// The runtime tuning file: one JSON object shipped in the downloadable content, read through the
// asset manager from the default package, kept in memory, and queried by dotted key path
// ("Memory.FullCleanPassCount", "Levels[2].Name"; see JsonKeyPath) with a caller's default for
// anything absent or unusable. Nothing here throws or fails loudly: every problem ends in a log
// line and the caller's default.
//
//   HotUpdateConfig::Load();                        // polled until ShouldStopRetrying()
//   int passes = HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2);
//   HotUpdateConfig::TryReloadPreserveLastGood();    // later; keeps the old document on failure
//
// Every getter, HasKey and SelectToken(key, true) run Load() once when no load has been
// attempted yet. The state belongs to the running engine runtime (one per process; a fresh one
// per test); without a runtime there is no document and every getter gives its default.
// Main thread only; Load blocks until the text asset has loaded.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/memory/HotUpdateValue.h"
#include "core/log/GLog.h"
#include "engine/object/TypeRegistry.h"

namespace vg::assets {

// Enumerations read through HotUpdateConfig::Get<E> need their members named:
//   template <> struct HotUpdateEnumTraits<Quality> {
//     static constexpr bool kFlags = false;
//     static constexpr std::pair<std::string_view, Quality> kMembers[] = {
//         {"Low", Quality::Low}, {"High", Quality::High}};
//   };
template <class E>
struct HotUpdateEnumTraits;

class HotUpdateConfig {
 public:
  static constexpr std::string_view DefaultConfigPath =
      "firstpkg/gamedata/setting/hot_update_config.json";
  // Bounds of the document: larger texts and deeper nesting are refused like invalid JSON.
  static constexpr std::size_t kMaxDocumentBytes = 1u << 20;
  static constexpr int kMaxDocumentDepth = 64;

  HotUpdateConfig() = delete;

  // The last load or reload produced a document.
  static bool IsInitialized();
  // A document is held.
  static bool HasConfig();
  // The file loaded, or its location was confirmed missing: polling can stop.
  static bool ShouldStopRetrying();

  // (Re)loads, dropping the current document first. Does nothing at all for the default path
  // once its location was confirmed missing. An empty path means DefaultConfigPath.
  static void Load(std::string_view path = {});
  // Loads; replaces the current document only when the new one loaded.
  static bool TryReloadPreserveLastGood(std::string_view path = {});

  // The path exists and its value is not JSON null.
  static bool HasKey(std::string_view key);
  // A copy of the value at the path, or nullopt.
  static std::optional<nlohmann::json> SelectToken(std::string_view key, bool autoLoad);

  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
  static std::uint32_t GetUInt(std::string_view key, std::uint32_t defaultValue);
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
  static float GetFloat(std::string_view key, float defaultValue);
  static double GetDouble(std::string_view key, double defaultValue);
  static bool GetBool(std::string_view key, bool defaultValue);
  static std::string GetString(std::string_view key, std::string defaultValue);

  // The getters above for their types, the enumeration rules for enumerations (see
  // HotUpdateEnumTraits), and the JSON library's standard conversion for anything else.
  template <class T>
  static T Get(std::string_view key, T defaultValue);
  // The array at the path converted to a list; nullopt for anything else or a failure.
  template <class T>
  static std::optional<std::vector<T>> GetList(std::string_view key);
  // The standard conversion; false (and `value` = T{}) for a missing value, null or a failure.
  template <class T>
  static bool TryGet(std::string_view key, T& value);

  // The parsed document of a tuning file's text, or nullopt with `problem` set. `notAnObject`
  // tells a well-formed document of another type (then `problem` is its type name) from text
  // that is refused (then `problem` says why: malformed, too large, too deep).
  static std::optional<nlohmann::json> ParseDocument(std::string_view text, bool& notAnObject,
                                                     std::string& problem);

 private:
  // Loads and parses the file through the asset manager; nullopt after a logged failure.
  // `locationMissing` reports that the package does not have the location.
  static std::optional<nlohmann::json> LoadDocument(const std::string& location,
                                                    bool& locationMissing);
  // The value at the path in the current document; null when there is none. Runs the first
  // Load when asked.
  static const nlohmann::json* Find(std::string_view key, bool autoLoad);

  template <class T>
  static std::string TypeNameOf() {
    return engine::DemangledName(typeid(T));
  }
  static std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
  }
  template <class E>
  static E ToEnum(std::string_view key, const nlohmann::json& value, E defaultValue);
  template <class E>
  static std::optional<E> EnumFromNumber(std::int64_t number);
  template <class E>
  static std::optional<E> EnumFromNames(std::string_view text);
};

// ---- templates ---------------------------------------------------------------------------

template <class T>
T HotUpdateConfig::Get(std::string_view key, T defaultValue) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    return GetInt(key, defaultValue);
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return GetUInt(key, defaultValue);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return GetLong(key, defaultValue);
  } else if constexpr (std::is_same_v<T, float>) {
    return GetFloat(key, defaultValue);
  } else if constexpr (std::is_same_v<T, double>) {
    return GetDouble(key, defaultValue);
  } else if constexpr (std::is_same_v<T, bool>) {
    return GetBool(key, defaultValue);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return GetString(key, std::move(defaultValue));
  } else if constexpr (std::is_enum_v<T>) {
    const nlohmann::json* value = Find(key, true);
    if (value == nullptr || value->is_null()) return defaultValue;
    return ToEnum<T>(key, *value, defaultValue);
  } else {
    const nlohmann::json* value = Find(key, true);
    if (value == nullptr || value->is_null()) return defaultValue;
    try {
      return value->get<T>();
    } catch (const std::exception& e) {
      core::GLog::Warning("[HotUpdateConfig] Failed to coerce " + Quoted(key) + " to " +
                          TypeNameOf<T>() + ": " + e.what());
      return defaultValue;
    }
  }
}

template <class T>
std::optional<std::vector<T>> HotUpdateConfig::GetList(std::string_view key) {
  const nlohmann::json* value = Find(key, true);
  if (value == nullptr || !value->is_array()) return std::nullopt;
  try {
    return value->get<std::vector<T>>();
  } catch (const std::exception& e) {
    core::GLog::Warning("[HotUpdateConfig] Failed to coerce " + Quoted(key) + " to List<" +
                        TypeNameOf<T>() + ">: " + e.what());
    return std::nullopt;
  }
}

template <class T>
bool HotUpdateConfig::TryGet(std::string_view key, T& value) {
  value = T{};
  const nlohmann::json* found = Find(key, true);
  if (found == nullptr || found->is_null()) return false;
  try {
    value = found->get<T>();
    return true;
  } catch (const std::exception& e) {
    core::GLog::Debug("[HotUpdateConfig] TryGet failed for " + Quoted(key) + " to " +
                      TypeNameOf<T>() + ": " + e.what());
    value = T{};
    return false;
  }
}

template <class E>
E HotUpdateConfig::ToEnum(std::string_view key, const nlohmann::json& value, E defaultValue) {
  std::optional<std::int64_t> number;
  if (value.is_number_integer() || value.is_number_float()) {
    const std::optional<std::int32_t> asInt = HotUpdateValue::ToInt(value);
    if (!asInt) return defaultValue;
    number = *asInt;
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty()) return defaultValue;
    bool isInteger = false;
    number = HotUpdateValue::ParseInteger(text, INT32_MIN, INT32_MAX, isInteger);
    if (!number) {
      if (auto named = EnumFromNames<E>(text)) return *named;
      core::GLog::Debug("[HotUpdateConfig] Enum.Parse failed for " + Quoted(key) + " to " +
                        TypeNameOf<E>() + ": " + Quoted(text) + ": " +
                        "Requested value was not found.");
      return defaultValue;
    }
  } else {
    return defaultValue;
  }
  if (auto member = EnumFromNumber<E>(*number)) return *member;
  return defaultValue;
}

template <class E>
std::optional<E> HotUpdateConfig::EnumFromNumber(std::int64_t number) {
  using Traits = HotUpdateEnumTraits<E>;
  using Underlying = std::underlying_type_t<E>;
  if constexpr (std::is_signed_v<Underlying>) {
    if (number < std::numeric_limits<Underlying>::min() ||
        number > std::numeric_limits<Underlying>::max()) {
      return std::nullopt;
    }
  } else {
    if (number < 0 || static_cast<std::uint64_t>(number) > std::numeric_limits<Underlying>::max()) {
      return std::nullopt;
    }
  }
  const E candidate = static_cast<E>(static_cast<Underlying>(number));
  if constexpr (Traits::kFlags) {
    return candidate;
  } else {
    for (const auto& [name, member] : Traits::kMembers) {
      if (member == candidate) return candidate;
    }
    return std::nullopt;
  }
}

template <class E>
std::optional<E> HotUpdateConfig::EnumFromNames(std::string_view text) {
  using Traits = HotUpdateEnumTraits<E>;
  using Underlying = std::underlying_type_t<E>;
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')))
      s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r')))
      s.remove_suffix(1);
    return s;
  };
  auto sameIgnoringCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  };
  auto lookUp = [&](std::string_view name) -> std::optional<E> {
    for (const auto& [memberName, member] : Traits::kMembers) {
      if (sameIgnoringCase(memberName, name)) return member;
    }
    return std::nullopt;
  };
  text = trim(text);
  if constexpr (!Traits::kFlags) {
    return lookUp(text);
  } else {
    Underlying combined = 0;
    while (true) {
      const std::size_t comma = text.find(',');
      auto member = lookUp(trim(text.substr(0, comma)));
      if (!member) return std::nullopt;
      combined = static_cast<Underlying>(combined | static_cast<Underlying>(*member));
      if (comma == std::string_view::npos) break;
      text.remove_prefix(comma + 1);
    }
    return static_cast<E>(combined);
  }
}

}  // namespace vg::assets
