/*
 * Looks up methods declared by name and delivers calls to them in two steps. The senders first
 * collect references to the components that declare the method, from one node, its subtree or its
 * ancestors; Deliver then checks each one again and calls it under a guard. The split lets a
 * receiver destroy components or change the tree without disturbing the walk. CallMethodByName
 * goes straight to one object and checks neither its node nor its active state.
 */
#include "engine/scene/Messages.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

// Sets the String, Int, Float and Object bits: 2 + 4 + 8 + 32 = 46. The Bool bit (16) is not set,
// so a method that takes a bool does not accept this argument.
MessageArgument MessageArgument::OfEveryKind(std::string text, float number, int integer, Object* object) {
  MessageArgument argument(std::move(text));
  argument.m_Kinds |= Bit(Kind::Float) | Bit(Kind::Int) | Bit(Kind::Object);
  argument.m_Float = number;
  argument.m_Int = integer;
  argument.m_Object = Ref<Object>(object);
  return argument;
}

MessageArgument::Kind MessageArgument::kind() const {
  // The order decides when several bits are set: a value from OfEveryKind reports String.
  for (Kind k : {Kind::String, Kind::Int, Kind::Float, Kind::Bool, Kind::Object}) {
    if ((m_Kinds & Bit(k)) != 0) return k;
  }
  return Kind::None;
}

const char* MessageKindName(MessageArgument::Kind kind) {
  switch (kind) {
    case MessageArgument::Kind::None: return "no argument";
    case MessageArgument::Kind::String: return "a string";
    case MessageArgument::Kind::Int: return "an int";
    case MessageArgument::Kind::Float: return "a float";
    case MessageArgument::Kind::Bool: return "a bool";
    case MessageArgument::Kind::Object: return "an object";
  }
  return "?";
}

