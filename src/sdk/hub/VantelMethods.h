/*
 * Holds the strings and numbers exchanged with the Java SDK. Method names pass unchanged through
 * VantelEventHub to the Java class; codes come back as the first argument of onEvent, and the hub
 * finds the handlers by them. The C++ compiler cannot check either against the Java side, so a
 * wrong spelling or value shows only at run time.
 */
#pragma once
// The publisher SDK's contract: its Java class and event interface, the static method names and
// the event codes its answers carry.

namespace vg::sdk {

struct VantelMethods {
  static constexpr const char* kClassName = "com.quorlin.plugin.Vantel";
  static constexpr const char* kEventInterface = "com.quorlin.plugin.IEvent";

  // Starts with a lower-case letter, unlike the method names below. This call hands the hub's
  // event proxy to the SDK.
  static constexpr const char* SetEventHandle = "setEventHandle";
  static constexpr const char* Login = "Login";
  static constexpr const char* LoginSilent = "LoginSilent";
  static constexpr const char* LoginWithChannel = "LoginWithChannel";
  static constexpr const char* Logout = "Logout";
  static constexpr const char* GetAccountBindState = "GetAccountBindState";
  static constexpr const char* SyncRole = "SyncRole";
  static constexpr const char* OpenAccountManager = "OpenAccountManager";
  static constexpr const char* SetLanguage = "SetLanguage";
  static constexpr const char* GetLanguage = "GetLanguage";
  static constexpr const char* GetCustomerMsg = "GetCustomerMsg";
  static constexpr const char* ShowReportCustomMsgView = "ShowReportCustomMsgView";
  static constexpr const char* Report = "Report";
  static constexpr const char* StartOnline = "StartOnline";
  static constexpr const char* ShowAccountBindView = "ShowAccountBindView";
  static constexpr const char* GetGameDomains = "GetGameDomains";
  static constexpr const char* CheckNetStatus = "CheckNetStatus";
  static constexpr const char* ShowCustomerView = "ShowCustomerView";
  // TQNativeTrack sends it with three arguments in this order: the event name, the integer 2 and
  // the parameters as JSON text.
  static constexpr const char* CustomEvent = "CustomEvent";
  static constexpr const char* GetProductLocaleInfo = "GetProductLocaleInfo";
  static constexpr const char* Pay = "Pay";
};

// Values must stay distinct, because handlers are found by number alone. A code without a constant
// here is still delivered if a handler is subscribed to its number.
struct TQAPICode {
  static constexpr int kLoginSuccess = 1051;
  static constexpr int kLoginFail = 1052;
  static constexpr int kLoginOutSuccess = 1053;
  static constexpr int kLogoutFail = 1054;
  static constexpr int kTQGetUserLastLanguageSuccess = 1055;
  static constexpr int kGetProductLocalInfoSuccess = 1091;
  static constexpr int kGetProductLocalInfoFail = 1092;
  // The hub logs this event without its message, like kLoginSuccess and kPayFail.
  static constexpr int kPaySuccess = 1093;
  static constexpr int kPayFail = 1094;
  static constexpr int kTQTokenOverdue = 1101;
  static constexpr int kTQAccountBlock = 1102;
  static constexpr int kTQAccountRemote = 1103;
  static constexpr int kTQAccountExpired = 1104;
  static constexpr int kTQAccountCancel = 1105;
  static constexpr int kBindAccountSuccess = 1113;
  static constexpr int kGetAccountBindStateSuccess = 1117;
  static constexpr int kGetAccountBindStateFail = 1118;
  static constexpr int kNewMessageDotSuccess = 1127;
  static constexpr int kNewMessageDotFail = 1128;
  static constexpr int kTQGetDoMainSuccess = 1306;
  static constexpr int kTQGetDoMainFail = 1307;
};

}  // namespace vg::sdk
