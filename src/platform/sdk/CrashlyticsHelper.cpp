#include "platform/sdk/CrashlyticsHelper.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/threading/MainThread.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "platform/sdk/CrashReportSdk.h"

namespace vg::platform {
namespace {

struct HelperState {
  std::atomic<bool> enabled{false};
  std::atomic<bool> available{false};

  std::mutex queueMutex;
  std::deque<std::function<void()>> queue;  // guarded by queueMutex
  bool drainPosted = false;                 // guarded by queueMutex

  // Also guards the change of `available`, so a key is either pending when the SDK becomes
  // ready (and handed over) or set directly, never lost in between.
  std::mutex pendingMutex;
  std::map<std::string, std::string> pending;
};

HelperState& State() {
  static HelperState state;
  return state;
}

void CallSdk(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    // A failing crash reporter must not take the caller down with it.
  }
}

}  // namespace

void CrashlyticsHelper::SetEnabled(bool enabled) {
  HelperState& state = State();
  state.enabled.store(enabled, std::memory_order_release);
  if (enabled) return;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(state.queueMutex);
    dropped.swap(state.queue);
  }
}

bool CrashlyticsHelper::IsEnabled() { return State().enabled.load(std::memory_order_acquire); }

void CrashlyticsHelper::Log(std::string_view message) {
  if (!IsEnabled()) return;
  RunOnMainThread([text = std::string(message)] {
    if (IsSdkAvailable()) CrashReportSdk::Current().Log(text);
  });
}

void CrashlyticsHelper::SetCustomKey(std::string_view key, std::string_view value) {
  if (!IsEnabled()) return;
  HelperState& state = State();
  {
    std::lock_guard lock(state.pendingMutex);
    if (!state.available.load(std::memory_order_acquire)) {
      state.pending[std::string(key)] = std::string(value);
      return;
    }
  }
  RunOnMainThread([k = std::string(key), v = std::string(value)] {
    CrashReportSdk::Current().SetCustomKey(k, v);
  });
}

bool CrashlyticsHelper::IsSdkAvailable() { return State().available.load(std::memory_order_acquire); }

void CrashlyticsHelper::SetSdkAvailable(bool available) {
  HelperState& state = State();
  std::map<std::string, std::string> handOver;
  {
    std::lock_guard lock(state.pendingMutex);
    state.available.store(available, std::memory_order_release);
    if (available) handOver.swap(state.pending);
  }
  // Keys accepted while switched on are handed over even if the switch went off since.
  for (auto& [key, value] : handOver) {
    RunOnMainThread([k = key, v = value] { CrashReportSdk::Current().SetCustomKey(k, v); });
  }
}

void CrashlyticsHelper::RunOnMainThread(std::function<void()> action) {
  if (engine::IsMainThread()) {
    CallSdk(action);
    return;
  }
  HelperState& state = State();
  bool postDrain = false;
  {
    std::lock_guard lock(state.queueMutex);
    if (state.queue.size() >= kMaxQueuedActions) return;
    state.queue.push_back(std::move(action));
    postDrain = !state.drainPosted;
    state.drainPosted = true;
  }
  if (postDrain) engine::MainThreadDispatcher::Main().Post(&CrashlyticsHelper::DrainQueue);
}

void CrashlyticsHelper::DrainQueue() {
  HelperState& state = State();
  std::deque<std::function<void()>> actions;
  {
    std::lock_guard lock(state.queueMutex);
    actions.swap(state.queue);
    state.drainPosted = false;
  }
  for (const auto& action : actions) CallSdk(action);
}

std::size_t CrashlyticsHelper::QueuedActionCount() {
  HelperState& state = State();
  std::lock_guard lock(state.queueMutex);
  return state.queue.size();
}

std::map<std::string, std::string> CrashlyticsHelper::PendingCustomKeys() {
  HelperState& state = State();
  std::lock_guard lock(state.pendingMutex);
  return state.pending;
}

void CrashlyticsHelper::ResetForTests() {
  HelperState& state = State();
  state.enabled.store(false);
  {
    std::lock_guard lock(state.pendingMutex);
    state.pending.clear();
    state.available.store(false);
  }
  std::lock_guard lock(state.queueMutex);
  state.queue.clear();
  // A drain already posted to the dispatcher finds the queue empty and clears the flag again.
}

}  // namespace vg::platform
