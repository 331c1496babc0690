/*
 * Turns an errno, a libcurl result or an HTTP status into an exception_ptr that the caller
 * rethrows or stores; nothing is thrown here on purpose. An errno is looked up in one ordered
 * table, and a value without a matching row falls back on what the operation was. libcurl results
 * are sorted by code first, and those caused by a system call go back through the same errno
 * lookup when an errno is known. HTTP statuses skip the table and become an HttpRequestFailure.
 * The functions keep no state between calls.
 */
#include "engine/base/FailureTranslation.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/base/Failure.h"

namespace vg::engine {

namespace {

// Selects the failure class that Make builds. No table row uses Timeout: ETIMEDOUT becomes a
// SocketFailure, and a TimeoutFailure comes only from libcurl's own timeout code.
enum class Kind { Socket, Io, AccessDenied, Timeout };

// One row: an errno value, the operations it applies to (none listed: every operation), and
// what it becomes. Rows are tried in order; the first that matches wins.
struct ErrnoRow {
  int errorNumber;
  // An empty optional matches every operation, so such a row must stand after the restricted rows
  // for the same errno or it would hide them.
  std::optional<SystemOperation> only;
  Kind kind;
  int number;  // the socket error code or the system error number
};

constexpr int kSharingViolation = 32;  // the file is in use by another (a lock held elsewhere)
constexpr int kDiskFull = 39;          // not enough disk space

// Order matters where an errno appears more than once. EACCES has a Socket row, a FileLock row and
// then an open one; ENOENT has its Resolve row before the open "file not found" row. Open rows
// also apply to sockets, so ENOSPC from a Socket operation still gives an IoFailure with 39.
// EPIPE, EINTR and EAGAIN have no open row, so for a plain File operation they reach the fallback
// and get number 0.
const ErrnoRow kErrnoTable[] = {
    // sockets
    {ECONNREFUSED, std::nullopt, Kind::Socket, static_cast<int>(SocketError::ConnectionRefused)},
    {ETIMEDOUT, std::nullopt, Kind::Socket, static_cast<int>(SocketError::TimedOut)},
    {EHOSTUNREACH, std::nullopt, Kind::Socket, static_cast<int>(SocketError::HostUnreachable)},
    {EHOSTDOWN, std::nullopt, Kind::Socket, static_cast<int>(SocketError::HostDown)},
    {ENETUNREACH, std::nullopt, Kind::Socket, static_cast<int>(SocketError::NetworkUnreachable)},
    {ENETDOWN, std::nullopt, Kind::Socket, static_cast<int>(SocketError::NetworkDown)},
    {ENETRESET, std::nullopt, Kind::Socket, static_cast<int>(SocketError::NetworkReset)},
    {ECONNABORTED, std::nullopt, Kind::Socket, static_cast<int>(SocketError::ConnectionAborted)},
    {ECONNRESET, std::nullopt, Kind::Socket, static_cast<int>(SocketError::ConnectionReset)},
    {EPIPE, SystemOperation::Socket, Kind::Socket, static_cast<int>(SocketError::ConnectionReset)},
    {ENOTCONN, std::nullopt, Kind::Socket, static_cast<int>(SocketError::NotConnected)},
    {EADDRINUSE, std::nullopt, Kind::Socket, static_cast<int>(SocketError::AddressAlreadyInUse)},
    {EADDRNOTAVAIL, std::nullopt, Kind::Socket, static_cast<int>(SocketError::AddressNotAvailable)},
    {EINTR, SystemOperation::Socket, Kind::Socket, static_cast<int>(SocketError::Interrupted)},
    {EAGAIN, SystemOperation::Socket, Kind::Socket, static_cast<int>(SocketError::WouldBlock)},
    {ENOBUFS, std::nullopt, Kind::Socket, static_cast<int>(SocketError::NoBufferSpaceAvailable)},
    {EACCES, SystemOperation::Socket, Kind::Socket, static_cast<int>(SocketError::AccessDenied)},
    // name resolution (the resolver's own failures arrive as EAI_* and are mapped by the caller)
    {ENOENT, SystemOperation::Resolve, Kind::Socket, static_cast<int>(SocketError::HostNotFound)},
    // a lock held by another
    {EACCES, SystemOperation::FileLock, Kind::Io, kSharingViolation},
    {EAGAIN, SystemOperation::FileLock, Kind::Io, kSharingViolation},
    {EBUSY, std::nullopt, Kind::Io, kSharingViolation},
    {ETXTBSY, std::nullopt, Kind::Io, kSharingViolation},
    // files
    {ENOSPC, std::nullopt, Kind::Io, kDiskFull},
    {EDQUOT, std::nullopt, Kind::Io, kDiskFull},
    {ENOENT, std::nullopt, Kind::Io, 2},         // file not found
    {ENOTDIR, std::nullopt, Kind::Io, 3},        // path not found
    {EMFILE, std::nullopt, Kind::Io, 4},         // too many open files
    {EEXIST, std::nullopt, Kind::Io, 80},        // file exists
    {ENAMETOOLONG, std::nullopt, Kind::Io, 206}, // name too long
    {EIO, std::nullopt, Kind::Io, 1117},         // device error
    {EACCES, std::nullopt, Kind::AccessDenied, 0},
    {EPERM, std::nullopt, Kind::AccessDenied, 0},
    {EROFS, std::nullopt, Kind::AccessDenied, 0},
    {EISDIR, std::nullopt, Kind::AccessDenied, 0},  // a folder where a file was meant
};

// Joins the two parts with ": " only when both are present, so a missing part leaves no stray
// separator: "write a.bin" with an empty detail stays "write a.bin".
std::string MessageOf(std::string_view what, std::string_view detail) {
  if (what.empty()) return std::string(detail);
  if (detail.empty()) return std::string(what);
  return std::string(what) + ": " + std::string(detail);
}

// The meaning of `number` depends on `kind`: a SocketError value for Socket, the system error
// number for Io, and ignored for AccessDenied and Timeout.
std::exception_ptr Make(Kind kind, int number, const std::string& message) {
  switch (kind) {
    case Kind::Socket:
      return std::make_exception_ptr(SocketFailure(message, static_cast<SocketError>(number)));
    case Kind::Io:
      return std::make_exception_ptr(IoFailure(message, number));
    case Kind::AccessDenied:
      return std::make_exception_ptr(AccessDeniedFailure(message));
    case Kind::Timeout:
      return std::make_exception_ptr(TimeoutFailure(message));
  }
  // Reached only by a value outside the enumerators, since each listed kind returns above.
  return std::make_exception_ptr(Failure(message));
}

std::exception_ptr Web(const std::string& message, WebStatus status) {
  return std::make_exception_ptr(WebFailure(message, status));
}

}  // namespace

// An errno of 0 means no system error is known, so no system text is added; strerror(0) would
// append a misleading success text to a failure.
std::exception_ptr FailureFromErrno(int errorNumber, std::string_view what, SystemOperation operation) {
  return FailureFromErrnoMessage(errorNumber, MessageOf(what, errorNumber != 0 ? std::strerror(errorNumber) : ""),
                                 operation);
}

// Finds the first row that fits both the errno and the operation. The message is used unchanged,
// which lets libcurl's text pass through without a second system text behind it.
std::exception_ptr FailureFromErrnoMessage(int errorNumber, std::string message, SystemOperation operation) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.errorNumber != errorNumber) continue;
    // EACCES with File, for example, passes over the Socket and FileLock rows here and ends at the
    // open row, giving an AccessDeniedFailure.
    if (row.only && *row.only != operation) continue;
    return Make(row.kind, row.number, message);
  }
  // No row matched, which includes errno 0. The operation still decides the failure class, so a
  // caller catching SocketFailure also gets the unknown socket and resolver errors.
  switch (operation) {
    case SystemOperation::Socket:
      return Make(Kind::Socket, static_cast<int>(SocketError::SocketError), message);
    case SystemOperation::Resolve:
      return Make(Kind::Socket, static_cast<int>(SocketError::HostNotFound), message);
    case SystemOperation::File:
    case SystemOperation::FileLock:
      break;
  }
  return Make(Kind::Io, 0, message);
}

