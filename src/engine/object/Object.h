#pragma once
// The base of every engine object, and Ref<T>, the reference that survives its object.
//
// Lifetime: objects are owned by the runtime's ObjectRegistry and created through factories
// (Object::Create, Scenode::Create, Scenode::AddComponent, Resources::Load). Destroy takes effect
// at the end of the frame, or after a delay in scaled time; DestroyImmediate at once. A destroyed
// object is detached and its hooks have run, but its memory lives on until the end of the frame
// at least, and while code holds a strong pointer to it; a Ref never dangles: it reports the
// object dead and keeps its identity.
//
// Instance ids are unique within the process and never handed out twice, whichever runtime made
// the object. Instantiate copies an object (a node with its whole tree, a component with its
// node's tree, a template's node, a free-standing object) with its registered fields.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/EnumFlags.h"

namespace vg::engine {

using InstanceId = std::int32_t;

// Recorded flags: hidden, never saved, exempt from the unused-asset sweep, and so on.
enum class HideFlags : std::uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
template <>
struct EnableEnumFlags<HideFlags> : std::true_type {};

// Raised when code dereferences a Ref whose object has been destroyed (or was never set).
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ObjectRegistry;
class Scenode;
struct Vector3;
struct Quaternion;
template <class T>
class Ref;

// Where a copy made by Instantiate goes: under `parent` (a root of the active scene without one),
// keeping the original's world pose (worldPositionStays) or its local values; `position` and
// `rotation`, when given, set the copy's world pose instead.
struct InstantiatePlacement {
  Scenode* parent = nullptr;
  bool worldPositionStays = true;
  const Vector3* position = nullptr;
  const Quaternion* rotation = nullptr;
};

// The type Instantiate returns for an original of type T: T itself, or T::InstanceType for
// originals that make objects of another type (a node template makes nodes).
template <class T>
struct InstanceTypeOf {
  using type = T;
};
template <class T>
  requires requires { typename T::InstanceType; }
struct InstanceTypeOf<T> {
  using type = typename T::InstanceType;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& GetName() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  InstanceId GetInstanceID() const { return m_InstanceId; }

  HideFlags GetHideFlags() const { return m_HideFlags; }
  void SetHideFlags(HideFlags flags) { m_HideFlags = flags; }

  // True once the object has been destroyed; it never turns false again. Safe on any thread
  // (worker threads test it before they hand results to an object).
  bool IsDestroyed() const { return m_Destroyed.load(std::memory_order_acquire); }
  // The same answer on the main thread (where objects are destroyed), without ordering the
  // reads around it: for hot loops over objects held alive.
  bool IsDestroyedOnMainThread() const { return m_Destroyed.load(std::memory_order_relaxed); }
  // True between Destroy and the end of the frame that carries it out.
  bool IsDestroyPending() const { return m_DestroyPending; }

  // The registered type name when the type is known to the TypeRegistry, else the C++ name.
  std::string TypeName() const;

  // Destroys at the end of the current frame (at once when no runtime is running frames).
  static void Destroy(Object* object);
  // Destroys once `delaySeconds` of scaled game time have passed (at the end of the frame that
  // reaches it); a delay of zero or less is Destroy. An earlier destruction cancels the timer.
  static void Destroy(Object* object, float delaySeconds);
  // Destroys now: hooks run and the object is detached before this returns.
  static void DestroyImmediate(Object* object);

  // A copy of `original`. The copy of a node carries its whole tree and is named "<name>(Clone)";
  // references inside the copied tree lead to the copies, references outside stay. Active
  // copies wake (Awake, OnEnable) once the whole tree is built. Null (with an error line) when
  // the original is null, destroyed or cannot be copied.
  template <class T>
  static Ref<typename InstanceTypeOf<T>::type> Instantiate(const T* original);
  // Under `parent`: keeping the original's world pose, or (by default) its local values.
  template <class T>
  static Ref<typename InstanceTypeOf<T>::type> Instantiate(const T* original, Scenode* parent,
                                                           bool worldPositionStays = false);
  // At a world position and rotation, under `parent` when given.
  template <class T>
  static Ref<typename InstanceTypeOf<T>::type> Instantiate(const T* original,
                                                           const Vector3& position,
                                                           const Quaternion& rotation,
                                                           Scenode* parent = nullptr);
  template <class T, class... Rest>
  static auto Instantiate(const Ref<T>& original, Rest&&... rest) {
    return Instantiate(static_cast<const T*>(original.Get()), std::forward<Rest>(rest)...);
  }
  // The untyped entry the templates above go through.
  static Ref<Object> InstantiateObject(const Object* original, const InstantiatePlacement& where);

  // Creates a free-standing object (data objects and other non-scene objects).
  template <class T, class... Args>
  static Ref<T> Create(Args&&... args);

  // The first live object of type T (or derived; an interface too), in creation order. Scene
  // objects (nodes, components) count while their node is active in the hierarchy, or always
  // with includeInactive; other objects always count.
  template <class T>
  static Ref<T> FindObjectOfType(bool includeInactive = false);
  // Every such object, in creation order.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  // True for a scene object whose node is inactive in the hierarchy (the finds above skip it).
  virtual bool IsInactiveSceneObject() const { return false; }

 protected:
  Object();
  // Called once, right after the object joined the registry (the creation hooks live here).
  virtual void OnCreated() {}
  // Carries out the destruction: subclasses run their hooks and detach, then call the base.
  virtual void DestroyNow();
  // Makes the copy Instantiate returns. This base copies a free-standing object whose type the
  // TypeRegistry knows, with its fields; nodes, components and templates make their own.
  virtual Ref<Object> MakeCopy(const InstantiatePlacement& where) const;

 private:
  friend class ObjectRegistry;
  friend class TypeInfo;  // weak handles to the objects its factory makes
  template <class T>
  friend class Ref;

