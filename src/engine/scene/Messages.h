#pragma once
// Calls by method name. A type declares the methods that may be called by name when it is
// registered, beside its fields:
//
//   types.Register<Store, Behaviour>("Store")
//       .Field("m_Items", &Store::m_Items)
//       .Attribute(MessageMethods()
//                      .Add("OnBuyResult", &Store::OnBuyResult)    // void(const std::string&)
//                      .Add("Refresh", &Store::Refresh));          // void()
//
// A declared method takes no argument or one of: a string (std::string, const std::string&,
// std::string_view), int, float, bool, or a pointer to an engine object (Object* or a derived
// type). A type answers for the methods of its registered base types too; a name declared again
// by a derived type hides the base's.
//
// Delivery follows the engine's rule: messages reach the components of active nodes only (a node
// that is inactive in the hierarchy gets nothing, nor do its children), and a component that is
// disabled still receives them; one destroyed or being destroyed does not. Receivers are
// collected when the call begins, in component order; each is asked again right before its call
// (alive, not being destroyed, node still active), and each call is guarded: an exception is
// logged and the next receiver still runs.
//
// The argument of a call must be of the kind the method takes; a method without an argument
// takes any call. A call whose argument does not fit is logged and not made (the method still
// counts as a receiver). Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/Object.h"

namespace vg::engine {

class ObjectRemap;

class Scenode;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

// The value handed to a method called by name: nothing, or one value of a kind. An animation
// event carries a value of every kind at once (OfEveryKind) and the method takes the one it
// declares.
class MessageArgument {
 public:
  enum class Kind : unsigned char { None, String, Int, Float, Bool, Object };

  MessageArgument() = default;
  MessageArgument(std::string value) : m_Kinds(Bit(Kind::String)), m_String(std::move(value)) {}
  MessageArgument(std::string_view value) : MessageArgument(std::string(value)) {}
  MessageArgument(const char* value) : MessageArgument(std::string(value ? value : "")) {}
  MessageArgument(int value) : m_Kinds(Bit(Kind::Int)), m_Int(value) {}
  MessageArgument(float value) : m_Kinds(Bit(Kind::Float)), m_Float(value) {}
  MessageArgument(double value) : MessageArgument(static_cast<float>(value)) {}
  MessageArgument(bool value) : m_Kinds(Bit(Kind::Bool)), m_Bool(value) {}
  MessageArgument(Object* value) : m_Kinds(Bit(Kind::Object)), m_Object(value) {}
  template <class T>
    requires std::is_base_of_v<Object, T>
  MessageArgument(const Ref<T>& value) : MessageArgument(static_cast<Object*>(value.Get())) {}

  static MessageArgument OfEveryKind(std::string text, float number, int integer, Object* object);

  bool Provides(Kind kind) const { return kind == Kind::None || (m_Kinds & Bit(kind)) != 0; }
  // The kind it carries (the first one for a value of every kind); None when empty.
  Kind kind() const;

  const std::string& text() const { return m_String; }
  int integer() const { return m_Int; }
  float number() const { return m_Float; }
  bool flag() const { return m_Bool; }
  Object* object() const { return m_Object.Get(); }
  // Points a live object argument at its copy (a copied tree's callback lists).
  void RemapReferences(const ObjectRemap& remap);

 private:
  static constexpr unsigned Bit(Kind kind) { return 1u << static_cast<unsigned>(kind); }