// The errno is consulted only for connect, send, receive and file errors; the other codes are
// decided by the libcurl code alone.
std::exception_ptr FailureFromCurl(int curlCode, int osErrno, std::string_view message) {
  // Without a message from the transfer, libcurl's general description of the code is used.
  const std::string text(message.empty() ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : message);
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
      return nullptr;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Make(Kind::Socket, static_cast<int>(SocketError::HostNotFound), text);
    case CURLE_COULDNT_CONNECT:
      // "Could not connect" covers several causes, and the errno tells them apart: EHOSTUNREACH
      // gives HostUnreachable, for instance. Refused is assumed only when there is no errno.
      if (osErrno != 0) return FailureFromErrnoMessage(osErrno, text, SystemOperation::Socket);
      return Make(Kind::Socket, static_cast<int>(SocketError::ConnectionRefused), text);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      // The Socket operation matters here: EPIPE on a send then matches its restricted row and
      // becomes ConnectionReset, the same result as when no errno is known.
      if (osErrno != 0) return FailureFromErrnoMessage(osErrno, text, SystemOperation::Socket);
      return Make(Kind::Socket, static_cast<int>(SocketError::ConnectionReset), text);
    case CURLE_OPERATION_TIMEDOUT:
      return Make(Kind::Timeout, 0, text);
    // With osErrno 0 the text stands alone, no row matches, and the result is an IoFailure with
    // number 0.
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
      // File failures keep the system's text: it is what tells a full disk from a locked file.
      return FailureFromErrno(osErrno, text, SystemOperation::File);
    case CURLE_FILE_COULDNT_READ_FILE:
      // A missing errno is treated as ENOENT, so the failure carries number 2 and the "no such
      // file" text.
      return FailureFromErrno(osErrno != 0 ? osErrno : ENOENT, text, SystemOperation::File);
    case CURLE_ABORTED_BY_CALLBACK:
      return std::make_exception_ptr(OperationCanceledFailure(text));
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return std::make_exception_ptr(InvalidArgumentFailure(text, "url"));
    case CURLE_GOT_NOTHING:
      return Web(text, WebStatus::ConnectionClosed);
    case CURLE_PARTIAL_FILE:
      return Web(text, WebStatus::ReceiveFailure);
    case CURLE_SSL_CONNECT_ERROR:
      return Web(text, WebStatus::SecureChannelFailure);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      return Web(text, WebStatus::TrustFailure);
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY:
      return Web(text, WebStatus::ServerProtocolViolation);
    case CURLE_FILESIZE_EXCEEDED:
      return Web(text, WebStatus::MessageLengthLimitExceeded);
    case CURLE_HTTP_RETURNED_ERROR:
      return std::make_exception_ptr(HttpRequestFailure(text));
    // Codes not listed still produce a failure, so CURLE_OK is the one result that yields null.
    default:
      return Web(text, WebStatus::UnknownError);
  }
}

// The reason sent by the server wins; the built-in phrase fills in when it is empty, as with
// HTTP/2, which sends no reason phrase.
std::exception_ptr FailureFromHttpStatus(int statusCode, std::string_view reason) {
  if (reason.empty()) reason = HttpReasonPhrase(statusCode);
  return std::make_exception_ptr(HttpRequestFailure(HttpRequestFailure::StatusMessage(statusCode, reason)));
}

// The views point at string literals, so they stay valid after the return. Statuses not listed,
// 418 for example, give an empty view.
std::string_view HttpReasonPhrase(int statusCode) {
  switch (statusCode) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
  }
}

}  // namespace vg::engine
