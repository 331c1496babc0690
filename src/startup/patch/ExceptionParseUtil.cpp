/*
 * Reduces an exception to a code and a line of text. ParseExceptionError() has Classify() test the
 * failure's type, then walks the chain of inner causes with InnerOf() and appends the last one.
 * The public description helpers supply the wording, and for HTTP client failures the status is
 * searched for in the message. There is no shared mutable state.
 */
#include "startup/patch/ExceptionParseUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

#include "engine/base/FailureTranslation.h"

namespace vg::startup {

namespace {

using namespace engine;

// The inner cause of a failure: ours, or a standard nested exception.
std::exception_ptr InnerOf(const std::exception& failure) {
  // A Failure with an inner cause answers first; one without may still be a standard nested
  // exception. A null result ends the walk in ParseExceptionError().
  if (const auto* ours = dynamic_cast<const Failure*>(&failure); ours != nullptr && ours->inner()) {
    return ours->inner();
  }
  if (const auto* nested = dynamic_cast<const std::nested_exception*>(&failure)) return nested->nested_ptr();
  return nullptr;
}

// Calls `use` with the exception held by `pointer`; false when it holds no std::exception.
template <class Use>
bool WithException(const std::exception_ptr& pointer, Use&& use) {
  if (!pointer) return false;
  try {
    // The object behind an exception_ptr can only be reached by rethrowing it. The callback runs
    // inside the handler, where the reference is valid, and must not keep it.
    std::rethrow_exception(pointer);
  } catch (const std::exception& error) {
    use(error);
    return true;
  } catch (...) {
    return false;
  }
}

std::pair<int, std::string> Classify(const std::exception& failure) {
  const std::string message = failure.what();
  if (dynamic_cast<const HttpRequestFailure*>(&failure) != nullptr) {
    // The status is taken from the message text, so a message without a recognisable status is
    // reported as 500.
    const int code = ExceptionParseUtil::TryParseHttpStatusCodeFromMessage(message);
    return {code, fmt::format("[HTTP_{0}] {1}: {2}", code, ExceptionParseUtil::GetHttpStatusDescription(code),
                              message)};
  }
  if (dynamic_cast<const TimeoutFailure*>(&failure) != nullptr) return {-1001, "[TIMEOUT] " + message};
  if (const auto* task = dynamic_cast<const TaskCanceledFailure*>(&failure)) {
    // A cancelled task whose cancellation nobody requested ran out of time, so it shares code
    // -1001 with real time-outs. This test must stay ahead of the general cancellation below,
    // which would report -1002.
    if (task->cancellationRequested()) return {-1002, "[CANCELLED] Download was cancelled by user"};
    return {-1001, "[TIMEOUT] Request timed out: " + message};
  }
  if (dynamic_cast<const OperationCanceledFailure*>(&failure) != nullptr) {
    return {-1002, "[CANCELLED] Operation was cancelled: " + message};
  }
  if (const auto* io = dynamic_cast<const IoFailure*>(&failure)) {
    // With system error 28 and the message "No space left on device" the text is "[IO_ERROR_28]
    // Disk Full: No space left on device".
    const int code = io->SystemError() != 0 ? io->SystemError() : -2001;
    return {code, fmt::format("[IO_ERROR_{0}] {1}: {2}", code, ExceptionParseUtil::GetIOErrorDescription(*io),
                              message)};
  }
  if (dynamic_cast<const AccessDeniedFailure*>(&failure) != nullptr) return {-2002, "[ACCESS_DENIED] " + message};
  if (const auto* socket = dynamic_cast<const SocketFailure*>(&failure)) {
    const int code = static_cast<int>(socket->code());
    return {code, fmt::format("[SOCKET_{0}] {1}: {2}", code,
                              ExceptionParseUtil::GetSocketErrorDescription(socket->code()), message)};
  }
  if (const auto* web = dynamic_cast<const WebFailure*>(&failure)) {
    // If the server answered, its HTTP status is the code; otherwise the code is the numeric web
    // status, and the tag changes from HTTP_ to WEB_.
    if (web->response()) {
      const WebResponseInfo& response = *web->response();
      return {response.statusCode,
              fmt::format("[HTTP_{0}] {1}: {2}", response.statusCode, response.statusDescription, message)};
    }
    return {static_cast<int>(web->status()), fmt::format("[WEB_{0}] {1}", WebStatusName(web->status()), message)};
  }
  if (const auto* argument = dynamic_cast<const InvalidArgumentFailure*>(&failure)) {
    return {-3001, "[INVALID_ARG] " + argument->paramName() + ": " + message};
  }
  if (dynamic_cast<const NullReferenceFailure*>(&failure) != nullptr) return {-3002, "[NULL_REF] " + message};
  const auto* ours = dynamic_cast<const Failure*>(&failure);
  // The last resort still prefers a system error number when the failure carries one. The tag is
  // the name of the failure's kind.
  const int number = ours != nullptr ? ours->SystemError() : 0;
  return {number != 0 ? number : -9999, "[" + FailureKindName(failure) + "] " + message};
}

}  // namespace

std::pair<int, std::string> ExceptionParseUtil::ParseExceptionError(const std::exception_ptr& failure) {
  std::pair<int, std::string> result{0, "Unknown error"};
  if (!failure) return result;
  // False means the pointer holds something not derived from std::exception, so there is no
  // message to read.
  if (!WithException(failure, [&](const std::exception& error) { result = ParseExceptionError(error); })) {
    result = {-9999, "[unknown] a failure that carries no message"};
  }
  return result;
}

std::pair<int, std::string> ExceptionParseUtil::ParseExceptionError(const std::exception& failure) {
  std::pair<int, std::string> result = Classify(failure);
  std::string& text = result.second;
  // The innermost cause: follow the chain until a cause has none (bounded against a cycle).
  std::exception_ptr innermost;
  std::exception_ptr next = InnerOf(failure);
  // If A was caused by B and B by C, the loop ends with C, and only C is appended to A's text. A
  // cause that is not a std::exception also ends the walk.
  for (int depth = 0; next && depth < 64; ++depth) {
    innermost = next;
    std::exception_ptr deeper;
    WithException(next, [&](const std::exception& cause) { deeper = InnerOf(cause); });
    next = deeper;
  }
  // Without an inner cause the pointer is null, the callback does not run and the text stays as
  // classified.
  WithException(innermost, [&](const std::exception& cause) {
    text += " | InnerException: [" + FailureKindName(cause) + "] " + cause.what();
  });
  return result;
}

int ExceptionParseUtil::TryParseHttpStatusCodeFromMessage(std::string_view message) {
  if (message.empty()) return 500;
  // Built once, on first use, because compiling a regex is costly. In order they match "404 (", ":
  // 404 ", "(404)" and a leading "404 ". The message "Response status code does not indicate
  // success: 404 (Not Found)." is settled by the first.
  static const std::regex kPatterns[] = {
      std::regex(R"((\d{3})\s*\()"),
      std::regex(R"(:\s*(\d{3})\s)"),
      std::regex(R"(\((\d{3})\))"),
      std::regex(R"(^(\d{3})\s)"),
  };
  const std::string text(message);
  for (const std::regex& pattern : kPatterns) {
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) continue;
    const std::string digits = match[1].str();
    int code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // A number outside the range, such as 999, does not end the search; the next pattern is tried.
    // Only the first match of each pattern is looked at.
    if (error == std::errc() && code >= 100 && code <= 599) return code;
  }
  return 500;
}

