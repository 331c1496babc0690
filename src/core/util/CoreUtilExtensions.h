#pragma once
// Null-or-empty tests for texts, optional texts, pointers to containers and containers.

#include <optional>
#include <ranges>
#include <string>
#include <string_view>

namespace vg::core {

struct CoreUtilExtensions {
  static bool IsNullOrEmpty(const char* value) { return value == nullptr || *value == '\0'; }
  static bool IsNullOrEmpty(std::string_view value) { return value.empty(); }
  static bool IsNullOrEmpty(const std::string& value) { return value.empty(); }
  static bool IsNullOrEmpty(const std::optional<std::string>& value) {
    return !value || value->empty();
  }

  template <std::ranges::sized_range C>
  static bool IsNullOrEmpty(const C& collection) {
    return std::ranges::empty(collection);
  }
  // A collection that may be absent.
  template <std::ranges::sized_range C>
  static bool IsNullOrEmpty(const C* collection) {
    return collection == nullptr || std::ranges::empty(*collection);
  }
};

}  // namespace vg::core
