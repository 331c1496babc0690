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

std::string FakeAppActivity::getAndroidId() {
  if (androidIdFails) {
    throw JavaException("java.lang.SecurityException: settings unavailable\n\tat android.provider.Settings$Secure.getString");
  }
  return androidId;
}

namespace {
class FakeContext final : public IJavaObject {
 public:
  JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>&) override {
    throw JavaException("java.lang.NoSuchMethodError: Context." + methodName);
  }
  std::string ToString() const override { return "android.app.Application"; }
};
}  // namespace

std::shared_ptr<IJavaObject> FakeAppActivity::getApplicationContext() {
  return std::make_shared<FakeContext>();
}

void FakeAppActivity::attachBriselListener(std::shared_ptr<JavaProxy> listener) {
  ++m_Attaches;
  if (attachFails) throw JavaException("java.lang.NoSuchMethodError: attachBriselListener");
  std::lock_guard lock(m_ListenerMutex);
  m_Listener = std::move(listener);
}

std::shared_ptr<JavaProxy> FakeAppActivity::AttachedListener() const {
  std::lock_guard lock(m_ListenerMutex);
  return m_Listener;
}

}  // namespace vg::platform
