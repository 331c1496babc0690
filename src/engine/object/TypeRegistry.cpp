/*
 * Looks up registered type descriptions and uses them to create objects, fill them from JSON and
 * copy them field by field. Reading and copying both handle the base type before the type itself,
 * so a derived type can build on what its base has set. References in data go through the reader
 * installed in the process-wide registry, while references in a copy go through an ObjectRemap.
 */
#include "engine/object/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/log/Logger.h"
#include "engine/object/Object.h"

namespace vg::engine {

namespace {
std::string Demangle(const char* mangled) {
  int status = 0;
  // The demangler returns a malloc'ed buffer, hence the free below. On failure the mangled name is
  // returned instead, and free accepts the null.
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = (status == 0 && name) ? name : mangled;
  std::free(name);
  return result;
}
}  // namespace

std::string DemangledName(const std::type_info& type) { return Demangle(type.name()); }
std::string DemangledName(std::type_index type) { return Demangle(type.name()); }

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Compares addresses, which works because a registered type has a single TypeInfo. The walk ends
  // at a type whose base was not registered before it.
  for (const TypeInfo* t = this; t != nullptr; t = t->m_Base) {
    if (t == &other) return true;
  }
  return false;
}

std::shared_ptr<Object> TypeInfo::CreateInstance() const {
  if (!m_Factory) return nullptr;
  std::shared_ptr<Object> made = m_Factory();
  // Set before the object is registered, because WeakOwner builds a Ref to it while its fields are
  // still being read.
  if (made) made->m_Self = made;
  return made;
}

void TypeInfo::ReadFields(Object& object, const nlohmann::json& data) const {
  if (m_Base) m_Base->ReadFields(object, data);
  for (const FieldInfo& field : m_Fields) {
    auto it = data.find(field.name);
    if (it == data.end()) continue;
    // Refused only when the data names the field; an absent one was skipped above.
    if (!field.read || (field.references && !TypeRegistry::Instance().GetReferenceReader())) {
      throw std::runtime_error("field '" + field.name + "' of " + m_Name +
                               " holds object references, which data cannot name");
    }
    try {
      field.read(object, *it);
    } catch (const std::exception& e) {
      throw std::runtime_error("field '" + field.name + "' of " + m_Name + ": " + e.what());
    }
  }
}

void TypeInfo::CopyFields(Object& to, const Object& from, const ObjectRemap& remap) const {
  if (m_Base) m_Base->CopyFields(to, from, remap);
  for (const FieldInfo& field : m_Fields) field.copy(to, from, remap);
  // For B derived from A the order is A's fields, A's hook, B's fields, B's hook.
  if (m_CopyHook) m_CopyHook(to, from, remap);
}

namespace detail {
Object* MapReference(const ObjectRemap& remap, const Object* original) {
  return remap.Map(const_cast<Object*>(original));
}

void ReadReference(const nlohmann::json& value, const std::string& field, std::function<void(Object*)> set) {
  const TypeRegistry::ReferenceReader& reader = TypeRegistry::Instance().GetReferenceReader();
  if (!reader) throw std::runtime_error("no reader of object references is installed");
  std::string problem;
  // ReadFields catches this and adds the field and type names.
  if (!reader(value, field, std::move(set), problem)) throw std::runtime_error(problem);
}

void ReportReferenceOfOtherType(const std::string& field, const Object& found,
                                const std::type_info& wanted) {
  Debug::LogError("[TypeRegistry] the field '" + field + "' names " + found.TypeName() + " '" +
                  found.GetName() + "', which is not a " + DemangledName(wanted) +
                  ": the reference stays empty");
}

std::function<Object*()> WeakOwner(Object& owner) {
  return [ref = Ref<Object>(&owner)]() { return ref.Get(); };
}
}  // namespace detail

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
