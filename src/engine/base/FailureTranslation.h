#pragma once
// The one translation from what Linux and libcurl report to our failures and their numbers
// (see Failure.h for the numbering). Every layer that turns an errno or a libcurl code into a
// failure goes through here, so a refused connection reads the same wherever it happened.
//
//   if (::write(fd, data, size) < 0) std::rethrow_exception(FailureFromErrno(errno, "write " + path));
//
// The message of a failure is the caller's `what` followed by ": " and the system's own text
// ("write /data/a.bin: No space left on device").

#include <exception>
#include <string>
#include <string_view>

namespace vg::engine {

// What the failing call was doing; some errno values mean different things for each.
enum class SystemOperation {
  File,      // open, read, write, rename, ... of a file
  FileLock,  // taking a lock on a file: EACCES, EAGAIN and EBUSY mean "in use by another"
  Socket,    // connect, send, receive
  Resolve,   // turning a host name into addresses
};

// The failure for an errno value. Unknown values give an IoFailure without a number (file
// operations) or a SocketFailure of kind SocketError (socket operations).
std::exception_ptr FailureFromErrno(int errorNumber, std::string_view what,
                                    SystemOperation operation = SystemOperation::File);

// The same, with `message` taken as the whole message (it already names the system's text).
std::exception_ptr FailureFromErrnoMessage(int errorNumber, std::string message,
                                           SystemOperation operation = SystemOperation::File);

// The failure for a libcurl result: `osErrno` is what curl saw from the system (its
// CURLINFO_OS_ERRNO, or the errno of our own body writer for a write error), `message` curl's
// text. CURLE_OK gives no failure.
std::exception_ptr FailureFromCurl(int curlCode, int osErrno, std::string_view message);

// The failure of an HTTP answer with a status outside 2xx.
std::exception_ptr FailureFromHttpStatus(int statusCode, std::string_view reason);

// The standard reason phrase of a status ("Not Found"), empty for one without.
std::string_view HttpReasonPhrase(int statusCode);

}  // namespace vg::engine
