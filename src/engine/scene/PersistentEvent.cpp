/*
 * Turns a JSON array of listeners into calls made by method name on scene objects. Read stores
 * each call with an empty target and hands SceneReferences a function that fills in the target, or
 * an object argument, once the build resolves it; Invoke then runs the calls in list order. The
 * vector sits behind a shared_ptr so that those pending functions can tell whether their list
 * still exists.
 */
#include "engine/scene/PersistentEvent.h"

#include <cstdint>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/SceneReferences.h"

namespace vg::engine {

namespace {

void ListenerError(const std::string& why) { Debug::LogError("[PersistentEvent] " + why); }

// The target (or the object argument) of the call at `index` once the build resolves it; the
// list may have gone or changed by then.
std::function<void(Object*)> FillIn(const std::shared_ptr<std::vector<PersistentCall>>& calls, std::size_t index,
                                    bool argument) {
  // Holds an index rather than a pointer to the call, because later push_backs may move the
  // vector's elements. The weak_ptr keeps a pending reference from prolonging the list's life.
  return [weak = std::weak_ptr<std::vector<PersistentCall>>(calls), index, argument](Object* object) {
    auto list = weak.lock();
    if (!list || index >= list->size()) return;
    PersistentCall& call = (*list)[index];
    if (argument) {
      call.argument = MessageArgument(object);
    } else {
      call.target = Ref<Object>(object);
    }
  };
}

}  // namespace

// Copies the calls, not the shared_ptr, so two lists do not share a vector. Declaring the copy
// operations also rules out implicit moves, so m_Calls is not left null and can be dereferenced
// unchecked.
PersistentCallList::PersistentCallList(const PersistentCallList& other)
    : m_Calls(std::make_shared<std::vector<PersistentCall>>(*other.m_Calls)) {}

PersistentCallList& PersistentCallList::operator=(const PersistentCallList& other) {
  // Without the self-assignment test the vector would be replaced, and references still pending
  // for it would be dropped.
  if (this != &other) m_Calls = std::make_shared<std::vector<PersistentCall>>(*other.m_Calls);
  return *this;
}

void PersistentCallList::RemapReferences(const ObjectRemap& remap) {
  for (PersistentCall& call : *m_Calls) {
    if (Object* target = call.target.Get()) call.target = Ref<Object>(detail::MapReference(remap, target));
    if (call.argument) call.argument->RemapReferences(remap);
  }
}

void PersistentCallList::Add(PersistentCall call) {
  if (m_Calls->size() >= kMaxCalls) {
    ListenerError(fmt::format("more than {} listeners: '{}' is not added", kMaxCalls, call.method));
    return;
  }
  m_Calls->push_back(std::move(call));
}

void PersistentCallList::Read(const nlohmann::json& data) {
  // A new list: references still pending for the old one find it gone.
  m_Calls = std::make_shared<std::vector<PersistentCall>>();
  // Null means no listeners and is accepted without a log; the list is already empty here.
  if (data.is_null()) return;
  if (!data.is_array()) {
    ListenerError("the listeners are not a JSON array");
    return;
  }
  for (const nlohmann::json& entry : data) {
    if (m_Calls->size() >= kMaxCalls) {
      ListenerError(fmt::format("more than {} listeners: the rest are skipped", kMaxCalls));
      return;
    }
    auto method = entry.is_object() ? entry.find("method") : entry.end();
    if (!entry.is_object() || method == entry.end() || !method->is_string() ||
        method->get_ref<const std::string&>().empty() ||
        method->get_ref<const std::string&>().size() > kMaxMethodLength) {
      ListenerError("a listener names no method");
      continue;
    }
    std::string problem;
    auto target = entry.find("target");
    // An absent target leaves `problem` empty, which the message below reports as "none is given".
    std::optional<ObjectPath> targetPath =
        target == entry.end() ? std::nullopt : SceneReferences::Read(*target, problem);
    if (!targetPath) {
      ListenerError("the listener '" + method->get<std::string>() + "' has no target: " +
                    (problem.empty() ? "none is given" : problem));
      continue;
    }
    PersistentCall call{nullptr, method->get<std::string>(), std::nullopt};
    std::optional<ObjectPath> argumentPath;
    // An absent or null argument leaves call.argument empty, which makes Invoke fall back to the
    // event's own argument.
    if (auto argument = entry.find("argument"); argument != entry.end() && !argument->is_null()) {
      if (argument->is_string()) {
        call.argument = MessageArgument(argument->get<std::string>());
      } else if (argument->is_boolean()) {
        call.argument = MessageArgument(argument->get<bool>());
      } else if (argument->is_number_integer() && argument->get<long long>() >= INT32_MIN &&
                 argument->get<long long>() <= INT32_MAX) {
        call.argument = MessageArgument(argument->get<int>());
      } else if (argument->is_number_float()) {
        call.argument = MessageArgument(argument->get<double>());
      } else if (argument->is_object() && (argumentPath = SceneReferences::Read(*argument, problem))) {
        // A null object holds the place until the reference resolves, so the call already counts
        // as having a fixed argument.
        call.argument = MessageArgument(static_cast<Object*>(nullptr));
      } else {
        ListenerError("the argument of the listener '" + call.method + "' is not a string, number, bool or reference");
        continue;
      }
    }
    // Taken before the push, so it is the new call's own position. Calls are only appended to a
    // list, so the index stays right while references are pending.
    const std::size_t index = m_Calls->size();
    m_Calls->push_back(std::move(call));
    SceneReferences::Defer(std::move(*targetPath), FillIn(m_Calls, index, false));
    if (argumentPath) SceneReferences::Defer(std::move(*argumentPath), FillIn(m_Calls, index, true));
  }
}

void PersistentCallList::Invoke(const MessageArgument* eventArgument) const {
  // A listener may change the list (or the object holding it): the calls are copied first.
  const std::vector<PersistentCall> calls = *m_Calls;
  static const MessageArgument kNone;
  for (const PersistentCall& call : calls) {
    Object* target = call.target.Get();
    // Tested right before each call, since an earlier listener may have destroyed a later one's
    // target.
    if (target == nullptr || target->IsDestroyed() || target->IsDestroyPending()) continue;
    // A fixed argument wins over the event's: with 3 stored and "x" raised, the method gets 3.
    const MessageArgument& argument = call.argument ? *call.argument : eventArgument ? *eventArgument : kNone;
    if (!CallMethodByName(*target, call.method, argument)) {
      ListenerError(fmt::format("{} '{}' has no method '{}' callable by name", DemangledName(typeid(*target)),
                                target->GetName(), call.method));
    }
  }
}

}  // namespace vg::engine
