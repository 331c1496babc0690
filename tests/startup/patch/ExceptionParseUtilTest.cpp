// Download error codes: the classification table, the status and description tables, inner
// causes, the translation of Linux and libcurl failures, and real failures of our own transfer
// layer turned into the codes the dialogs show.

#include "startup/patch/ExceptionParseUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"
#include "engine/net/WebRequest.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

using namespace engine;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Parsed = std::pair<int, std::string>;

// Wraps a failure as if it had been thrown and caught. The static type F is what gets stored, so
// each case must pass its concrete type. Any copyable value works, which lets the table include a
// plain int.
template <class F>
std::exception_ptr Ptr(F failure) {
  return std::make_exception_ptr(std::move(failure));
}

// The outermost failure's type picks the family of codes, and its message or stored number picks
// the code within it. The whole text is compared, because the dialogs show it as it is.
TEST(ExceptionParseUtilTest, EachKindHasItsCodeAndText) {
  struct Case {
    std::exception_ptr failure;
    // The code and the complete text, including the bracketed tag in front.
    Parsed expected;
  };
  // Some neighbouring rows differ in one input only. A cancelled task gives -1002 when its flag is
  // true and -1001, a timeout, when it is false. An I/O failure keeps its own number, but 0
  // becomes -2001. Code 32 reads Access Denied or File In Use depending on the message. A web
  // failure with a response takes that response's 502 and its phrase "Proxy Trouble", and without
  // one it takes the status number. Types with no rule of their own get -9999 and their type name.
  const Case cases[] = {
      {nullptr, {0, "Unknown error"}},
      {Ptr(HttpRequestFailure("Response status code does not indicate success: 404 (Not Found).")),
       {404, "[HTTP_404] Not Found: Response status code does not indicate success: 404 (Not Found)."}},
      {Ptr(HttpRequestFailure("connection closed early")),
       {500, "[HTTP_500] Internal Server Error: connection closed early"}},
      {Ptr(TimeoutFailure("read took too long")), {-1001, "[TIMEOUT] read took too long"}},
      {Ptr(TaskCanceledFailure("A task was canceled.", true)), {-1002, "[CANCELLED] Download was cancelled by user"}},
      {Ptr(TaskCanceledFailure("A task was canceled.", false)),
       {-1001, "[TIMEOUT] Request timed out: A task was canceled."}},
      {Ptr(OperationCanceledFailure("stopped")), {-1002, "[CANCELLED] Operation was cancelled: stopped"}},
      {Ptr(IoFailure("write a: No space left on device", 39)), {39, "[IO_ERROR_39] Disk Full: write a: No space left on device"}},
      {Ptr(IoFailure("no space here", 0)), {-2001, "[IO_ERROR_-2001] Disk Full: no space here"}},
      {Ptr(IoFailure("denied because locked", 32)), {32, "[IO_ERROR_32] Access Denied: denied because locked"}},
      {Ptr(IoFailure("file is in use", 32)), {32, "[IO_ERROR_32] File In Use: file is in use"}},
      {Ptr(IoFailure("a does not exist", 2)), {2, "[IO_ERROR_2] File Not Found: a does not exist"}},
      {Ptr(IoFailure("odd", 1117)), {1117, "[IO_ERROR_1117] IO Error: odd"}},
      {Ptr(AccessDeniedFailure("open b: Permission denied")), {-2002, "[ACCESS_DENIED] open b: Permission denied"}},
      {Ptr(SocketFailure("refused", SocketError::ConnectionRefused)), {10061, "[SOCKET_10061] Connection Refused: refused"}},
      {Ptr(SocketFailure("no route", SocketError::AddressNotAvailable)),
       {10049, "[SOCKET_10049] AddressNotAvailable: no route"}},
      {Ptr(WebFailure("name lookup", WebStatus::NameResolutionFailure)), {1, "[WEB_NameResolutionFailure] name lookup"}},
      {Ptr(WebFailure("bad gateway", WebStatus::ProtocolError, WebResponseInfo{502, "Proxy Trouble"})),
       {502, "[HTTP_502] Proxy Trouble: bad gateway"}},
      {Ptr(InvalidArgumentFailure("not absolute", "url")), {-3001, "[INVALID_ARG] url: not absolute"}},
      {Ptr(NullReferenceFailure("no stream")), {-3002, "[NULL_REF] no stream"}},
      {Ptr(Failure("plain", nullptr)), {-9999, "[Failure] plain"}},
      {Ptr(std::runtime_error("boom")), {-9999, "[std::runtime_error] boom"}},
      {Ptr(42), {-9999, "[unknown] a failure that carries no message"}},
  };
  for (const Case& c : cases) {
    // The expected text is printed on a mismatch, since it identifies the row.
    EXPECT_EQ(ExceptionParseUtil::ParseExceptionError(c.failure), c.expected) << c.expected.second;
  }
}

