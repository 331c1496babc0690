#include "engine/object/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace vg::engine {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = (status == 0 && name) ? name : type.name();
  std::free(name);
  return result;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->m_Base) {
    if (t == &other) return true;
  }
  return false;
}

void TypeInfo::ReadFields(Object& object, const nlohmann::json& data) const {
  if (m_Base) m_Base->ReadFields(object, data);
  for (const FieldInfo& field : m_Fields) {
    auto it = data.find(field.name);
    if (it == data.end()) continue;
    try {
      field.read(object, *it);
    } catch (const nlohmann::json::exception& e) {
      throw std::runtime_error("field '" + field.name + "' of " + m_Name + ": " + e.what());
    }
  }
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = m_ByName.find(name);
  return it == m_ByName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
  auto it = m_ByType.find(type);
  return it == m_ByType.end() ? nullptr : it->second;
}

}  // namespace vg::engine
