#pragma once
// JSON reading (and writing, for round trips) of plain models, with dictionaries carried as
// arrays of {"Key": k, "Value": v} entries instead of JSON objects.
//
//   struct Binding { std::string account; std::map<std::string, int> states; };
//   VG_JSONRY_TYPE(Binding, account, states)          // next to the model, same namespace
//   Binding b = JsonryUtility::FromJsonWithoutType<Binding>(text);
//
// Members missing from the text keep their default value. A malformed text, or one whose shape
// does not fit the model, throws JsonryError.

#include <concepts>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace vg::core {

struct JsonSettings {
  // Dictionaries (std::map, std::unordered_map, ...) as arrays of Key/Value objects.
  bool dictionaryAsArray = true;
};

class JsonryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace jsonry_detail {

template <class T>
concept Dictionary = std::ranges::range<T> && requires {
  typename T::key_type;
  typename T::mapped_type;
};

// The setting of the conversion running on this thread.
bool& DictionaryAsArray();

class SettingsScope {
 public:
  explicit SettingsScope(const JsonSettings& settings) : m_Previous(DictionaryAsArray()) {
    DictionaryAsArray() = settings.dictionaryAsArray;
  }
  ~SettingsScope() { DictionaryAsArray() = m_Previous; }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

 private:
  bool m_Previous;
};

// Default conversions of nlohmann, except for dictionaries when dictionaryAsArray is on.
template <class T, class SFINAE = void>
struct Serializer {
  template <class Json, class U>
  static auto to_json(Json& j, U&& value)
      -> decltype(nlohmann::adl_serializer<T>::to_json(j, std::forward<U>(value)), void()) {
    if constexpr (Dictionary<T>) {
      if (DictionaryAsArray()) {
        j = Json::array();
        for (const auto& [key, mapped] : value) j.push_back(Json{{"Key", key}, {"Value", mapped}});
        return;
      }
    }
    nlohmann::adl_serializer<T>::to_json(j, std::forward<U>(value));
  }

  template <class Json, class U>
  static auto from_json(Json&& j, U& value)
      -> decltype(nlohmann::adl_serializer<T>::from_json(std::forward<Json>(j), value), void()) {
    if constexpr (Dictionary<T>) {
      if (DictionaryAsArray()) {
        if (!j.is_array()) {
          throw JsonryError("expected an array of Key/Value entries for a dictionary, found " +
                            std::string(j.type_name()));
        }
        value.clear();
        for (const auto& entry : j) {
          if (!entry.is_object() || !entry.contains("Key") || !entry.contains("Value")) {
            throw JsonryError("a dictionary entry must be an object with \"Key\" and \"Value\"");
          }
          value.insert_or_assign(entry.at("Key").template get<typename T::key_type>(),
                                 entry.at("Value").template get<typename T::mapped_type>());
        }
        return;
      }
    }
    nlohmann::adl_serializer<T>::from_json(std::forward<Json>(j), value);
  }
};

}  // namespace jsonry_detail

using JsonryJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, double, std::allocator,
                                        jsonry_detail::Serializer>;

class JsonryUtility {
 public:
  static constexpr JsonSettings WithoutTypeSetting{};

  template <class M>
  static M FromJsonWithoutType(std::string_view json) {
    return FromJson<M>(json, WithoutTypeSetting);
  }

  // The type's default for an empty text, without parsing.
  template <class M>
  static M FromJson(std::string_view json, const JsonSettings& settings) {
    if (json.empty()) return M{};
    jsonry_detail::SettingsScope scope(settings);
    try {
      return JsonryJson::parse(json).template get<M>();
    } catch (const nlohmann::json::exception& e) {
      throw JsonryError(std::string("JsonryUtility: cannot read JSON: ") + e.what());
    } catch (const JsonryError& e) {
      throw JsonryError(std::string("JsonryUtility: cannot read JSON: ") + e.what());
    }
  }

  template <class M>
  static std::string ToJsonWithoutType(const M& value) {
    return ToJson(value, WithoutTypeSetting);
  }

  template <class M>
  static std::string ToJson(const M& value, const JsonSettings& settings) {
    jsonry_detail::SettingsScope scope(settings);
    return JsonryJson(value).dump();
  }
};

}  // namespace vg::core

// Declares the JSON form of a plain model: its listed members by name. Use beside the model, in
// its namespace. Works for JsonryJson and nlohmann::json alike.
#define VG_JSONRY_TYPE(Type, ...)                                                              \
  template <class BasicJsonType,                                                               \
            std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>   \
  void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                  \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                   \
  }                                                                                            \
  template <class BasicJsonType,                                                               \
            std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>   \
  void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                \
    const Type nlohmann_json_default_obj{};                                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))    \
  }
