/*
 * Carries traffic between the program and the native SDK through one process-wide HubState.
 * Outgoing calls go to the back end that Native() picks, and are dropped when it is not available.
 * Incoming events are appended to Pending by Enqueue, swapped into Executing by PumpMainThread and
 * handed by Dispatch to the handlers of their code, in the order they were queued. The pump
 * retries a registration only after EnsureRegistered has failed once. QueueLock and HandlersLock
 * are never held together.
 */
#include "sdk/hub/VantelEventHub.h"

#include <map>
#include <mutex>
#include <vector>

#include "core/log/GLog.h"
#include "sdk/hub/VantelMethods.h"
#include "sdk/login/ChannelType.h"

namespace vg::sdk {

using core::GLog;

namespace {

struct PendingEvent {
  int Code = 0;
  std::string Msg;
};

struct HubState {
  std::mutex QueueLock;
  std::vector<PendingEvent> Pending;    // guarded by QueueLock
  std::vector<PendingEvent> Executing;  // main thread only
  std::atomic<bool> _pending{false};
  std::atomic<std::size_t> queueLocks{0};

  std::mutex HandlersLock;
  std::map<int, std::vector<VantelEventHub::Handler>> Handlers;  // guarded by HandlersLock

  // Main thread only.
  std::unique_ptr<IVantelNative> _native;
  bool _registered = false;
  int registerFailures = 0;  // failed attempts so far; retried on later pumps while bounded

