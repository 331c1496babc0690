#include "platform/android/FakeAppActivity.h"

namespace vg::platform {

FakeAppActivity::~FakeAppActivity() {
  if (AppActivity::Current() == this) AppActivity::Install(nullptr);
  m_Thread.WaitIdle();
}

bool FakeAppActivity::hasUserAuthorizedNotificationPermission() {
  ++m_Queries;
  return m_Authorized;
}

void FakeAppActivity::requestNotificationPermission(std::shared_ptr<OnPermissionCallbackProxy> callback) {
  ++m_Requests;
  const Answer answer = m_Answer;
  if (!callback || answer == Answer::None) return;
  m_Thread.Post([this, callback, answer] {
    switch (answer) {
      case Answer::Granted:
        m_Authorized = true;
        callback->onGranted();
        break;
      case Answer::Denied: callback->onDenied(); break;
      case Answer::Ignored: callback->onIgnored(); break;
      case Answer::None: break;
    }
  });
}

}  // namespace vg::platform