// The result points into m_Methods, so a later Put that grows the vector can invalidate it.
const MessageMethod* MessageMethods::Find(std::string_view name) const {
  for (const MessageMethod& method : m_Methods) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

// `argument` must not be null. Thrown from inside the stored call, so under CallFound the
// exception ends in the guard.
void MessageMethods::ThrowObjectMismatch(const Object& target, const Object* argument) {
  throw std::invalid_argument(fmt::format("the object '{}' given to {} is not of the type the method takes",
                                          argument->GetName(), DemangledName(typeid(target))));
}

MessageMethods& MessageMethods::Put(std::string name, MessageArgument::Kind takes,
                                    std::function<void(Object&, const MessageArgument&)> call) {
  // A name declared twice keeps its first declaration, as a type registered twice does.
  if (Find(name) == nullptr) m_Methods.push_back({std::move(name), takes, std::move(call)});
  // Returning itself lets declarations be chained.
  return *this;
}

// Climbs from the object's dynamic type through its registered bases and stops at the first
// declaration, which is how a derived type hides a base's method. An unregistered type gives no
// starting point and so returns null.
const MessageMethod* FindMessageMethod(const Object& object, std::string_view name) {
  for (const TypeInfo* type = TypeRegistry::Instance().FindByType(typeid(object)); type != nullptr;
       type = type->Base()) {
    if (const auto* methods = type->GetAttribute<MessageMethods>()) {
      if (const MessageMethod* method = methods->Find(name)) return method;
    }
  }
  return nullptr;
}

namespace {

// Calls a method found for `target`; false when the argument does not fit (logged).
void CallFound(Object& target, const MessageMethod& method, const MessageArgument& argument) {
  // Kinds are not converted: an int given to a method that takes a float is logged and dropped.
  if (!argument.Provides(method.takes)) {
    Debug::LogError(fmt::format("Failed to call function {} of class {}: it takes {}, the call gave {}",
                                method.name, DemangledName(typeid(target)), MessageKindName(method.takes),
                                MessageKindName(argument.kind())),
                    &target);
    return;
  }
  GuardedCall(&target, [&] { method.call(target, argument); });
}

// Appends to `out` without clearing it, so the callers can gather several nodes into one list.
void CollectReceivers(const Scenode& node, std::string_view name, std::vector<Ref<Component>>& out) {
  if (!node.activeInHierarchy()) return;
  for (Component* component : node.components()) {
    if (!component->IsDestroyed() && !component->IsDestroyPending() && FindMessageMethod(*component, name) != nullptr) {
      out.emplace_back(component);
    }
  }
}

void CollectBelow(const Scenode& node, std::string_view name, std::vector<Ref<Component>>& out) {
  // Ends the descent as well, so the whole branch below an inactive node is skipped.
  if (!node.activeInHierarchy()) return;
  CollectReceivers(node, name, out);
  for (int i = 0; i < node.childCount(); ++i) CollectBelow(*node.GetChild(i), name, out);
}

bool Deliver(const char* call, const std::vector<Ref<Component>>& receivers, std::string_view name,
             const MessageArgument& argument, SendMessageOptions options) {
  for (const Ref<Component>& receiver : receivers) {
    // An earlier receiver may have destroyed this component or deactivated its node since the list
    // was made.
    Component* component = receiver.Get();
    if (component == nullptr || component->IsDestroyed() || component->IsDestroyPending() ||
        !component->node()->activeInHierarchy()) {
      continue;
    }
    if (const MessageMethod* method = FindMessageMethod(*component, name)) CallFound(*component, *method, argument);
  }
  // Judged by the collected list and not by the calls made: a receiver destroyed before its turn
  // still counts, here and in the returned value.
  if (receivers.empty() && options == SendMessageOptions::RequireReceiver) {
    Debug::LogError(fmt::format("{} {} has no receiver!", call, name));
  }
  return !receivers.empty();
}

}  // namespace

bool CallMethodByName(Object& object, std::string_view name, const MessageArgument& argument) {
  const MessageMethod* method = FindMessageMethod(object, name);
  if (method == nullptr) return false;
  CallFound(object, *method, argument);
  return true;
}

bool SendMessage(Scenode& node, std::string_view method, const MessageArgument& argument,
                 SendMessageOptions options) {
  std::vector<Ref<Component>> receivers;
  CollectReceivers(node, method, receivers);
  return Deliver("SendMessage", receivers, method, argument, options);
}

bool BroadcastMessage(Scenode& node, std::string_view method, const MessageArgument& argument,
                      SendMessageOptions options) {
  std::vector<Ref<Component>> receivers;
  CollectBelow(node, method, receivers);
  return Deliver("BroadcastMessage", receivers, method, argument, options);
}

bool SendMessageUpwards(Scenode& node, std::string_view method, const MessageArgument& argument,
                        SendMessageOptions options) {
  std::vector<Ref<Component>> receivers;
  // The walk goes on past an inactive node, so an inactive child of an active parent gets nothing
  // itself while the parent's components still receive the message.
  for (const Scenode* n = &node; n != nullptr; n = n->parent()) CollectReceivers(*n, method, receivers);
  return Deliver("SendMessageUpwards", receivers, method, argument, options);
}

bool SendMessageToObject(std::string_view objectName, std::string_view method, std::string_view argument) {
  SceneManager& scenes = SceneManager::Current();
  std::vector<Scenode*> roots;
  // Index -1 stands for the persistent scene, which puts its roots ahead of the loaded scenes' in
  // the search.
  for (int i = -1; i < scenes.sceneCount(); ++i) {
    const Scene scene = i < 0 ? scenes.PersistentScene() : scenes.GetSceneAt(i);
    scene.GetRootNodes(roots);
  }
  for (Scenode* root : roots) {
    if (root->activeInHierarchy() && root->GetName() == objectName) {
      // The first match settles the call: if none of its components takes the method, a later root
      // of the same name is not tried.
      return SendMessage(*root, method, MessageArgument(argument));
    }
  }
  Debug::LogError(fmt::format("SendMessage {}: no active scene object named '{}'", method, objectName));
  return false;
}

void MessageArgument::RemapReferences(const ObjectRemap& remap) {
  // An empty or dead reference is left as it is, and the text, number and flag values are not
  // touched.
  if (Object* object = m_Object.Get()) m_Object = Ref<Object>(detail::MapReference(remap, object));
}

}  // namespace vg::engine
