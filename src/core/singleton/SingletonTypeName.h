#pragma once

#include <string>
#include <typeinfo>

#include "engine/object/TypeRegistry.h"

namespace vg::core {

// The type's registered name, or its C++ name without namespaces.
template <class T>
std::string SingletonTypeName() {
  if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find<T>()) {
    return info->Name();
  }
  std::string name = engine::DemangledName(typeid(T));
  if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
  return name;
}

}  // namespace vg::core
