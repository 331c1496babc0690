#pragma once
// The only door to the publisher's SDK, both ways: static calls by method name, and the SDK's
// events (code, message), which arrive on a Java thread and are delivered on the main thread,
// once per frame, to the handlers subscribed to their code.
//
//   VantelEventHub::EnsureRegistered();                       // start-up system, once
//   VantelEventHub::Subscribe(1051, Handler::Bind(m_WeakOwner.Weak(this), &TQLogin::HandleVantelEvent));
//   VantelEventHub::CallStatic("Login", {});
//   VantelEventHub::PumpMainThread();                         // every frame
//
// Threads: Enqueue (the SDK's event proxy) runs on any thread and only appends under the queue's
// lock; a pending flag, written under that lock and read without it (release/acquire), keeps an
// idle pump to one atomic load. Everything else is main thread only. Handlers run outside every
// lock, each guarded, so a handler may subscribe, unsubscribe or call the SDK.
//
// Process-wide: the hub lives as long as the process, as the SDK's registration does.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Delegate.h"
#include "platform/sdk/VantelSdk.h"
#include "sdk/hub/VantelNative.h"

namespace vg::sdk {

class VantelEventHub {
 public:
  using Handler = engine::Delegate<void(int, const std::string&)>;

  // A failed registration is tried again on later pumps, at most this many times.
  static constexpr int kMaxRegisterRetries = 5;

  static bool IsNativeAvailable();
  static void EnsureRegistered();
  static bool IsRegistered();

  static void Subscribe(int code, const Handler& handler);
  static void SubscribeMany(const int* codes, std::size_t count, const Handler& handler);
  template <std::size_t N>
  static void SubscribeMany(const int (&codes)[N], const Handler& handler) {
    SubscribeMany(codes, N, handler);
  }
  static void Unsubscribe(int code, const Handler& handler);
  static std::size_t HandlerCount(int code);

  // Any thread.
  static void Enqueue(int code, std::string msg);
  static void PumpMainThread();

  static void CallStatic(const std::string& methodName, const JavaArgs& args = {});
  static std::string CallStaticString(const std::string& methodName, const JavaArgs& args = {});

  // Whether the message of an event may be written to a log: not for codes whose messages carry
  // login tokens or payment answers.
  static bool IsLoggableMessage(int code);

  // How often a pump took the queue's lock (an idle pump takes none).
  static std::size_t QueueLockCount();
  // Forgets the back end, registration, queues and handlers (tests).
  static void ResetForTests();
};

// The proxy of "com.quorlin.plugin.IEvent" handed to the SDK; its events go to Enqueue.
class VantelEventBridge final : public platform::VantelEventProxy {
 public:
  void onEvent(int code, const std::optional<std::string>& msg) override {
    VantelEventHub::Enqueue(code, msg.value_or(std::string()));
  }
};

}  // namespace vg::sdk
