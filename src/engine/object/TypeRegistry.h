#pragma once
// Names and serialized fields of the engine's object types, so that objects can be created from
// data (settings assets, scene files) by type name and filled from JSON.
//
//   TypeRegistry::Instance().Register<SystemSettings, DataObject>("SystemSettings")
//       .Field("m_TargetFrameRate", &SystemSettings::m_TargetFrameRate);
//
// Registration is explicit (each area has a registration function) because a static library
// drops self-registering objects nobody references. Registering a name twice keeps the first.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace vg::engine {

class Object;

std::string DemangledName(const std::type_info& type);

struct FieldInfo {
  std::string name;
  // Reads the field from its JSON value; throws on a value of the wrong kind.
  std::function<void(Object&, const nlohmann::json&)> read;
};

class TypeInfo {
 public:
  TypeInfo(std::string name, std::type_index type, const TypeInfo* base)
      : m_Name(std::move(name)), m_Type(type), m_Base(base) {}

  const std::string& Name() const { return m_Name; }
  std::type_index Type() const { return m_Type; }
  const TypeInfo* Base() const { return m_Base; }
  // This type, or one derived from `other`.
  bool IsA(const TypeInfo& other) const;
  bool IsAbstract() const { return !m_Factory; }
  // A new, not yet registered object of this type; nullptr for abstract types.
  std::shared_ptr<Object> CreateInstance() const { return m_Factory ? m_Factory() : nullptr; }

  // The fields declared by this type itself (base types hold their own).
  const std::vector<FieldInfo>& OwnFields() const { return m_Fields; }
  // Fills every field present in `data`, base types first; absent fields keep their values.
  void ReadFields(Object& object, const nlohmann::json& data) const;

  // Marks carried by this very type; marks are not inherited.
  template <class A>
  const A* GetAttribute() const {
    for (const std::any& a : m_Attributes) {
      if (const A* found = std::any_cast<A>(&a)) return found;
    }
    return nullptr;
  }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;

  std::string m_Name;
  std::type_index m_Type;
  const TypeInfo* m_Base;
  std::function<std::shared_ptr<Object>()> m_Factory;
  std::vector<FieldInfo> m_Fields;
  std::vector<std::any> m_Attributes;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : m_Info(info) {}

  template <class Owner, class V>
  TypeBuilder& Field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    if (m_Info) {
      m_Info->m_Fields.push_back(FieldInfo{
          std::move(name), [member](Object& object, const nlohmann::json& value) {
            value.get_to(static_cast<T&>(object).*member);
          }});
    }
    return *this;
  }

  template <class A>
  TypeBuilder& Attribute(A attribute) {
    if (m_Info) m_Info->m_Attributes.emplace_back(std::move(attribute));
    return *this;
  }

 private:
  TypeInfo* m_Info;  // null when the type was registered before
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  template <class T, class Base = void>
  TypeBuilder<T> Register(std::string name) {
    if (m_ByName.count(name) || m_ByType.count(typeid(T))) return TypeBuilder<T>(nullptr);
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      base = Find<Base>();
    }
    auto info = std::make_unique<TypeInfo>(name, std::type_index(typeid(T)), base);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->m_Factory = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    }
    TypeInfo* raw = info.get();
    m_ByType.emplace(typeid(T), raw);
    m_ByName.emplace(std::move(name), std::move(info));
    return TypeBuilder<T>(raw);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* FindByType(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return FindByType(typeid(T));
  }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_ByName;
  std::map<std::type_index, const TypeInfo*> m_ByType;
};

}  // namespace vg::engine
