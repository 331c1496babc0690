/*
 * Separates optional abilities from BaseLogin, so that a login class inherits just the interfaces
 * it supports. LoginManager::SetLogin discovers ILogEvent and ITQFeature by dynamic_cast and keeps
 * null for one that is absent, which its forwarding methods check before they call.
 */
#pragma once
// What a login implementation may offer beyond BaseLogin.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/login/TQAccountBindState.h"

namespace vg::sdk {

// Has the two outcomes that BaseJavaBridge forwards; the bridge calls them on the thread of the
// Java callback.
class ILoginCallback {
 public:
  virtual ~ILoginCallback() = default;
  virtual void OnLogInCancel() = 0;
  // The bridge passes a temporary exception, so copy its what() text before queuing work for the
  // main thread; a kept reference would dangle.
  virtual void OnLogInError(const std::exception& exception) = 0;
};

class ILogEvent {
 public:
  virtual ~ILogEvent() = default;
  // `parameters` is a JSON object (string keys, any values).
  virtual void LogFacebookEvent(const std::string& eventName, const nlohmann::json& parameters,
                                const std::vector<std::string>& args) = 0;
  virtual void LogEvent(const std::string& eventName, const nlohmann::json& parameters,
                        const std::vector<std::string>& args) = 0;
  virtual void LogTWSDK(const std::map<int, nlohmann::json>& parameters) = 0;
};

// The publisher SDK's features.
class ITQFeature {
 public:
  virtual ~ITQFeature() = default;
  virtual bool IsSdkLoggedIn() const = 0;
  virtual void SyncRole(const std::string& roleId, const std::string& roleName, int roleLevel,
                        const std::string& roleVip, const std::string& roleServerId,
                        const std::string& roleCastleLevel) = 0;
  virtual void OpenAccountManager() = 0;
  virtual void Logout() = 0;
  virtual void SetLanguage(const std::string& language) = 0;
  virtual void GetCustomerMsg(const std::string& roleId, const std::string& serverId) = 0;
  virtual void ShowReportCustomMsgView(const std::string& gameServerId, const std::string& reportRoleId,
                                       const std::string& beReportRoleId, const std::string& scene,
                                       const std::string& chatMsgWrapperJson) = 0;
  virtual void Report(const std::string& roleId, const std::string& reportedRoleId,
                      const std::string& roleServerId) = 0;
  virtual void StartOnline(const std::string& roleId, int gameServerId) = 0;
  virtual void ShowAccountBindView() = 0;
  virtual void LoginWithChannel(int channel) = 0;
  // An empty optional is also what LoginManager returns when the login has no ITQFeature.
  virtual std::optional<TQAccountBindState> LastAccountBindState() const = 0;
  // Returns nothing itself; LastAccountBindState is the call that hands back a state.
  virtual void GetAccountBindState() = 0;
  // Without this interface LoginManager answers true.
  virtual bool isNeedRequestAuth() = 0;
};

}  // namespace vg::sdk
