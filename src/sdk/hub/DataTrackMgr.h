#pragma once
// The analytics events of the SDK road: sent to the analytics service and flushed at once.
// Main thread.

#include <string>

#include <nlohmann/json.hpp>

namespace vg::sdk {

class DataTrackMgr {
 public:
  // An empty name is logged as an error and dropped.
  static void TrackTA_TQ(const std::string& eventName, const nlohmann::json& parameters = nlohmann::json());
  // With the parameters {"code": code, "msg": msg}.
  static void TrackTA_TQ(const std::string& eventName, int code, const std::string& msg);
  // "base_btn_click" with "btn_type" = the button's name and "customCode" = 0; the same button
  // again within 1 s (real time) is ignored, an empty name is logged and dropped.
  static void TrackBtn(const std::string& btnName);
  // Starts the timer of a timed event.
  static void BeginTA_TQ(const std::string& eventName);
};

// The publisher SDK's own analytics: "CustomEvent" through the event hub when it is available.
class TQNativeTrack {
 public:
  static void OnThirdEvent(const std::string& eventName, const nlohmann::json& parameters = nlohmann::json::object());
};

// Analytics event names of the publisher SDK road.
struct TQTAEventNames {
  static constexpr const char* StartTQLogin = "tqStartLogin";
  static constexpr const char* LoginSuccess = "tqLoginSuccess";
  static constexpr const char* LoginFail = "tqLoginFail";
  static constexpr const char* LogoutSuccess = "tqLogoutSuccess";
  static constexpr const char* LogoutFail = "tqLogoutFail";
  static constexpr const char* ForceReturnLogin = "tqForceReturnLogin";
  static constexpr const char* BindAccountSuccess = "tqBindAccountSuccess";
  static constexpr const char* GetBindStateFail = "tqGetBindStateFail";
  static constexpr const char* DomainsSuccess = "tqDomainsSuccess";
  static constexpr const char* DomainsFail = "tqDomainsFail";
};

}  // namespace vg::sdk
