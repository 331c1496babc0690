#pragma once
// The store and iOS logins. Their vendor sign-in SDKs (Google, Facebook, Apple, Game Center) are
// not part of this build: a guest login ("anonymous") is answered from the guest-id store, and
// every other provider ends the attempt with an error result, so the scripts never wait.

#include "sdk/login/BaseJavaBridge.h"
#include "sdk/login/BaseLogin.h"
#include "sdk/login/LoginModels.h"
#include "sdk/login/LoginInterfaces.h"

namespace vg::sdk {

class GoogleFacebookLogin : public BaseLogin, public ILoginCallback, public ILogEvent {
 public:
  void LoginIn(const std::string& providerId, bool needLogOut) override;
  void OnStart() override {}
  void InitCallbacks() override {}
  std::string GetAreanID() const override { return arean_id; }
  std::string_view ClassName() const override { return "GoogleFacebookLogin"; }

  void OnLogInCancel() override;
  void OnLogInError(const std::exception& exception) override;
  // Any thread: the result reaches the scripts in the next frame.
  void OnLogInSuccess(std::shared_ptr<GoogleFacebookLoginModel> model);

  void LogFacebookEvent(const std::string&, const nlohmann::json&, const std::vector<std::string>&) override {}
  void LogEvent(const std::string&, const nlohmann::json&, const std::vector<std::string>&) override {}
  void LogTWSDK(const std::map<int, nlohmann::json>&) override {}
};

class NormalIphoneLogin : public BaseLogin, public ILoginCallback {
 public:
  void LoginIn(const std::string& providerId, bool needLogOut) override;
  void OnStart() override {}
  void InitCallbacks() override {}
  std::string GetAreanID() const override { return arean_id; }
  std::string_view ClassName() const override { return "NormalIphoneLogin"; }

  void OnLogInCancel() override;
  void OnLogInError(const std::exception& exception) override;
};

// The store login's Java callback proxy: a signed-in Java user becomes a GoogleFacebookLoginModel.
class GoogleFaceBookJavaBridge final : public BaseJavaBridge<GoogleFacebookLogin> {
 public:
  using BaseJavaBridge::BaseJavaBridge;
  void OnSuccess(std::shared_ptr<platform::IJavaObject> user) override;
};

}  // namespace vg::sdk
