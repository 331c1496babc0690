#include "core/messaging/MessengerTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vg::core::messenger_detail {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string BuildCallbackTypeName(std::initializer_list<std::string_view> argumentNames) {
  std::string name = "MessengerCallback";
  if (argumentNames.size() == 0) return name;
  name += '<';
  bool first = true;
  for (std::string_view argument : argumentNames) {
    if (!first) name += ", ";
    name += argument;
    first = false;
  }
  name += '>';
  return name;
}

}  // namespace vg::core::messenger_detail