std::string ExceptionParseUtil::GetHttpStatusDescription(int statusCode) {
  const std::string_view phrase = engine::HttpReasonPhrase(statusCode);
  if (!phrase.empty()) return std::string(phrase);
  // Codes without a known phrase still get a readable text that contains the number.
  return fmt::format("HTTP Error {0}", statusCode);
}

std::string ExceptionParseUtil::GetIOErrorDescription(const engine::IoFailure& failure) {
  std::string message = failure.what();
  // The message is lowered once so that the searches below ignore case. The unsigned char
  // parameter matters: tolower is undefined for negative values, which a plain char can hold for
  // non-ASCII bytes.
  std::transform(message.begin(), message.end(), message.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto has = [&](std::string_view part) { return message.find(part) != std::string::npos; };
  // The first hit wins, so the order decides mixed messages: "Cannot access file: not found" gives
  // "Access Denied", not "File Not Found".
  if (has("disk full") || has("no space")) return "Disk Full";
  if (has("access") || has("denied")) return "Access Denied";
  if (has("not found") || has("does not exist")) return "File Not Found";
  if (has("in use") || has("locked")) return "File In Use";
  return "IO Error";
}

std::string ExceptionParseUtil::GetSocketErrorDescription(engine::SocketError error) {
  using engine::SocketError;
  switch (error) {
    case SocketError::NetworkDown: return "Network Down";
    case SocketError::NetworkUnreachable: return "Network Unreachable";
    case SocketError::ConnectionAborted: return "Connection Aborted";
    case SocketError::ConnectionReset: return "Connection Reset";
    case SocketError::TimedOut: return "Connection Timed Out";
    case SocketError::ConnectionRefused: return "Connection Refused";
    case SocketError::HostUnreachable: return "Host Unreachable";
    case SocketError::HostNotFound: return "Host Not Found";
    // Codes without wording of their own show the engine's name for the error.
    default: return engine::SocketErrorName(error);
  }
}

}  // namespace vg::startup
