#pragma once
// The application's door to the crash-report SDK. Every operation is a no-op while switched off.
// The SDK is only called on the main thread: calls from other threads wait in a queue of at
// most kMaxQueuedActions that the main thread's dispatcher drains in the next frame (later
// calls are dropped). Custom keys set before the SDK is ready wait in a pending table and are
// handed over when SdkHelper reports it ready. SDK exceptions never reach the caller.
//
//   CrashlyticsHelper::SetEnabled(true);
//   CrashlyticsHelper::SetCustomKey("log_file_name", name);
//   CrashlyticsHelper::Log("[Net] connect failed");   // any thread

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vg::platform {

class CrashlyticsHelper {
 public:
  static constexpr std::size_t kMaxQueuedActions = 256;

  // Switching off also drops every action still waiting for the main thread.
  static void SetEnabled(bool enabled);
  static bool IsEnabled();

  // Passed to the SDK's log only while the SDK is available.
  static void Log(std::string_view message);
  // A later value for the same key replaces an earlier pending one.
  static void SetCustomKey(std::string_view key, std::string_view value);

  // Observers for tests.
  static std::size_t QueuedActionCount();
  static std::map<std::string, std::string> PendingCustomKeys();
  // Off, nothing queued or pending, SDK not available.
  static void ResetForTests();

 private:
  friend class SdkHelper;
  static bool IsSdkAvailable();
  static void SetSdkAvailable(bool available);
  // On the main thread at once; elsewhere queued (or dropped when the queue is full).
  static void RunOnMainThread(std::function<void()> action);
  static void DrainQueue();
};

}  // namespace vg::platform