// The outer failure decides the code and the main text; the end of the chain of causes is only
// appended after "InnerException:".
TEST(ExceptionParseUtilTest, OnlyTheInnermostCauseIsNamed) {
  const auto innermost = Ptr(SocketFailure("reset by peer", SocketError::ConnectionReset));
  // The middle link must not show up in the result: neither IoFailure nor "read failed" is in the
  // expected text.
  const auto middle = Ptr(IoFailure("read failed", 0, innermost));
  // The 500 is read from the parentheses in the outer message. The connection reset below it does
  // not turn the code into a socket code.
  EXPECT_EQ(ExceptionParseUtil::ParseExceptionError(Ptr(HttpRequestFailure("while copying (500)", middle))),
            Parsed(500, "[HTTP_500] Internal Server Error: while copying (500) | InnerException: [SocketFailure] reset by peer"));
  EXPECT_EQ(ExceptionParseUtil::ParseExceptionError(Ptr(TimeoutFailure("slow", Ptr(std::logic_error("why"))))),
            Parsed(-1001, "[TIMEOUT] slow | InnerException: [std::logic_error] why"));
  // Standard nested exceptions count as inner causes too.
  std::exception_ptr nested;
  // throw_with_nested captures the exception being handled at that moment, so it has to be called
  // inside the inner catch block.
  try {
    try {
      throw std::runtime_error("disk");
    } catch (...) {
      // The thrown object derives from both OperationCanceledFailure and std::nested_exception. It
      // must still be classified as a cancellation, while "disk" is found through the nested part.
      std::throw_with_nested(OperationCanceledFailure("gave up"));
    }
  } catch (...) {
    nested = std::current_exception();
  }
  EXPECT_EQ(ExceptionParseUtil::ParseExceptionError(nested),
            Parsed(-1002, "[CANCELLED] Operation was cancelled: gave up | InnerException: [std::runtime_error] disk"));
}

// 500 is the answer whenever no usable number is found, so a caller cannot tell it from a real 500
// in the message.
TEST(ExceptionParseUtilTest, StatusCodesFromMessages) {
  struct Case {
    const char* message;
    int expected;
  };
  // A number counts in three places: at the start before a blank, after a colon and a blank, or in
  // front of or inside parentheses. In "code 999 (x) then 404 (Not Found)" the match is 999, which
  // is out of range, and the search does not go on to 404. In "12345 (x)" the start does not match
  // because 123 is followed by another digit, so the 345 before the parenthesis is taken.
  const Case cases[] = {
      {"", 500},
      {"Response status code does not indicate success: 404 (Not Found).", 404},
      {"no number here", 500},
      {"999 whatever", 500},                 // outside 100..599
      {"failed: 503 retry later", 503},      // after a colon, before a blank
      {"status (418)", 418},                 // in parentheses
      {"429 too many", 429},                 // at the start
      {"code 999 (x) then 404 (Not Found)", 500},  // the first match of each expression only
      {"12345 (x)", 345},                    // three digits before '(' inside a longer number
      {"error:404", 500},                    // no blank after it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExceptionParseUtil::TryParseHttpStatusCodeFromMessage(c.message), c.expected) << c.message;
  }
}

