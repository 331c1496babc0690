#pragma once
// An activity stand-in that answers the notification-permission request from its own thread, as
// the system dialog does; installs itself while it lives.
//
//   FakeAppActivity activity;
//   activity.SetAnswer(FakeAppActivity::Answer::Denied);

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/android/AppActivity.h"
#include "platform/sdk/FakeSdkThread.h"

namespace vg::platform {

class FakeAppActivity final : public IAppActivity {
 public:
  enum class Answer { Granted, Denied, Ignored, None };

  FakeAppActivity() { AppActivity::Install(this); }
  ~FakeAppActivity() override;
  FakeAppActivity(const FakeAppActivity&) = delete;
  FakeAppActivity& operator=(const FakeAppActivity&) = delete;

  void SetAuthorized(bool authorized) { m_Authorized = authorized; }
  void SetAnswer(Answer answer) { m_Answer = answer; }
  int RequestCount() const { return m_Requests; }
  int QueryCount() const { return m_Queries; }
  void WaitIdle() { m_Thread.WaitIdle(); }

  bool hasUserAuthorizedNotificationPermission() override;
  void requestNotificationPermission(std::shared_ptr<OnPermissionCallbackProxy> callback) override;
  // Throws JavaException while androidIdFails is set.
  std::string getAndroidId() override;
  std::shared_ptr<IJavaObject> getApplicationContext() override;
  // Keeps the listener (the foldable library registers it); throws while attachFails is set.
  void attachBriselListener(std::shared_ptr<JavaProxy> listener) override;
  // The listener attached last, or null.
  std::shared_ptr<JavaProxy> AttachedListener() const;
  int AttachCount() const { return m_Attaches; }

  // Set before other threads use the activity.
  std::string androidId;
  bool androidIdFails = false;
  bool attachFails = false;

 private:
  std::atomic<bool> m_Authorized{false};
  std::atomic<Answer> m_Answer{Answer::Granted};
  std::atomic<int> m_Requests{0};
  std::atomic<int> m_Queries{0};
  std::atomic<int> m_Attaches{0};
  mutable std::mutex m_ListenerMutex;
  std::shared_ptr<JavaProxy> m_Listener;
  FakeSdkThread m_Thread;
};

}  // namespace vg::platform
