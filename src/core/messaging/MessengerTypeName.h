#pragma once
// Readable names of listener types for the bus's error texts, such as
// "MessengerCallback<std::string, std::string>". Argument types in use have a fixed name; any
// other type falls back to its demangled compiler name.

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/messaging/BusRecords.h"

namespace vg::core::messenger_detail {

std::string DemangledName(const std::type_info& type);
std::string BuildCallbackTypeName(std::initializer_list<std::string_view> argumentNames);

template <class T>
inline constexpr std::string_view kArgumentName{};
template <> inline constexpr std::string_view kArgumentName<int> = "int";
template <> inline constexpr std::string_view kArgumentName<bool> = "bool";
template <> inline constexpr std::string_view kArgumentName<std::string> = "std::string";
template <> inline constexpr std::string_view kArgumentName<ThinkingAnalyInfo> = "ThinkingAnalyInfo";
template <> inline constexpr std::string_view kArgumentName<std::exception_ptr> = "std::exception_ptr";

template <class T>
std::string_view ArgumentName() {
  if constexpr (!kArgumentName<T>.empty()) {
    return kArgumentName<T>;
  } else {
    static const std::string name = DemangledName(typeid(T));
    return name;
  }
}

template <class... Args>
std::string_view CallbackTypeName() {
  static const std::string name = BuildCallbackTypeName({ArgumentName<Args>()...});
  return name;
}

}  // namespace vg::core::messenger_detail