TEST(ExceptionParseUtilTest, DescriptionTables) {
  // The last two rows, 418 and 200, have no entry in the table and fall back to "HTTP Error" with
  // the number.
  const std::pair<int, const char*> statuses[] = {
      {400, "Bad Request"}, {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"},
      {405, "Method Not Allowed"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
      {413, "Payload Too Large"}, {416, "Range Not Satisfiable"}, {429, "Too Many Requests"},
      {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
      {503, "Service Unavailable"}, {504, "Gateway Timeout"}, {418, "HTTP Error 418"}, {200, "HTTP Error 200"},
  };
  for (const auto& [code, text] : statuses) {
    EXPECT_EQ(ExceptionParseUtil::GetHttpStatusDescription(code), text) << code;
    // The dialogs' text and the engine's failure read the same phrase from one table.
    const std::string_view engine = engine::HttpReasonPhrase(code);
    // The engine gives an empty phrase for a status it does not know, and such codes are skipped.
    // A phrase added to the engine for 418 or 200 would fail here until the dialogs' text matches
    // it.
    if (!engine.empty()) EXPECT_EQ(engine, text) << code;
  }

  // The last two rows are the fallbacks: a known value without a description gives its enumerator
  // name, and a number outside the enumeration gives its digits.
  const std::pair<SocketError, const char*> sockets[] = {
      {SocketError::NetworkDown, "Network Down"}, {SocketError::NetworkUnreachable, "Network Unreachable"},
      {SocketError::ConnectionAborted, "Connection Aborted"}, {SocketError::ConnectionReset, "Connection Reset"},
      {SocketError::TimedOut, "Connection Timed Out"}, {SocketError::ConnectionRefused, "Connection Refused"},
      {SocketError::HostUnreachable, "Host Unreachable"}, {SocketError::HostNotFound, "Host Not Found"},
      {SocketError::TryAgain, "TryAgain"}, {static_cast<SocketError>(12345), "12345"},
  };
  for (const auto& [kind, text] : sockets) EXPECT_EQ(ExceptionParseUtil::GetSocketErrorDescription(kind), text);

  // Only the message can decide here, since each failure is built with code 0. Case does not
  // matter, as "ACCESS" and "LOCKED" show. The order of the checks does: "denied and locked" fits
  // two rows, and access is tested before use.
  const std::pair<const char*, const char*> io[] = {
      {"Disk full", "Disk Full"},      {"No space left", "Disk Full"},
      {"ACCESS is not allowed", "Access Denied"}, {"denied and locked", "Access Denied"},
      {"path not found", "File Not Found"}, {"it does not exist", "File Not Found"},
      {"in use", "File In Use"},       {"LOCKED", "File In Use"},
      {"bad sector", "IO Error"},
  };
  for (const auto& [message, text] : io) EXPECT_EQ(ExceptionParseUtil::GetIOErrorDescription(IoFailure(message, 0)), text);
}

// The one translation from Linux errno values and libcurl codes.
TEST(FailureTranslationTest, ErrnoAndCurlCodesBecomeOurNumbers) {
  // Each row goes through two steps, from the system's code to a failure and from that to the
  // dialogs' code. A wrong number can therefore come from either side.
  struct Case {
    std::exception_ptr failure;
    int code;
    // Only the beginning is compared, so a row can stop after the part it is about, as the two
    // "[IO_ERROR_32] " rows do.
    std::string prefix;
  };
  // The operation matters as much as the errno: EACCES is a file in use (32) when locking and a
  // denied access (-2002) when opening. Values without a counterpart end in a general code, -1 for
  // the socket error EPROTO and -2001 for the file error EXDEV. For libcurl the second argument is
  // the errno behind the failure, so a refused connect with EHOSTUNREACH becomes 10065 and a write
  // error with ENOSPC becomes 39.
  const Case cases[] = {
      {FailureFromErrno(ECONNREFUSED, "connect", SystemOperation::Socket), 10061, "[SOCKET_10061] Connection Refused"},
      {FailureFromErrno(ETIMEDOUT, "connect", SystemOperation::Socket), 10060, "[SOCKET_10060] Connection Timed Out"},
      {FailureFromErrno(EHOSTUNREACH, "connect", SystemOperation::Socket), 10065, "[SOCKET_10065] Host Unreachable"},
      {FailureFromErrno(ECONNRESET, "recv", SystemOperation::Socket), 10054, "[SOCKET_10054] Connection Reset"},
      {FailureFromErrno(EPROTO, "recv", SystemOperation::Socket), -1, "[SOCKET_-1] SocketError"},
      {FailureFromErrno(0, "resolve a.invalid", SystemOperation::Resolve), 11001, "[SOCKET_11001] Host Not Found"},
      {FailureFromErrno(ENOSPC, "write f"), 39, "[IO_ERROR_39] Disk Full: write f: No space left on device"},
      {FailureFromErrno(EACCES, "lock f", SystemOperation::FileLock), 32, "[IO_ERROR_32] "},
      {FailureFromErrno(EBUSY, "open f"), 32, "[IO_ERROR_32] "},
      {FailureFromErrno(EACCES, "open f"), -2002, "[ACCESS_DENIED] open f: Permission denied"},
      {FailureFromErrno(ENOENT, "open f"), 2, "[IO_ERROR_2] "},
      {FailureFromErrno(EXDEV, "rename f"), -2001, "[IO_ERROR_-2001] IO Error"},
      {FailureFromCurl(CURLE_COULDNT_RESOLVE_HOST, 0, "Cannot resolve"), 11001, "[SOCKET_11001] Host Not Found"},
      {FailureFromCurl(CURLE_COULDNT_CONNECT, EHOSTUNREACH, "no route"), 10065, "[SOCKET_10065] Host Unreachable"},
      {FailureFromCurl(CURLE_OPERATION_TIMEDOUT, 0, "too slow"), -1001, "[TIMEOUT] too slow"},
      {FailureFromCurl(CURLE_WRITE_ERROR, ENOSPC, "write"), 39, "[IO_ERROR_39] Disk Full"},
      {FailureFromCurl(CURLE_GOT_NOTHING, 0, "empty"), 8, "[WEB_ConnectionClosed] empty"},
      {FailureFromCurl(CURLE_URL_MALFORMAT, 0, "bad"), -3001, "[INVALID_ARG] url: bad"},
      {FailureFromHttpStatus(503, ""), 503, "[HTTP_503] Service Unavailable: Response status code does not "
                                            "indicate success: 503 (Service Unavailable)."},
  };
  for (const Case& c : cases) {
    const auto [code, text] = ExceptionParseUtil::ParseExceptionError(c.failure);
    EXPECT_EQ(code, c.code) << text;
    EXPECT_THAT(text, StartsWith(c.prefix));
  }
  // Success must give a null pointer, not a failure object. The parser would turn that null into
  // code 0, "Unknown error".
  EXPECT_EQ(FailureFromCurl(CURLE_OK, 0, ""), nullptr);
}

// Real failures of the engine's web requests, each as the dialogs will show it.
class ExceptionParseUtilTransferTest : public test::EngineTest {
 protected:
  // Three routes, each leading to a different failure: a 404, a reply that does not come until it
  // is released, and a good body for the case where writing it fails. They are registered before
  // the server starts.
  void SetUp() override {
    EngineTest::SetUp();
    http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
    // Blocks the server's handler until Release, so the client's timeout or abort is certain to
    // come first.
    http.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      http.WaitUntilReleased();
      res.set_content("late", "text/plain");
    });
    http.server().Get("/body", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    http.Start();
  }
  // After a timeout or an abort the /stall handler is still waiting, although its client has gone.
  // It is let go here so that the server can finish when the fixture is destroyed.
  void TearDown() override {
    http.Release();
    EngineTest::TearDown();
  }

  // Sends the request, steps frames until it is done and returns what the dialogs would show. The
  // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value. Options such as the timeout or the target file are set by the caller beforehand.
  Parsed Run(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    EXPECT_TRUE(test::RunUntilDone(clock, request));
    EXPECT_NE(request->result(), WebRequestResult::Success);
    return ExceptionParseUtil::ParseExceptionError(request->failure());
  }

  test::LoopbackHttpServer http;
};

TEST_F(ExceptionParseUtilTransferTest, AClosedLocalPortIsRefused) {
  // Kept in a local variable so that the port stays reserved for refusing until the request has
  // ended.
  test::RefusingPort refusing;
  const auto [code, text] = Run(WebRequest::Get(refusing.Url("/patch.zip")));
  EXPECT_EQ(code, 10061);
  EXPECT_EQ(text, "[SOCKET_10061] Connection Refused: Cannot connect to destination host");
}

TEST_F(ExceptionParseUtilTransferTest, AnUnresolvableNameIsHostNotFound) {
  // The .invalid domain is reserved and never resolves, so the test does not depend on the network
  // it runs in.
  const auto [code, text] = Run(WebRequest::Get("http://no-such-host.invalid/patch.zip"));
  EXPECT_EQ(code, 11001);
  EXPECT_EQ(text, "[SOCKET_11001] Host Not Found: Cannot resolve destination host");
}

TEST_F(ExceptionParseUtilTransferTest, ALocal404IsNotFound) {
  const auto [code, text] = Run(WebRequest::Get(http.Url("/missing")));
  EXPECT_EQ(code, 404);
  // The text is built from the status alone; the body "nothing here" does not appear in it.
  EXPECT_EQ(text, "[HTTP_404] Not Found: Response status code does not indicate success: 404 (Not Found).");
}

TEST_F(ExceptionParseUtilTransferTest, AStalledReadTimesOut) {
  auto request = WebRequest::Get(http.Url("/stall"));
  // Set before Run, which sends the request. The result must be the timeout code -1001, not the
  // -1002 of a cancellation, even though the client is the one that gives up.
  request->SetTimeout(2);
  const auto [code, text] = Run(request);
  EXPECT_EQ(code, -1001);
  EXPECT_EQ(text, "[TIMEOUT] Request timeout");
}

TEST_F(ExceptionParseUtilTransferTest, AFullDeviceIsDiskFull) {
  // /dev/full answers every write with ENOSPC, as a full small file system would.
  auto request = WebRequest::Get(http.Url("/body"));
  // The server's reply is complete and correct, so the failure can only come from writing it to
  // the file.
  request->SetDownloadFile("/dev/full", /*append=*/true);
  const auto [code, text] = Run(request);
  EXPECT_EQ(code, 39);
  // The start and the system's message are checked separately, which leaves the wording between
  // them open.
  EXPECT_THAT(text, StartsWith("[IO_ERROR_39] Disk Full: "));
  EXPECT_THAT(text, HasSubstr("No space left on device"));
}

// Run is not used, because the abort has to fall between sending and completion. The failure is
// read right after Abort without another frame, so it must be set by then.
TEST_F(ExceptionParseUtilTransferTest, AnAbortIsACancelledOperation) {
  auto request = WebRequest::Get(http.Url("/stall"));
  request->Send();
  Step();
  request->Abort();
  EXPECT_EQ(ExceptionParseUtil::ParseExceptionError(request->failure()),
            Parsed(-1002, "[CANCELLED] Operation was cancelled: Request aborted"));
}

}  // namespace
}  // namespace vg::startup