  std::string m_Name;
  InstanceId m_InstanceId = 0;
  HideFlags m_HideFlags = HideFlags::None;
  std::atomic<bool> m_Destroyed{false};
  bool m_DestroyPending = false;
  bool m_DestroyTimer = false;  // a delayed destruction is waiting
  std::weak_ptr<Object> m_Self;
};

// dynamic_cast between engine classes. A cast to a final class only compares the dynamic type,
// which is several times cheaper than the hierarchy walk of dynamic_cast (hot paths: component
// look-ups, the script binding's argument checks).
template <class T, class From>
T* ObjectCast(From* object) {
  using Plain = std::remove_cv_t<T>;
  if constexpr (std::is_final_v<Plain> && requires { static_cast<T*>(object); }) {
    if (object == nullptr || typeid(*object) != typeid(Plain)) return nullptr;
    return static_cast<T*>(object);
  } else {
    return dynamic_cast<T*>(object);
  }
}

// A reference to an engine object that outlives it safely. It compares equal to nullptr once
// its object is destroyed, like a null reference, but still knows which object it named.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // From a live object that belongs to the registry (or was made by its type's factory and is
  // not registered yet).
  Ref(T* object) {
    if (object == nullptr) return;
    const Object* base = object;
    m_Weak = base->m_Self;
    m_Ptr = object;
    m_Id = base->m_InstanceId;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : m_Weak(other.m_Weak), m_Ptr(other.m_Ptr), m_Id(other.m_Id) {}

  // The object, or nullptr when it is gone. Main thread only.
  T* Get() const { return IsAlive() ? m_Ptr : nullptr; }
  bool IsAlive() const {
    if (m_Ptr == nullptr || m_Weak.expired()) return false;
    return !static_cast<const Object*>(m_Ptr)->m_Destroyed.load(std::memory_order_relaxed);
  }
  // True unless the reference names a live object. Unlike IsAlive this may be asked on any
  // thread (while no thread assigns to this very Ref): it holds the object's memory while it
  // reads the flag.
  bool IsDestroyed() const {
    std::shared_ptr<Object> held = m_Weak.lock();
    return held == nullptr || held->IsDestroyed();
  }
  // Named an object once, and that object has been destroyed since.
  bool WasDestroyed() const { return m_Id != 0 && !IsAlive(); }
  // Keeps the object's memory (not the object: it may still be destroyed) while the result
  // lives, so a hot loop can hold the raw pointer and ask only Object::IsDestroyed() per step.
  // Empty when the object's memory is gone already.
  std::shared_ptr<const Object> Pin() const { return m_Weak.lock(); }
  explicit operator bool() const { return IsAlive(); }

  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  // Identity stays after the object died.
  InstanceId GetInstanceID() const { return m_Id; }

  template <class U>
  Ref<U> As() const {
    Ref<U> result;
    if (auto* cast = dynamic_cast<U*>(Get())) result = Ref<U>(cast);
    return result;
  }

  void Reset() { *this = Ref(); }

  // Two dead references are equal (both compare equal to nothing); otherwise identity decides.
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    const bool aliveA = a.IsAlive();
    const bool aliveB = b.IsAlive();
    if (!aliveA || !aliveB) return aliveA == aliveB;
    return a.GetInstanceID() == b.GetInstanceID();
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }

 private:
  template <class U>
  friend class Ref;

  T* Checked() const {
    T* p = Get();
    if (p == nullptr) {
      throw MissingReferenceError(m_Id == 0 ? "The reference is not set to an object."
                                            : "The object has been destroyed but is still "
                                              "being accessed.");
    }
    return p;
  }

  std::weak_ptr<Object> m_Weak;
  T* m_Ptr = nullptr;
  InstanceId m_Id = 0;
};

}  // namespace vg::engine

#include "engine/object/ObjectRegistry.h"

namespace vg::engine {

template <class T, class... Args>
Ref<T> Object::Create(Args&&... args) {
  static_assert(std::is_base_of_v<Object, T>);
  auto object = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = object.get();
  ObjectRegistry::Current().Adopt(std::move(object));
  return Ref<T>(raw);
}

template <class T>
Ref<typename InstanceTypeOf<T>::type> Object::Instantiate(const T* original) {
  return InstantiateObject(original, InstantiatePlacement{})
      .template As<typename InstanceTypeOf<T>::type>();
}

template <class T>
Ref<typename InstanceTypeOf<T>::type> Object::Instantiate(const T* original, Scenode* parent,
                                                          bool worldPositionStays) {
  InstantiatePlacement where;
  where.parent = parent;
  where.worldPositionStays = worldPositionStays;
  return InstantiateObject(original, where).template As<typename InstanceTypeOf<T>::type>();
}

template <class T>
Ref<typename InstanceTypeOf<T>::type> Object::Instantiate(const T* original,
                                                          const Vector3& position,
                                                          const Quaternion& rotation,
                                                          Scenode* parent) {
  InstantiatePlacement where;
  where.parent = parent;
  where.position = &position;
  where.rotation = &rotation;
  return InstantiateObject(original, where).template As<typename InstanceTypeOf<T>::type>();
}

template <class T>
Ref<T> Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ObjectRegistry::Current().ForEachLive([&](Object& object) {
    if (includeInactive || !object.IsInactiveSceneObject()) found = dynamic_cast<T*>(&object);
    return found == nullptr;
  });
  return Ref<T>(found);
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> found;
  ObjectRegistry::Current().ForEachLive([&](Object& object) {
    if (includeInactive || !object.IsInactiveSceneObject()) {
      if (auto* t = dynamic_cast<T*>(&object)) found.push_back(t);
    }
    return true;
  });
  return found;
}

}  // namespace vg::engine
