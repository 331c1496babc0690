#pragma once
// The start-up error codes that dialogs, the "ON_BTN_RELEASE" bus event and the analytics records
// of the version request carry. Most are texts; the connection codes of the 100 range are numbers.

namespace vg::startup {

struct CustomErrorCode {
  static constexpr const char* NONE = "0";
  static constexpr const char* AI_Code = "60001";
  static constexpr const char* WIFI_Code = "70001";
  static constexpr const char* Version_NetError_Code = "80001";
  static constexpr const char* Version_CheckError_Code = "80002";
  static constexpr const char* Version_DataError_Code = "80003";
  static constexpr const char* Version_Success_Code = "80004";
  static constexpr const char* Version_DataError_Final_Code = "80005";
  static constexpr const char* Version_Request_Time_Out = "80006";
  static constexpr const char* Version_Check_URL_Error_Code = "80007";
  static constexpr const char* Manifest_Update_Error_Code = "90003";
  static constexpr const char* App_URL_Connect_Error_Code = "90007";
  static constexpr const char* App_Download_Request_Error_Code = "90008";
  static constexpr const char* Res_Download_Error_Code = "90009";
  static constexpr const char* Res_Verify_Error_Code = "90010";
  static constexpr const char* Res_Unpack_Error_Code = "90011";
  static constexpr const char* Hotfix_Download_URL_Error_Code = "90012";
  static constexpr const char* Clear_Unused_Bundle_Error_Code = "90013";
  // The same text as NONE: package set-up failures carry no code of their own.
  static constexpr const char* Init_Package_Error_Code = "0";
  static constexpr int Disconnected = 100;
  static constexpr int InvalidServer = 101;
  static constexpr int MaintenanceUrl = 102;
  static constexpr int LoginSDKUser = 103;
  static constexpr int ExchangeCmdKey = 104;
  static constexpr int AuthCheck = 105;
  static constexpr int AuthLogin = 106;
  static constexpr int InvalidServerIP = 107;
  static constexpr const char* FixRes_Click = "201";
  static constexpr const char* FixRes_Close = "202";
  static constexpr const char* FixRes_Confirm = "203";
};

}  // namespace vg::startup
