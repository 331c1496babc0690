/*
 * Turns failures, their codes and stored exceptions into text. The two enum functions map values
 * to fixed names, while the two exception functions inspect the dynamic type or rethrow to reach
 * the message. Nothing here keeps state between calls.
 */
#include "engine/base/Failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vg::engine {

std::string HttpRequestFailure::StatusMessage(int statusCode, std::string_view reason) {
  std::string message = "Response status code does not indicate success: " + std::to_string(statusCode);
  // With an empty reason the brackets go too: 404 alone ends in "success: 404."
  if (!reason.empty()) message += " (" + std::string(reason) + ")";
  return message + ".";
}

std::string SocketErrorName(SocketError error) {
  // There is no default label, so an enumerator added later needs its own case here or it falls
  // through to the number below.
  switch (error) {
    case SocketError::SocketError: return "SocketError";
    case SocketError::Success: return "Success";
    case SocketError::Interrupted: return "Interrupted";
    case SocketError::AccessDenied: return "AccessDenied";
    case SocketError::WouldBlock: return "WouldBlock";
    case SocketError::MessageSize: return "MessageSize";
    case SocketError::AddressAlreadyInUse: return "AddressAlreadyInUse";
    case SocketError::AddressNotAvailable: return "AddressNotAvailable";
    case SocketError::NetworkDown: return "NetworkDown";
    case SocketError::NetworkUnreachable: return "NetworkUnreachable";
    case SocketError::NetworkReset: return "NetworkReset";
    case SocketError::ConnectionAborted: return "ConnectionAborted";
    case SocketError::ConnectionReset: return "ConnectionReset";
    case SocketError::NoBufferSpaceAvailable: return "NoBufferSpaceAvailable";
    case SocketError::NotConnected: return "NotConnected";
    case SocketError::Shutdown: return "Shutdown";
    case SocketError::TimedOut: return "TimedOut";
    case SocketError::ConnectionRefused: return "ConnectionRefused";
    case SocketError::HostDown: return "HostDown";
    case SocketError::HostUnreachable: return "HostUnreachable";
    case SocketError::HostNotFound: return "HostNotFound";
    case SocketError::TryAgain: return "TryAgain";
    case SocketError::NoRecovery: return "NoRecovery";
    case SocketError::NoData: return "NoData";
  }
  // Reached by values without an enumerator, such as a raw system number cast to SocketError:
  // 10036 yields "10036".
  return std::to_string(static_cast<int>(error));
}

const char* WebStatusName(WebStatus status) {
  switch (status) {
    case WebStatus::Success: return "Success";
    case WebStatus::NameResolutionFailure: return "NameResolutionFailure";
    case WebStatus::ConnectFailure: return "ConnectFailure";
    case WebStatus::ReceiveFailure: return "ReceiveFailure";
    case WebStatus::SendFailure: return "SendFailure";
    case WebStatus::RequestCanceled: return "RequestCanceled";
    case WebStatus::ProtocolError: return "ProtocolError";
    case WebStatus::ConnectionClosed: return "ConnectionClosed";
    case WebStatus::TrustFailure: return "TrustFailure";
    case WebStatus::SecureChannelFailure: return "SecureChannelFailure";
    case WebStatus::ServerProtocolViolation: return "ServerProtocolViolation";
    case WebStatus::Timeout: return "Timeout";
    case WebStatus::ProxyNameResolutionFailure: return "ProxyNameResolutionFailure";
    case WebStatus::UnknownError: return "UnknownError";
    case WebStatus::MessageLengthLimitExceeded: return "MessageLengthLimitExceeded";
  }
  // Unlike SocketErrorName, the number is lost: a status of 5, which has no enumerator, reads the
  // same as a real UnknownError.
  return "UnknownError";
}

std::string FailureKindName(const std::exception& error) {
  // Our own kinds name themselves through the virtual call, so a SocketFailure caught as
  // std::exception still reports "SocketFailure".
  if (const auto* failure = dynamic_cast<const Failure*>(&error)) return failure->KindName();
  const char* mangled = typeid(error).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter rather than
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  // If demangling fails, the raw mangled name is returned, so the caller still gets something to
  // show.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string ExceptionMessage(const std::exception_ptr& error, std::string_view whenNone,
                             std::string_view whenNotStd) {
  // This check must come first, because rethrowing a null exception_ptr is undefined behaviour.
  if (!error) return std::string(whenNone);
  try {
    // An exception_ptr gives no direct access to its object, so throwing it again and catching by
    // type is the way to read it.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The text is copied into the returned string, so it does not depend on the exception staying
    // alive.
    return e.what();
  } catch (...) {
    return std::string(whenNotStd);
  }
}

}  // namespace vg::engine
