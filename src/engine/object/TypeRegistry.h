#pragma once
// Names and serialized fields of the engine's object types, so that objects can be created from
// data (settings assets, scene files) by type name and filled from JSON.
//
//   TypeRegistry::Instance().Register<SystemSettings, DataObject>("SystemSettings")
//       .Field("m_TargetFrameRate", &SystemSettings::m_TargetFrameRate);
//
// Registration is explicit (each area has a registration function) because a static library
// drops self-registering objects nobody references. Registering a name twice keeps the first.
//
// Every field can also be copied from one object to another (Object::Instantiate): values are
// assigned, and references to engine objects (Ref<T>, T*, and vectors of them) go through an
// ObjectRemap, so that a copied tree points at its own copies. State a type keeps outside its
// fields is copied by the hook given to CopyWith.
//
// Fields of reference kinds (Ref<T> and T* of object types, and vectors of them) are read from
// data through the reference reader the scene layer installs (SetReferenceReader): a single
// reference is written as the reader's path object or null, a vector as a JSON array of them. The
// reader may resolve the path later (once the scene tree it names is complete); the field is set
// then, if its owner still lives. An object of another type than the field holds is logged and
// leaves the reference null. Without a reader, data naming such a field is refused.

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace vg::engine {

class Object;
template <class T>
class Ref;

std::string DemangledName(const std::type_info& type);
std::string DemangledName(std::type_index type);

// Where the references of a copied object lead: an object of the copied tree to its copy (null
// when it has none), any other object to itself.
class ObjectRemap {
 public:
  virtual ~ObjectRemap() = default;
  virtual Object* Map(Object* original) const = 0;
};

// Component registration marks, read when a component joins a node (and inherited by derived
// types). RequireComponent: the required type is added first when the node has none of it;
// several may be given. DisallowMultipleComponent: a node holds at most one component of the
// marked type (or of types derived from it).
struct RequireComponent {
  std::type_index type;
  template <class T>
  static RequireComponent Of() {
    return RequireComponent{std::type_index(typeid(T))};
  }
};
struct DisallowMultipleComponent {};

namespace detail {

template <class V>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class V>
constexpr bool IsObjectPointer() {
  if constexpr (std::is_pointer_v<V>) {
    return std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<V>>>;
  } else {
    return false;
  }
}

// A value that holds references to engine objects, which a copy remaps.
template <class V>
constexpr bool HoldsReferences() {
  if constexpr (IsRef<V>::value || IsObjectPointer<V>()) {
    return true;
  } else if constexpr (IsVector<V>::value) {
    return HoldsReferences<typename V::value_type>();
  } else {
    return false;
  }
}

Object* MapReference(const ObjectRemap& remap, const Object* original);

// A single reference, or a vector of single references: what data can name.
template <class V>
constexpr bool IsSingleReference() {
  return IsRef<V>::value || IsObjectPointer<V>();
}
template <class V>
constexpr bool ReadableReferences() {
  if constexpr (IsVector<V>::value) {
    return IsSingleReference<typename V::value_type>();
  } else {
    return IsSingleReference<V>();
  }
}

template <class V>
struct ReferenceTarget {
  using type = std::remove_cv_t<std::remove_pointer_t<V>>;
};
template <class T>
struct ReferenceTarget<Ref<T>> {
  using type = std::remove_cv_t<T>;
};

// Hands `value` (a path object) of the field `field` to the installed reader, which calls `set`
// with the object it names now or later; throws when no reader is installed or the value is not a
// reference.
void ReadReference(const nlohmann::json& value, const std::string& field, std::function<void(Object*)> set);
// Logs a resolved object whose type does not fit the field.
void ReportReferenceOfOtherType(const std::string& field, const Object& found, const std::type_info& wanted);
// Finds the owner of a field being read, weakly: null once it is destroyed or gone (an object
// made by its type's factory is found also before it is registered).
std::function<Object*()> WeakOwner(Object& owner);

// The object `found` as the field's element type; null (logged) when it is of another type.
template <class E>
E CastReference(Object* found, const std::string& field) {
  using Target = typename ReferenceTarget<E>::type;
  if (found == nullptr) return E{};
  auto* cast = dynamic_cast<Target*>(found);
  if (cast == nullptr) {
    ReportReferenceOfOtherType(field, *found, typeid(Target));
    return E{};
  }
  return E(cast);
}

// Reads a reference field of `owner` (through `field`, which finds the field on a live owner).
// A vector is sized from the array first; each element is set by its index once resolved, if
// the vector still holds that index.
template <class V, class FieldOf>
void ReadReferenceField(Object& owner, const nlohmann::json& value, FieldOf field,
                        const std::string& name) {
  constexpr std::size_t kMaxReferences = 4096;
  // While the read runs the owner is at hand; a resolution after it finds the owner weakly.
  auto reading = std::make_shared<Object*>(&owner);
  auto live = [reading, weak = WeakOwner(owner)]() -> Object* {
    return *reading != nullptr ? *reading : weak();
  };
  struct Done {
    std::shared_ptr<Object*> reading;
    ~Done() { *reading = nullptr; }
  } done{reading};
  if constexpr (IsVector<V>::value) {
    using E = typename V::value_type;
    if (!value.is_array()) throw std::runtime_error("a list of references is not a JSON array");
    if (value.size() > kMaxReferences) {
      throw std::runtime_error("more than " + std::to_string(kMaxReferences) + " references");
    }
    field(owner).assign(value.size(), E{});
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i].is_null()) continue;
      ReadReference(value[i], name, [live, field, name, i](Object* found) {
        Object* o = live();
        if (o == nullptr) return;
        V& list = field(*o);
        if (i < list.size()) list[i] = CastReference<E>(found, name);
      });
    }
  } else {
    field(owner) = V{};
    if (value.is_null()) return;
    ReadReference(value, name, [live, field, name](Object* found) {
      if (Object* o = live()) field(*o) = CastReference<V>(found, name);
    });
  }
}

