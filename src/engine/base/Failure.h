#pragma once
// The failures our transfer and file layers raise: a kind (the class), a message, an optional
// inner cause and the data of the kind. Kinds form a hierarchy, so a handler that asks for a
// general kind also takes the more specific ones (a cancelled task is a cancelled operation).
//
//   try { Download(); } catch (const SocketFailure& f) { if (f.code() == SocketError::ConnectionRefused) ... }
//   std::exception_ptr failure = request->failure();   // what a finished WebRequest ran into
//
// System numbers follow one convention on every platform: socket errors are numbered as Windows
// Sockets codes (10061 refused, 11001 host not found), file errors as the low 16 bits of a
// "system error" (39 disk full, 32 file in use). FailureTranslation.h holds the one table that
// turns errno values and libcurl codes into them. Failures are plain values: copy them, store
// them as std::exception_ptr, hand them across threads.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vg::engine {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), m_Inner(std::move(inner)) {}

  // The kind's name as logs and error texts show it ("SocketFailure").
  virtual const char* KindName() const { return "Failure"; }
  // The system error number behind the failure, 0 when none.
  virtual int SystemError() const { return 0; }
  // The failure that caused this one, or none.
  const std::exception_ptr& inner() const { return m_Inner; }

 private:
  std::exception_ptr m_Inner;
};

// The HTTP client's own failure: an answer whose status is outside 2xx (the status is in the
// message, "Response status code does not indicate success: 404 (Not Found)."), or an exchange
// that broke off.
class HttpRequestFailure : public Failure {
 public:
  using Failure::Failure;
  const char* KindName() const override { return "HttpRequestFailure"; }
  // The message of a status outside 2xx.
  static std::string StatusMessage(int statusCode, std::string_view reason);
};

class TimeoutFailure : public Failure {
 public:
  using Failure::Failure;
  const char* KindName() const override { return "TimeoutFailure"; }
};

class OperationCanceledFailure : public Failure {
 public:
  explicit OperationCanceledFailure(const std::string& message = "The operation was canceled.",
                                    std::exception_ptr inner = nullptr)
      : Failure(message, std::move(inner)) {}
  const char* KindName() const override { return "OperationCanceledFailure"; }
};

// A task that ended cancelled: through its token (the caller asked for it) or from inside (a
// time-out of the client, with the token untouched).
class TaskCanceledFailure : public OperationCanceledFailure {
 public:
  TaskCanceledFailure(const std::string& message, bool cancellationRequested,
                      std::exception_ptr inner = nullptr)
      : OperationCanceledFailure(message, std::move(inner)),
        m_CancellationRequested(cancellationRequested) {}
  const char* KindName() const override { return "TaskCanceledFailure"; }
  bool cancellationRequested() const { return m_CancellationRequested; }

 private:
  bool m_CancellationRequested;
};

class IoFailure : public Failure {
 public:
  IoFailure(const std::string& message, int systemError, std::exception_ptr inner = nullptr)
      : Failure(message, std::move(inner)), m_SystemError(systemError) {}
  const char* KindName() const override { return "IoFailure"; }
  int SystemError() const override { return m_SystemError; }

 private:
  int m_SystemError;
};

class AccessDeniedFailure : public Failure {
 public:
  using Failure::Failure;
  const char* KindName() const override { return "AccessDeniedFailure"; }
};

// Socket error kinds, numbered as Windows Sockets codes.
enum class SocketError : int {
  SocketError = -1,
  Success = 0,
  Interrupted = 10004,
  AccessDenied = 10013,
  WouldBlock = 10035,
  MessageSize = 10040,
  AddressAlreadyInUse = 10048,
  AddressNotAvailable = 10049,
  NetworkDown = 10050,
  NetworkUnreachable = 10051,
  NetworkReset = 10052,
  ConnectionAborted = 10053,
  ConnectionReset = 10054,
  NoBufferSpaceAvailable = 10055,
  NotConnected = 10057,
  Shutdown = 10058,
  TimedOut = 10060,
  ConnectionRefused = 10061,
  HostDown = 10064,
  HostUnreachable = 10065,
  HostNotFound = 11001,
  TryAgain = 11002,
  NoRecovery = 11003,
  NoData = 11004,
};

// The kind's symbolic name ("ConnectionRefused"); the number as text for a kind without one.
std::string SocketErrorName(SocketError error);

class SocketFailure : public Failure {
 public:
  SocketFailure(const std::string& message, SocketError code, std::exception_ptr inner = nullptr)
      : Failure(message, std::move(inner)), m_Code(code) {}
  const char* KindName() const override { return "SocketFailure"; }
  SocketError code() const { return m_Code; }
  int SystemError() const override { return static_cast<int>(m_Code); }

 private:
  SocketError m_Code;
};

// Named statuses of the web-request layer.
enum class WebStatus : int {
  Success = 0,
  NameResolutionFailure = 1,
  ConnectFailure = 2,
  ReceiveFailure = 3,
  SendFailure = 4,
  RequestCanceled = 6,
  ProtocolError = 7,
  ConnectionClosed = 8,
  TrustFailure = 9,
  SecureChannelFailure = 10,
  ServerProtocolViolation = 11,
  Timeout = 14,
  ProxyNameResolutionFailure = 15,
  UnknownError = 16,
  MessageLengthLimitExceeded = 17,
};

const char* WebStatusName(WebStatus status);

// The HTTP answer a web failure carries.
struct WebResponseInfo {
  int statusCode = 0;
  std::string statusDescription;
};

class WebFailure : public Failure {
 public:
  WebFailure(const std::string& message, WebStatus status,
             std::optional<WebResponseInfo> response = std::nullopt, std::exception_ptr inner = nullptr)
      : Failure(message, std::move(inner)), m_Status(status), m_Response(std::move(response)) {}
  const char* KindName() const override { return "WebFailure"; }
  WebStatus status() const { return m_Status; }
  const std::optional<WebResponseInfo>& response() const { return m_Response; }

 private:
  WebStatus m_Status;
  std::optional<WebResponseInfo> m_Response;
};

class InvalidArgumentFailure : public Failure {
 public:
  InvalidArgumentFailure(const std::string& message, std::string paramName,
                         std::exception_ptr inner = nullptr)
      : Failure(message, std::move(inner)), m_ParamName(std::move(paramName)) {}
  const char* KindName() const override { return "InvalidArgumentFailure"; }
  const std::string& paramName() const { return m_ParamName; }

 private:
  std::string m_ParamName;
};

class NullReferenceFailure : public Failure {
 public:
  using Failure::Failure;
  const char* KindName() const override { return "NullReferenceFailure"; }
};

// An operation a component declares (to fit an interface) but does not carry out.
class NotImplementedFailure : public Failure {
 public:
  explicit NotImplementedFailure(const std::string& message = "The method or operation is not implemented.",
                                 std::exception_ptr inner = nullptr)
      : Failure(message, std::move(inner)) {}
  const char* KindName() const override { return "NotImplementedFailure"; }
};

// The kind name of any exception: KindName() of our failures, the demangled type name of others
// ("std::runtime_error").
std::string FailureKindName(const std::exception& error);

// The message of a caught or stored exception: what() of a std::exception, `whenNotStd` for any
// other thrown value, `whenNone` for no exception.
std::string ExceptionMessage(const std::exception_ptr& error, std::string_view whenNone = "unknown error",
                             std::string_view whenNotStd = "unknown error");

}  // namespace vg::engine
