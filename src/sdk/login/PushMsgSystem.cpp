#include "sdk/login/PushMsgSystem.h"

#include "engine/log/Logger.h"
#include "engine/storage/StoredSettings.h"
#include "platform/android/AppActivity.h"
#include "platform/sdk/FirebaseSdk.h"
#include "platform/sdk/SdkHelper.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/NotificationPermissionCallback.h"
#include "sdk/login/PushMessagingManager.h"

namespace vg::sdk {

namespace {

void Console(engine::LogType type, const std::string& message) { engine::Logger::Log(type, message); }

// Queues `action` on the system's queue while the system lives.
void Post(const std::weak_ptr<PushMsgSystem::State>& weak, std::function<void()> action) {
  if (auto state = weak.lock()) state->queue.Post(std::move(action));
}

}  // namespace

PushMsgSystem::PushMsgSystem() : m_State(std::make_shared<State>()) {}

void PushMsgSystem::OnUpdate() { m_State->queue.Drain(); }

void PushMsgSystem::OnStart() {
  std::weak_ptr<State> weak = m_State;
  // The queue only runs inside this system's OnUpdate, so `self` is alive whenever it is used.
  PushMsgSystem* self = this;
  platform::FirebaseSdk::Current().CheckAndFixDependenciesAsync(
      [weak, self](platform::FirebaseTaskStatus status, platform::FirebaseDependencyStatus dependency,
                   const std::string& error) {
        Post(weak, [self, status, dependency, error] {
          if (status == platform::FirebaseTaskStatus::RanToCompletion &&
              dependency == platform::FirebaseDependencyStatus::Available) {
            platform::SdkHelper::SetFireBaseSdkAvailable(true);
            self->InitMessaging();
            return;
          }
          std::string line = std::string("[Firebase] Could not resolve all Firebase dependencies: ") +
                             (status == platform::FirebaseTaskStatus::RanToCompletion ? platform::ToString(dependency)
                                                                                      : platform::ToString(status));
          if (!error.empty()) line += " " + error;
          Console(engine::LogType::Error, line);
        });
      });
}

void PushMsgSystem::InitMessaging() {
  if (!LoginManager::Instance().isNeedRequestAuth()) return;
  platform::IAppActivity* activity = platform::AppActivity::Current();
  if (activity == nullptr) {
    Console(engine::LogType::Log, "[Firebase] no current activity, skip notification permission");
    return;
  }
  if (activity->hasUserAuthorizedNotificationPermission()) {
    Console(engine::LogType::Log, "[Firebase] hasUserAuthorizedNotificationPermission");
    InitMessagingInternal(m_State);
    return;
  }
  if (engine::StoredSettings::HasKey(DontAskPermissionTag)) {
    Console(engine::LogType::Log, "[Firebase] nothing");
    return;
  }
  auto callback = std::make_shared<NotificationPermissionCallback>();
  std::weak_ptr<State> weak = m_State;
  auto setUp = [weak] {
    if (auto state = weak.lock()) InitMessagingInternal(state);
  };
  callback->OnGranted.Add(setUp);
  callback->OnIgnored.Add(setUp);
  callback->OnDenied.Add([weak] {
    Post(weak, [] {
      engine::StoredSettings::SetInt(DontAskPermissionTag, 1);
      engine::StoredSettings::Save();
      Console(engine::LogType::Log, "[Firebase] FCM Permission Denied.");
    });
  });
  activity->requestNotificationPermission(callback);
}

void PushMsgSystem::InitMessagingInternal(const std::shared_ptr<State>& state) {
  if (!state || state->messagingInitialized.exchange(true)) return;
  std::weak_ptr<State> weak = state;
  state->queue.Post([weak] {
    auto live = weak.lock();
    if (!live) return;
    platform::IFirebaseSdk& firebase = platform::FirebaseSdk::Current();
    if (!live->tokenEventSubscribed) {
      firebase.SetTokenReceivedHandler([weak](const std::string& token) {
        if (auto s = weak.lock()) OnTokenReceived(s, token);
      });
      live->tokenEventSubscribed = true;
    }
    firebase.GetTokenAsync([weak](platform::FirebaseTaskStatus status, const std::string& token, const std::string& error) {
      auto s = weak.lock();
      if (!s) return;
      if (status == platform::FirebaseTaskStatus::RanToCompletion && !token.empty()) {
        OnTokenReceived(s, token);
        return;
      }
      s->queue.Post([status, error] {
        Console(engine::LogType::Log, std::string("[Firebase] GetToken failed: ") + platform::ToString(status) + " " + error);
      });
    });
  });
}

void PushMsgSystem::OnTokenReceived(const std::shared_ptr<State>& state, const std::string& token) {
  if (!state || token.empty()) return;
  {
    std::lock_guard lock(state->tokenLock);
    if (token == state->lastPushedToken) return;
    state->lastPushedToken = token;
  }
  state->queue.Post([token] {
    Console(engine::LogType::Log, "[Firebase] Received Registration Token");
    PushMessagingManager::InvokeToken(token);
  });
}

engine::Ref<core::SystemBase> PushMsgStarup::CreateSystem(core::GameManager&) {
  return engine::Object::Create<PushMsgSystem>();
}

}  // namespace vg::sdk