template <class V>
void CopyFieldValue(V& to, const V& from, const ObjectRemap& remap) {
  if constexpr (IsRef<V>::value) {
    // An unset or dead reference stays what it was (a dead one keeps its identity).
    if (!from.IsAlive()) {
      to = from;
      return;
    }
    Object* mapped = MapReference(remap, from.Get());
    using Target = std::remove_cv_t<std::remove_pointer_t<decltype(from.Get())>>;
    to = V(dynamic_cast<Target*>(mapped));
  } else if constexpr (IsObjectPointer<V>()) {
    using Target = std::remove_pointer_t<V>;
    to = from == nullptr ? nullptr : dynamic_cast<Target*>(MapReference(remap, from));
  } else if constexpr (IsVector<V>::value && HoldsReferences<V>()) {
    to.clear();
    to.reserve(from.size());
    for (const auto& item : from) {
      typename V::value_type copy{};
      CopyFieldValue(copy, item, remap);
      to.push_back(std::move(copy));
    }
  } else {
    static_assert(std::is_copy_assignable_v<V>, "a registered field must be copyable");
    to = from;
    // A value that keeps references of its own inside (a callback list naming its targets)
    // points them at the copies the same way.
    if constexpr (requires(V& value) { value.RemapReferences(remap); }) to.RemapReferences(remap);
  }
}

}  // namespace detail

struct FieldInfo {
  std::string name;
  // Reads the field from its JSON value; throws on a value of the wrong kind. Empty for fields
  // that only code sets (references nested deeper than a vector of them).
  std::function<void(Object&, const nlohmann::json&)> read;
  // Copies the field from the second object into the first, references remapped.
  std::function<void(Object&, const Object&, const ObjectRemap&)> copy;
  // The field holds references to objects: data names them through the reference reader.
  bool references = false;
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
  // A new, not yet registered object of this type; nullptr for abstract types. Weak handles
  // (Ref) to it work already, so that a field read before it is registered can find it later.
  std::shared_ptr<Object> CreateInstance() const;

  // The fields declared by this type itself (base types hold their own).
  const std::vector<FieldInfo>& OwnFields() const { return m_Fields; }
  // Fills every field present in `data`, base types first; absent fields keep their values.
  void ReadFields(Object& object, const nlohmann::json& data) const;
  // Copies every field of `from` (an object of this type) into `to`, base types first, each
  // type's copy hook after its fields.
  void CopyFields(Object& to, const Object& from, const ObjectRemap& remap) const;

  // Marks carried by this very type; marks are not inherited.
  template <class A>
  const A* GetAttribute() const {
    for (const std::any& a : m_Attributes) {
      if (const A* found = std::any_cast<A>(&a)) return found;
    }
    return nullptr;
  }
  // Visits the marks of type A carried by this type and its base types, this type first.
  template <class A, class F>
  void ForEachInheritedAttribute(F&& visit) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->m_Base) {
      for (const std::any& a : t->m_Attributes) {
        if (const A* found = std::any_cast<A>(&a)) visit(*t, *found);
      }
    }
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
  std::function<void(Object&, const Object&, const ObjectRemap&)> m_CopyHook;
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
      FieldInfo field{std::move(name), {}, {}};
      field.references = detail::HoldsReferences<V>();
      if constexpr (detail::ReadableReferences<V>()) {
        field.read = [member, fieldName = field.name](Object& object, const nlohmann::json& value) {
          detail::ReadReferenceField<V>(
              object, value, [member](Object& o) -> V& { return static_cast<T&>(o).*member; },
              fieldName);
        };
      } else if constexpr (!detail::HoldsReferences<V>()) {
        field.read = [member](Object& object, const nlohmann::json& value) {
          value.get_to(static_cast<T&>(object).*member);
        };
      }
      field.copy = [member](Object& to, const Object& from, const ObjectRemap& remap) {
        detail::CopyFieldValue(static_cast<T&>(to).*member, static_cast<const T&>(from).*member,
                               remap);
      };
      m_Info->m_Fields.push_back(std::move(field));
    }
    return *this;
  }

  // Copies the state this type keeps outside its registered fields, after the fields.
  TypeBuilder& CopyWith(std::function<void(T& to, const T& from, const ObjectRemap& remap)> hook) {
    if (m_Info) {
      m_Info->m_CopyHook = [hook = std::move(hook)](Object& to, const Object& from,
                                                    const ObjectRemap& remap) {
        hook(static_cast<T&>(to), static_cast<const T&>(from), remap);
      };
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

  // Reads a reference of the field `field` from its JSON value: calls `set` with the object it
  // names, at once or once it can tell (with nullptr when it names none, logged with the field);
  // returns false with `problem` set, calling nothing, when the value is not a reference.
  // Installed by the scene layer.
  using ReferenceReader = std::function<bool(const nlohmann::json& value, const std::string& field,
                                             std::function<void(Object*)> set, std::string& problem)>;
  void SetReferenceReader(ReferenceReader reader) { m_ReferenceReader = std::move(reader); }
  const ReferenceReader& GetReferenceReader() const { return m_ReferenceReader; }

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
  ReferenceReader m_ReferenceReader;
};

}  // namespace vg::engine
