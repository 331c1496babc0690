#pragma once
// Shared event names: ON_ fields name bus events, EN_ fields the analytics events their listeners
// report.

#include <array>
#include <string_view>

namespace vg::core {

struct MessengerType {
  static constexpr std::string_view ON_FONT_LOAD = "ON_FONT_LOAD";
  static constexpr std::string_view ON_PING_URL_TIME_OUT = "ON_PING_URL_TIME_OUT";
  static constexpr std::string_view ON_PING_URL_FAILURE = "ON_PING_URL_FAILURE";
  static constexpr std::string_view EN_PING_URL_TIME_OUT = "ping_time_out";
  static constexpr std::string_view EN_PING_URL_ERROR = "ping_error";
  static constexpr std::string_view EN_VERSION_CHECK_START = "version_check_start";
  static constexpr std::string_view EN_VERSION_CHECK_END = "version_check_end";
  static constexpr std::string_view EN_REQUEST_VERSION_INFO_END = "game_update_request_end";
  static constexpr std::string_view ON_HOTFIX_START = "ON_HOTFIX_START";
  static constexpr std::string_view ON_HOTFIX_END = "ON_HOTFIX_END";
  static constexpr std::string_view EN_HOTFIX_START = "hotfix_start";
  static constexpr std::string_view EN_HOTFIX_END = "hotfix_end";
  static constexpr std::string_view ON_DOWNLOAD_ZIP = "ON_DOWNLOAD_ZIP";
  static constexpr std::string_view EN_DOWNLOAD_ZIP_START = "download_zip_start";
  static constexpr std::string_view EN_DOWNLOAD_ZIP_END = "download_zip_end";
  // The patch manager's package steps (four strings) and the hot-fix updater's failures (three).
  static constexpr std::string_view ON_UPDATE_FIRST_PKG = "ON_UPDATE_FIRST_PKG";

  // Names sent with more than one argument list: the bus keeps one listener chain per list.
  static constexpr std::array<std::string_view, 1> kSeveralFormEvents = {ON_UPDATE_FIRST_PKG};
};

}  // namespace vg::core