  HubState() {
    // Both lists are reserved because the pump swaps them, so each takes its turn as the one
    // Enqueue appends to.
    Pending.reserve(16);
    Executing.reserve(16);
  }
};

HubState& State() {
  // A local static is initialised once, even when an SDK thread and the main thread get here
  // together.
  static HubState* s_State = new HubState();  // lives for the process; SDK threads may outlive main
  return *s_State;
}

// The back end is chosen on first use and then kept, so a later change of channel has no effect
// until ResetForTests drops it.
IVantelNative& Native() {
  HubState& s = State();
  if (!s._native) {
    const ChannelType channel = LoginSysUtility::ConvertChannelId2ChannelType();
    if (channel == ChannelType::TQ_Android) {
      s._native = std::make_unique<VantelAndroidNative>();
    } else {
      GLog::DebugFormat("[VantelEventHub] CreateNative: channel={0}, use VantelDefaultNative", ToString(channel));
      s._native = std::make_unique<VantelDefaultNative>();
    }
  }
  return *s._native;
}

void Dispatch(int code, const std::string& msg) {
  HubState& s = State();
  std::vector<VantelEventHub::Handler> handlers;
  {
    std::lock_guard lock(s.HandlersLock);
    auto it = s.Handlers.find(code);
    // The copy lets handlers run without the lock and keeps the walk valid when one of them
    // changes the subscriptions. Such a change counts from the next event: a handler removed by an
    // earlier one still gets this event, and a newly added one does not.
    if (it != s.Handlers.end() && !it->second.empty()) handlers = it->second;
  }
  if (handlers.empty()) {
    GLog::DebugFormat("[VantelEventHub] Unhandled Vantel event code:{0}", code);
    return;
  }
  for (const VantelEventHub::Handler& handler : handlers) {
    if (!handler) continue;
    try {
      handler(code, msg);
    } catch (const std::exception& error) {
      GLog::ErrorFormat("[VantelEventHub] handler exception code:{0} err:{1}", code, error.what());
    } catch (...) {
      GLog::ErrorFormat("[VantelEventHub] handler exception code:{0} err:{1}", code, "unknown exception");
    }
  }
}

}  // namespace

bool VantelEventHub::IsNativeAvailable() { return Native().IsAvailable(); }

void VantelEventHub::EnsureRegistered() {
  HubState& s = State();
  if (s._registered) return;
  s._registered = Native().TryRegister();
  // The first failure raises the count from 0 to 1, which opens the retries in PumpMainThread.
  if (!s._registered) ++s.registerFailures;
}

bool VantelEventHub::IsRegistered() { return State()._registered; }

void VantelEventHub::Subscribe(int code, const Handler& handler) {
  if (!handler) return;
  HubState& s = State();
  std::lock_guard lock(s.HandlersLock);
  std::vector<Handler>& list = s.Handlers[code];
  if (list.capacity() < 2) list.reserve(2);
  for (const Handler& existing : list) {
    // An equal handler is kept once per code, so it is called once per event and a single
    // Unsubscribe removes it.
    if (existing == handler) return;
  }
  list.push_back(handler);
}

void VantelEventHub::SubscribeMany(const int* codes, std::size_t count, const Handler& handler) {
  if (codes == nullptr || !handler) return;
  for (std::size_t i = 0; i < count; ++i) Subscribe(codes[i], handler);
}

void VantelEventHub::Unsubscribe(int code, const Handler& handler) {
  HubState& s = State();
  std::lock_guard lock(s.HandlersLock);
  auto it = s.Handlers.find(code);
  if (it == s.Handlers.end()) return;
  std::vector<Handler>& list = it->second;
  for (auto h = list.begin(); h != list.end(); ++h) {
    if (*h == handler) {
      list.erase(h);
      break;
    }
  }
  if (list.empty()) s.Handlers.erase(it);
}

std::size_t VantelEventHub::HandlerCount(int code) {
  HubState& s = State();
  std::lock_guard lock(s.HandlersLock);
  auto it = s.Handlers.find(code);
  return it == s.Handlers.end() ? 0 : it->second.size();
}

void VantelEventHub::Enqueue(int code, std::string msg) {
  HubState& s = State();
  std::lock_guard lock(s.QueueLock);
  s.Pending.push_back(PendingEvent{code, std::move(msg)});
  // Set while the lock is still held, so the pump cannot clear the flag between the append and
  // this store and leave the event waiting.
  s._pending.store(true, std::memory_order_release);
}

void VantelEventHub::PumpMainThread() {
  HubState& s = State();
  // With a limit of 5, pumps retry while the count is 1 to 5, one attempt per pump. The fifth
  // failed retry makes it 6 and the retries end.
  if (!s._registered && s.registerFailures > 0 && s.registerFailures <= kMaxRegisterRetries) {
    const int attempt = s.registerFailures;
    s._registered = Native().TryRegister();
    if (s._registered) {
      GLog::InfoFormat("[VantelEventHub] EnsureRegistered retry {0}/{1} succeeded", attempt, kMaxRegisterRetries);
    } else {
      GLog::WarningFormat("[VantelEventHub] EnsureRegistered retry {0}/{1} failed", attempt, kMaxRegisterRetries);
      ++s.registerFailures;
    }
  }

  if (!s._pending.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(s.QueueLock);
    s.queueLocks.fetch_add(1, std::memory_order_relaxed);
    s.Executing.swap(s.Pending);
    // Events that arrive while the handlers run go into the new Pending, raise the flag again and
    // wait for the next pump.
    s._pending.store(false, std::memory_order_relaxed);
  }
  // Executing was empty before the swap, so Pending now holds its capacity for the next events.
  for (const PendingEvent& event : s.Executing) {
    if (IsLoggableMessage(event.Code)) {
      GLog::InfoFormat("[VantelEventHub] onEvent code:{0} msg:{1}", event.Code, event.Msg);
    } else {
      GLog::InfoFormat("[VantelEventHub] onEvent code:{0}", event.Code);
    }
    Dispatch(event.Code, event.Msg);
  }
  s.Executing.clear();
}

void VantelEventHub::CallStatic(const std::string& methodName, const JavaArgs& args) {
  if (methodName.empty()) return;
  IVantelNative& native = Native();
  if (!native.IsAvailable()) return;
  native.CallStatic(methodName, args);
}

// Empty text can mean an empty name, no available back end, a failed call or an empty answer; the
// caller cannot tell these apart.
std::string VantelEventHub::CallStaticString(const std::string& methodName, const JavaArgs& args) {
  if (methodName.empty()) return {};
  IVantelNative& native = Native();
  if (!native.IsAvailable()) return {};
  return native.CallStaticString(methodName, args);
}

bool VantelEventHub::IsLoggableMessage(int code) {
  // Codes not listed here are logged with their text, so a new event whose message must stay out
  // of the log has to be added.
  return code != TQAPICode::kLoginSuccess && code != TQAPICode::kPaySuccess && code != TQAPICode::kPayFail;
}

std::size_t VantelEventHub::QueueLockCount() { return State().queueLocks.load(std::memory_order_relaxed); }

void VantelEventHub::ResetForTests() {
  HubState& s = State();
  {
    std::lock_guard lock(s.QueueLock);
    s.Pending.clear();
    s._pending.store(false, std::memory_order_relaxed);
  }
  s.Executing.clear();
  {
    std::lock_guard lock(s.HandlersLock);
    s.Handlers.clear();
  }
  s._native.reset();
  s._registered = false;
  s.registerFailures = 0;
  s.queueLocks.store(0, std::memory_order_relaxed);
}

}  // namespace vg::sdk