  unsigned m_Kinds = 0;
  std::string m_String;
  int m_Int = 0;
  float m_Float = 0.0f;
  bool m_Bool = false;
  Ref<Object> m_Object;
};

const char* MessageKindName(MessageArgument::Kind kind);

// One method callable by name.
struct MessageMethod {
  std::string name;
  MessageArgument::Kind takes = MessageArgument::Kind::None;
  // Calls it on `target` (an object of the declaring type) with the argument of its kind.
  std::function<void(Object& target, const MessageArgument& argument)> call;
};

// The methods a registered type declares callable by name (a type registration attribute).
class MessageMethods {
 public:
  template <class C, class R>
  MessageMethods& Add(std::string name, R (C::*method)()) {
    return Put(std::move(name), MessageArgument::Kind::None,
               [method](Object& target, const MessageArgument&) { Call<C>(target, method); });
  }
  template <class C, class R, class A>
  MessageMethods& Add(std::string name, R (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Arg, std::string> || std::is_same_v<Arg, std::string_view>) {
      return Put(std::move(name), MessageArgument::Kind::String,
                 [method](Object& t, const MessageArgument& a) { Call<C>(t, method, a.text()); });
    } else if constexpr (std::is_same_v<Arg, bool>) {
      return Put(std::move(name), MessageArgument::Kind::Bool,
                 [method](Object& t, const MessageArgument& a) { Call<C>(t, method, a.flag()); });
    } else if constexpr (std::is_same_v<Arg, int>) {
      return Put(std::move(name), MessageArgument::Kind::Int,
                 [method](Object& t, const MessageArgument& a) { Call<C>(t, method, a.integer()); });
    } else if constexpr (std::is_same_v<Arg, float>) {
      return Put(std::move(name), MessageArgument::Kind::Float,
                 [method](Object& t, const MessageArgument& a) { Call<C>(t, method, a.number()); });
    } else {
      static_assert(std::is_pointer_v<Arg> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<Arg>>>,
                    "a method called by name takes nothing, a string, int, float, bool or an "
                    "engine object pointer");
      return Put(std::move(name), MessageArgument::Kind::Object,
                 [method](Object& t, const MessageArgument& a) {
                   Object* object = a.object();
                   auto* typed = dynamic_cast<Arg>(object);
                   if (object != nullptr && typed == nullptr) ThrowObjectMismatch(t, object);
                   Call<C>(t, method, typed);
                 });
    }
  }

  // The method of that name declared by this very type; nullptr when there is none.
  const MessageMethod* Find(std::string_view name) const;
  const std::vector<MessageMethod>& methods() const { return m_Methods; }

 private:
  template <class C, class M, class... A>
  static void Call(Object& target, M method, A&&... args) {
    (dynamic_cast<C&>(target).*method)(std::forward<A>(args)...);
  }
  [[noreturn]] static void ThrowObjectMismatch(const Object& target, const Object* argument);
  MessageMethods& Put(std::string name, MessageArgument::Kind takes,
                      std::function<void(Object&, const MessageArgument&)> call);

  std::vector<MessageMethod> m_Methods;
};

// The method `name` of the object's registered type (or of its nearest registered base that
// declares it); nullptr when its type declares none.
const MessageMethod* FindMessageMethod(const Object& object, std::string_view name);

// Calls a method by name on one object, guarded. Returns true when the object declares it (also
// when the argument did not fit or the call threw, both logged).
bool CallMethodByName(Object& object, std::string_view name, const MessageArgument& argument = {});

// Calls the method on every component of the node that declares it. Returns whether one did;
// with RequireReceiver an error "SendMessage <name> has no receiver!" is logged when none did.
bool SendMessage(Scenode& node, std::string_view method, const MessageArgument& argument = {},
                 SendMessageOptions options = SendMessageOptions::RequireReceiver);
// The node and its children, depth-first (a node's components before its first child's).
bool BroadcastMessage(Scenode& node, std::string_view method, const MessageArgument& argument = {},
                      SendMessageOptions options = SendMessageOptions::RequireReceiver);
// The node, then its parent and so on up to the root.
bool SendMessageUpwards(Scenode& node, std::string_view method, const MessageArgument& argument = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);

// The native side's entry: calls `method` with the string `argument` on the first active root
// node named `objectName` (the persistent scene's roots first, then each loaded scene's), as
// SendMessage with a receiver required. A missing object is logged; returns whether a component
// took the call. Main thread: a vendor SDK that answers from its own thread hands the call to
// the main thread first (MainThreadDispatcher::Main()).
bool SendMessageToObject(std::string_view objectName, std::string_view method, std::string_view argument);

}  // namespace vg::engine
