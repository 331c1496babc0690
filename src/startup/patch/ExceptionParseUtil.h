#pragma once
// Turns a failed transfer into one code and one text, so logs and dialogs read the same on every
// device:
//
//   auto [code, text] = ExceptionParseUtil::ParseExceptionError(request->failure());
//   // -> (10061, "[SOCKET_10061] Connection Refused: Cannot connect to destination host")
//
// The failure is classified by its own kind (engine/base/Failure.h), tested in a fixed order so
// that a more specific kind wins (a cancelled task before a cancelled operation); the innermost
// of its inner causes is named after the text. Codes: HTTP statuses, -1001 time-out, -1002
// cancelled by the caller, the system error number of a file failure (-2001 without one), -2002
// access denied, Windows Sockets codes for sockets, -3001 bad argument, -3002 null reference,
// -9999 anything else without a number. Never fails on its own input. Stateless; any thread.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/Failure.h"

namespace vg::startup {

class ExceptionParseUtil {
 public:
  // (0, "Unknown error") for no failure.
  static std::pair<int, std::string> ParseExceptionError(const std::exception_ptr& failure);
  static std::pair<int, std::string> ParseExceptionError(const std::exception& failure);

  // The first plausible status (100 to 599) found in an HTTP client's message; 500 when none.
  static int TryParseHttpStatusCodeFromMessage(std::string_view message);
  static std::string GetHttpStatusDescription(int statusCode);
  static std::string GetIOErrorDescription(const engine::IoFailure& failure);
  static std::string GetSocketErrorDescription(engine::SocketError error);
};

}  // namespace vg::startup
