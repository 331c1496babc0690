/*
 * Plays the SDK's Java class: calls made on it by method name arrive in OnCall, which records them
 * and applies the scripted failures, answers and results. Answers are events that travel through
 * the fake's own thread to the proxy registered with setEventHandle. One mutex guards the script
 * and the record, and it is not held while the proxy runs.
 */
#include "platform/sdk/FakeVantelSdk.h"

namespace vg::platform {

FakeVantelSdk::FakeVantelSdk()
    : m_Class(std::make_shared<ForwardingJavaClass>(
          VantelJava::kClassName,
          [this](const std::string& method, const std::vector<JavaValue>& args) { return OnCall(method, args); })) {
  JavaClasses::Install(VantelJava::kClassName, m_Class);
}

FakeVantelSdk::~FakeVantelSdk() {
  if (JavaClasses::Find(VantelJava::kClassName) == m_Class) JavaClasses::Install(VantelJava::kClassName, nullptr);
  // The callback inside the class captures this object, so the class is detached before the object
  // goes away.
  m_Class->Detach();
  m_Thread.WaitIdle();
}

void FakeVantelSdk::AnswerNext(const std::string& method, int code, std::optional<std::string> msg) {
  std::lock_guard lock(m_Mutex);
  // Queued per method: two AnswerNext calls for one method answer its next two calls, one event
  // each.
  m_Next[method].push_back({Event{code, std::move(msg)}});
}

void FakeVantelSdk::AnswerAlways(const std::string& method, int code, std::optional<std::string> msg) {
  std::lock_guard lock(m_Mutex);
  m_Always[method] = {Event{code, std::move(msg)}};
}

void FakeVantelSdk::SetResult(const std::string& method, std::optional<std::string> result) {
  std::lock_guard lock(m_Mutex);
  m_Results[method] = std::move(result);
}

void FakeVantelSdk::SetFailing(const std::string& method, bool failing) {
  std::lock_guard lock(m_Mutex);
  if (failing) {
    m_Failing.insert(method);
  } else {
    m_Failing.erase(method);
  }
}

void FakeVantelSdk::Emit(int code, std::optional<std::string> msg) { Send(Event{code, std::move(msg)}); }

void FakeVantelSdk::Send(Event event) {
  m_Thread.Post([this, event = std::move(event)] {
    // The handle is read on delivery, so an event goes to the proxy registered at that moment and
    // is dropped if there is none.
    std::shared_ptr<VantelEventProxy> handle;
    {
      std::lock_guard lock(m_Mutex);
      handle = m_Handle;
    }
    if (handle) handle->onEvent(event.code, event.msg);
  });
}

JavaValue FakeVantelSdk::OnCall(const std::string& method, const std::vector<JavaValue>& args) {
  std::vector<Event> answers;
  JavaValue result;
  {
    std::lock_guard lock(m_Mutex);
    Call call{method, {}};
    for (const JavaValue& arg : args) call.args.push_back(JavaValueText(arg));
    m_Calls.push_back(std::move(call));
    // Thrown after recording, so a failing call shows up in Calls, but it uses up no AnswerNext
    // entry and leaves the event handle as it was.
    if (m_Failing.count(method) != 0) throw JavaException("java.lang.RuntimeException: " + method + " failed");
    if (method == "setEventHandle") {
      // No argument, an argument that is not a proxy and a proxy of another type all give null,
      // which replaces the previous handle and leads to the exception below.
      m_Handle = args.empty() ? nullptr : [&]() -> std::shared_ptr<VantelEventProxy> {
        const auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&args[0]);
        return proxy ? std::dynamic_pointer_cast<VantelEventProxy>(*proxy) : nullptr;
      }();
      if (!m_Handle) throw JavaException("java.lang.IllegalArgumentException: setEventHandle needs an IEvent");
    }
    auto next = m_Next.find(method);
    // A one-time answer wins over the standing one: after AnswerNext with code 1 and AnswerAlways
    // with code 0, the first call yields 1 and later calls yield 0.
    if (next != m_Next.end() && !next->second.empty()) {
      answers = std::move(next->second.front());
      next->second.erase(next->second.begin());
    } else if (auto always = m_Always.find(method); always != m_Always.end()) {
      answers = always->second;
    }
    if (auto it = m_Results.find(method); it != m_Results.end() && it->second) result = *it->second;
  }
  // Sent after the handle is stored, so an answer to setEventHandle itself already reaches the new
  // proxy.
  for (Event& event : answers) Send(std::move(event));
  return result;
}

std::vector<FakeVantelSdk::Call> FakeVantelSdk::Calls() const {
  std::lock_guard lock(m_Mutex);
  return m_Calls;
}

std::vector<std::string> FakeVantelSdk::Methods() const {
  std::lock_guard lock(m_Mutex);
  std::vector<std::string> methods;
  for (const Call& call : m_Calls) methods.push_back(call.method);
  return methods;
}

int FakeVantelSdk::CallCount(const std::string& method) const {
  std::lock_guard lock(m_Mutex);
  int count = 0;
  for (const Call& call : m_Calls) count += call.method == method ? 1 : 0;
  return count;
}

bool FakeVantelSdk::HasEventHandle() const {
  std::lock_guard lock(m_Mutex);
  return m_Handle != nullptr;
}

void FakeVantelSdk::ClearCalls() {
  std::lock_guard lock(m_Mutex);
  m_Calls.clear();
}

}  // namespace vg::platform
