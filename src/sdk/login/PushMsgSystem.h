#pragma once
// Push messages: at start the system checks Firebase, asks the player for the notification
// permission when the rules allow it, and hands the registration token to PushMessagingManager.
//
// Firebase and permission answers arrive on other threads; they only queue work, which runs in
// the system's next OnUpdate. Their callbacks hold the system's state weakly, so an answer that
// arrives after the system is gone is dropped.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/startup/SystemBase.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "core/startup/SystemStartup.h"

namespace vg::sdk {

class PushMsgSystem final : public core::SystemBase {
 public:
  static constexpr const char* DontAskPermissionTag = "FIREBASE_DONT_ASK_PERMISSION";

  PushMsgSystem();
  void OnStart() override;
  void OnUpdate() override;

  // Shared with the callbacks of other threads.
  struct State {
    engine::MainThreadDispatcher queue;
    std::atomic<bool> messagingInitialized{false};
    std::mutex tokenLock;
    std::string lastPushedToken;  // guarded by tokenLock
    bool tokenEventSubscribed = false;  // main thread
  };

  bool MessagingInitialized() const { return m_State->messagingInitialized.load(); }

  // Any thread.
  static void InitMessagingInternal(const std::shared_ptr<State>& state);
  static void OnTokenReceived(const std::shared_ptr<State>& state, const std::string& token);

 private:
  void InitMessaging();

  std::shared_ptr<State> m_State;
};

class PushMsgStarup final : public core::SystemStartup {
 public:
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

}  // namespace vg::sdk
