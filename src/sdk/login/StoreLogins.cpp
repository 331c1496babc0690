#include "sdk/login/StoreLogins.h"

#include "core/log/GLog.h"
#include "sdk/login/AnonymousUidStore.h"
#include "sdk/login/LoginManager.h"

namespace vg::sdk {

namespace {
void GuestOrUnavailable(BaseLogin& login, const std::string& providerId) {
  login.RunOnMainThread([providerId, name = std::string(login.ClassName())] {
    if (providerId == "anonymous") {
      std::string uid;
      if (!AnonymousUidStore::TryGet(uid)) {
        uid = AnonymousUidStore::NewGuid();
        AnonymousUidStore::Set(uid);
      }
      auto model = GoogleFacebookLoginModel::FromGuest(uid);
      model->Log();
      LoginManager::LogInCallback(model, "success");
      return;
    }
    const std::string error = "[" + name + "] provider " + providerId + " is not available in this build";
    core::GLog::Error(error);
    LoginManager::LogInCallback(nullptr, error);
  });
}
}  // namespace

void GoogleFacebookLogin::LoginIn(const std::string& providerId, bool) { GuestOrUnavailable(*this, providerId); }

void GoogleFacebookLogin::OnLogInCancel() {
  RunOnMainThread([] { LoginManager::LogInCallback(nullptr, "fail"); });
}

void GoogleFacebookLogin::OnLogInError(const std::exception& exception) {
  RunOnMainThread([text = std::string(exception.what())] { LoginManager::LogInCallback(nullptr, text); });
}

void GoogleFacebookLogin::OnLogInSuccess(std::shared_ptr<GoogleFacebookLoginModel> model) {
  RunOnMainThread([model] {
    if (model) model->Log();
    LoginManager::LogInCallback(model, "success");
  });
}

void GoogleFaceBookJavaBridge::OnSuccess(std::shared_ptr<platform::IJavaObject> user) {
  if (!m_login) return;
  auto model = std::make_shared<GoogleFacebookLoginModel>();
  BaseLoginModel::ReadJavaUser(user.get(), *model);
  m_login->OnLogInSuccess(std::move(model));
}

void NormalIphoneLogin::LoginIn(const std::string& providerId, bool) { GuestOrUnavailable(*this, providerId); }

void NormalIphoneLogin::OnLogInCancel() {
  RunOnMainThread([] { LoginManager::LogInCallback(nullptr, "fail"); });
}

void NormalIphoneLogin::OnLogInError(const std::exception& exception) {
  RunOnMainThread([text = std::string(exception.what())] { LoginManager::LogInCallback(nullptr, text); });
}

}  // namespace vg::sdk
