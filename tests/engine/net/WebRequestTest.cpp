// Web requests against a loopback server: methods, headers and bodies, error kinds, time-outs on
// the fake clock, abort and teardown, downloads to files, and when completion becomes visible.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/TraceBehaviour.h"
#include "support/WebRequestTestUtil.h"

namespace vg::engine {
namespace {

using test::LoopbackHttpServer;
using test::RunUntilDone;

// Runs the web request class against an HTTP server on the loopback interface, while the test
// advances the engine clock by hand. The fixture registers the routes and starts the server; a
// test then configures a request, sends it, runs frames until it is done and compares result,
// error text, body and what the server recorded. Handlers run on the server's side and may block
// until the fixture releases them, so a stalled transfer ends through the client alone. Options,
// handlers and callbacks are set before Send. The file tests use the small helpers here to seed a
// file and read it back.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement. The request
// can open the path as soon as this returns.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The step of 7 shares no factor with 26, so the letters repeat after 26 bytes and not sooner: a,
// h, o, v, c and so on. Byte 10000 is 'i' and not 'a', so a half written twice or at the wrong
// offset differs from the expected text.
std::string MakePattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
  return bytes;
}

class WebRequestTest : public test::EngineTest {
 protected:
  // The base fixture comes first and the server starts last, after every route is registered. The
  // handlers capture this, so they use members of the running test.
  void SetUp() override {
    EngineTest::SetUp();
    // Shared by GET and POST, and the one handler that records what it received. Tests that look
    // at http.Requests() therefore have to go through /echo.
    auto reply = [this](const httplib::Request& req, httplib::Response& res) {
      http.Record(req);
      res.set_header("X-Reply", "yes");
      res.set_content(req.method == "POST" ? "echo:" + req.body : std::string("hello"), "text/plain");
    };
    // The server also answers HEAD from its GET routes, which is why no separate HEAD route is
    // registered. The reply then has the headers but no body.
    http.server().Get("/echo", reply);
    http.server().Post("/echo", reply);
    http.server().Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      // The captured digits become the status, so /status/404 answers 404. The body is there to
      // show that an error page does not end up in a download file.
      res.status = std::stoi(req.matches[1]);
      res.set_content("error page", "text/plain");
    });
    http.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      http.WaitUntilReleased();
      res.set_content("late", "text/plain");
    });
    // The first half of a body, then a stall ("/partial") or a closed connection ("/cut").
    for (const char* route : {"/partial", "/cut"}) {
      // Comparing with a std::string compares the characters; two const char pointers would be
      // compared by address.
      const bool stall = route == std::string("/partial");
      http.server().Get(route, [this, stall](const httplib::Request&, httplib::Response& res) {
        // The full 20000 bytes are announced as the length although 10000 are sent. The client can
        // therefore tell that the body is incomplete when the connection closes.
        res.set_content_provider(
            kPartialBody.size(), "application/octet-stream",
            [this, stall](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
              // The provider is called again with a growing offset. At 10000 it either waits for
              // the release or goes straight on; returning false makes the server give up the
              // response and close the connection.
              if (offset >= kPartialBody.size() / 2) {
                if (stall) http.WaitUntilReleased();
                return false;
              }
              // The limit stops the write exactly at the half: at offset 8000 with 12000 bytes
              // wanted, it sends 2000.
              sink.write(kPartialBody.data() + offset, std::min(length, kPartialBody.size() / 2 - offset));
              return true;
            });
      });
    }
    http.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/echo");
    });
    http.Start();
  }

  void TearDown() override {
    // Handlers may still be blocked in WaitUntilReleased. They are let go before anything is torn
    // down, or their threads would have no way to finish when the server goes.
    http.Release();
    EngineTest::TearDown();
  }

  // Declared before the server, so it is built earlier and destroyed later than the server whose
  // handlers read it.
  const std::string kPartialBody = MakePattern(20000);
  LoopbackHttpServer http;
  test::Trace trace;  // outlives the runtime, whose shutdown still reaches the behaviours
};

TEST_F(WebRequestTest, MethodsCarryHeadersAndBodiesBothWays) {
  struct Case {
    const char* method;
    std::string body;
    std::string expectedText;
  };
  // The control bytes check that a body passes through unaltered. The space after \x02 also ends
  // the escape; without it the 'b' of "bytes" would be read as another hex digit. The POST uploads
  // 16 bytes and gets 21 back, five more for "echo:".
  const Case cases[] = {
      {"GET", "", "hello"},
      {"HEAD", "", ""},
      {"POST", "payload \x01\x02 bytes", "echo:payload \x01\x02 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const std::string url = http.Url("/echo");
    std::shared_ptr<WebRequest> request =
        c.method == std::string("GET")    ? WebRequest::Get(url)
        : c.method == std::string("HEAD") ? WebRequest::Head(url)
                                          : WebRequest::Post(url, c.body, "text/plain");
    request->SetRequestHeader("X-Custom", "value 1");
    int completions = 0;
    // The callback runs when the request already reports itself done, so it may read the results.
    // It captures the counter and not the shared pointer, which would make the request keep itself
    // alive.
    request->OnCompleted([&](WebRequest& done) {
      ++completions;
      EXPECT_TRUE(done.IsDone());
    });
    request->Send();
    ASSERT_TRUE(RunUntilDone(clock, request));
    // Extra frames after completion give a second, wrong callback the chance to show up in the
    // count.
    Frames(2);

    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->downloadedText(), c.expectedText);
    // Header names are looked up without regard to case, as HTTP demands: the server sent
    // "X-Reply". An absent header gives an empty string and no error.
    EXPECT_EQ(request->GetResponseHeader("x-REPLY"), "yes");
    EXPECT_EQ(request->GetResponseHeader("X-Absent"), "");
    EXPECT_EQ(request->downloadedBytes(), c.expectedText.size());
    EXPECT_EQ(request->uploadedBytes(), c.body.size());
    // Progress has to end at 1 even where no byte was moved, as for the upload of a GET or the
    // download of a HEAD.
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_FLOAT_EQ(request->uploadProgress(), 1.0f);
    EXPECT_EQ(completions, 1);

    const auto seen = http.Requests();
    // An assertion and not an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().method, c.method);
    EXPECT_EQ(seen.back().Header("X-Custom"), "value 1");
    EXPECT_EQ(seen.back().body, c.body);
    // With an Expect header a client announces that it waits for the server's go-ahead before it
    // sends the body. None of the three methods may add it.
    EXPECT_FALSE(seen.back().HasHeader("Expect"));
    if (std::string(c.method) == "POST") {
      EXPECT_EQ(seen.back().Header("Content-Type"), "text/plain");
    }
  }
}

// An error status is still a complete exchange: the response code stays readable, and the error
// text is the status line with its reason phrase. Compare the refused port below, where no
// response exists and the code is 0.
TEST_F(WebRequestTest, ErrorStatusIsProtocolErrorWithStatusLine) {
  struct Case {
    int status;
    const char* error;
  };
  for (const Case c : {Case{404, "HTTP/1.1 404 Not Found"}, Case{500, "HTTP/1.1 500 Internal Server Error"}}) {
    auto request = WebRequest::Get(http.Url("/status/" + std::to_string(c.status)));
    request->Send();
    ASSERT_TRUE(RunUntilDone(clock, request));
    EXPECT_EQ(request->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request->responseCode(), c.status);
    EXPECT_EQ(request->error(), c.error);
  }
}

TEST_F(WebRequestTest, RefusedPortIsConnectionError) {
  test::RefusingPort refusing;
  auto request = WebRequest::Get(refusing.Url("/"));
  request->Send();
  ASSERT_TRUE(RunUntilDone(clock, request));
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Cannot connect to destination host");
  EXPECT_EQ(request->responseCode(), 0);
}

// The server holds its reply back, so the time-out alone can end the request. After 1.0 + 0.9 =
// 1.9 s it must still run; the next 0.2 s bring it to 2.1 s, past the limit of 2.0. These are
// steps of the engine clock, so the test need not wait for real seconds.
TEST_F(WebRequestTest, StalledResponseTimesOutOnTheEngineClock) {
  auto request = WebRequest::Get(http.Url("/stall"));
  request->SetTimeout(2.0);
  int completions = 0;
  request->OnCompleted([&](WebRequest&) { ++completions; });
  request->Send();
  Step(1.0);
  Step(0.9);
  EXPECT_FALSE(request->IsDone()) << "1.9 s of engine time have passed";
  Step(0.2);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request timeout");
  // The callback has run within the same step that ended the request, unlike after Abort, where it
  // waits for a later frame.
  EXPECT_EQ(completions, 1);
  Frames(3);
  EXPECT_EQ(completions, 1);
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndCallsBackInTheNextFrame) {
  auto request = WebRequest::Get(http.Url("/stall"));
  int completions = 0;
  request->OnCompleted([&](WebRequest&) { ++completions; });
  request->Send();
  // Two frames get the transfer under way, so that Abort meets a running request and not one that
  // was just sent.
  Frames(2);
  request->Abort();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
  // Abort sets the result at once but leaves the callback to the frame loop. Code that calls Abort
  // is thus not re-entered by its own completion handler.
  EXPECT_EQ(completions, 0) << "never from inside Abort";
  Frames(2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(runtime().Extension<WebRequestDriver>().RunningCount(), 0u);
}

TEST_F(WebRequestTest, DroppedOrOutlivingRequestsAreAbortedWithoutCallback) {
  int completions = 0;
  {
    auto dropped = WebRequest::Get(http.Url("/stall"));
    dropped->OnCompleted([&](WebRequest&) { ++completions; });
    dropped->Send();
    Frames(2);
  }
  // Read without a frame in between: giving up the last shared pointer has to take the request out
  // of the driver immediately. This also shows that the driver itself does not keep a request
  // alive.
  EXPECT_EQ(runtime().Extension<WebRequestDriver>().RunningCount(), 0u);
  Frames(2);

  auto outliving = WebRequest::Get(http.Url("/stall"));
  outliving->OnCompleted([&](WebRequest&) { ++completions; });
  outliving->Send();
  Frames(2);
  // Now the order is reversed, and the request outlives the runtime that drove it. Shutting down
  // must leave it finished as aborted, with results that can still be read.
  ShutDownRuntime();
  EXPECT_EQ(outliving->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(outliving->error(), "Request aborted");
  EXPECT_EQ(completions, 0);
}

TEST_F(WebRequestTest, DownloadsToFilesAppendOrReplaceAndFailuresKeepTheOldContent) {
  struct Case {
    const char* label;
    std::string path;  // relative to the test's data folder unless absolute
    const char* route;
    bool append;
    WebRequestResult result;
    std::string expected;  // file content afterwards
  };
  // Each existing file starts as "old-", so "old-hello" proves an append and "hello" a
  // replacement. An error status leaves "old-" in both modes. The last two rows fail at different
  // points: the missing folder when the file is opened, the full device when bytes are written to
  // it.
  const Case cases[] = {
      {"append", "file.bin", "/echo", true, WebRequestResult::Success, "old-hello"},
      {"replace", "file.bin", "/echo", false, WebRequestResult::Success, "hello"},
      {"append, error status", "file.bin", "/status/404", true, WebRequestResult::ProtocolError, "old-"},
      {"replace, error status", "file.bin", "/status/500", false, WebRequestResult::ProtocolError, "old-"},
      {"missing folder", "missing/file.bin", "/echo", true, WebRequestResult::DataProcessingError, ""},
      {"device full", "/dev/full", "/echo", true, WebRequestResult::DataProcessingError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool absolute = c.path.front() == '/';
    const std::string path = absolute ? c.path : data.Join(c.path);
    // Only a plain file name is seeded. For "missing/file.bin" the folder must stay absent, since
    // its absence is what the case tests.
    if (!absolute && c.path.find('/') == std::string::npos) WriteFile(path, "old-");
    auto request = WebRequest::Get(http.Url(c.route));
    request->SetDownloadFile(path, c.append);
    request->Send();
    ASSERT_TRUE(RunUntilDone(clock, request));
    EXPECT_EQ(request->result(), c.result) << request->error();
    // With a download file set, the body is not kept in memory as well, whatever the outcome.
    EXPECT_EQ(request->downloadedText(), "");
    // /dev/full must not be read back: reading it yields zero bytes without end. For the missing
    // folder ReadFile returns an empty string, which matches the expected value.
    if (!absolute) {
      EXPECT_EQ(ReadFile(path), c.expected);
    }
    if (c.result == WebRequestResult::DataProcessingError) {
      EXPECT_NE(request->error().find("download file"), std::string::npos) << request->error();
    }
  }
  EXPECT_FALSE(std::ifstream(data.Join("file.bin.tmp")).good()) << "no temporary file is left";
}

TEST_F(WebRequestTest, InterruptedAppendKeepsTheReceivedPrefixOnlyWhenAsked) {
  enum class End { Abort, TimeOut, Drop, ByItself };
  struct Case {
    const char* label;
    const char* route;
    bool keepPartial;
    End end;
    WebRequestResult result;
    bool keepsPrefix;
  };
  // The prefix is kept when asked for and when the bytes belong to the wanted body. A 503 is
  // different: its body is an error page, so nothing is appended although keepPartial is set. The
  // result in the "dropped request" row is not compared, because no request is left to ask.
  const Case cases[] = {
      {"abort", "/partial", true, End::Abort, WebRequestResult::ConnectionError, true},
      {"time-out", "/partial", true, End::TimeOut, WebRequestResult::ConnectionError, true},
      {"dropped request", "/partial", true, End::Drop, WebRequestResult::InProgress, true},
      {"connection closed", "/cut", true, End::ByItself, WebRequestResult::ConnectionError, true},
      {"error status", "/status/503", true, End::ByItself, WebRequestResult::ProtocolError, false},
      {"abort, not asked", "/partial", false, End::Abort, WebRequestResult::ConnectionError, false},
      {"connection closed, not asked", "/cut", false, End::ByItself, WebRequestResult::ConnectionError, false},
  };
  const std::string prefix = kPartialBody.substr(0, kPartialBody.size() / 2);
  const std::string path = data.Join("resume.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(path, "old-");
    auto request = WebRequest::Get(http.Url(c.route));
    request->SetDownloadFile(path, true, c.keepPartial);
    request->SetTimeout(c.end == End::TimeOut ? 2.0 : 0.0);
    request->Send();
    if (c.end == End::ByItself) {
      ASSERT_TRUE(RunUntilDone(clock, request));
    } else {
      // The clock stands still until the whole prefix has arrived, so the time-out cannot come first.
      ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return request->downloadedBytes() == prefix.size(); },
                                       test::kDefaultMaxFrames, 0.0));
      // The whole prefix has arrived but the server holds the connection open, so the chosen
      // ending below is what stops the transfer.
      ASSERT_FALSE(request->IsDone());
      if (c.end == End::Abort) request->Abort();
      if (c.end == End::TimeOut) Step(2.1);
      // This is the last reference, so the request ends here. The file is read below without
      // another frame, which means the prefix has to be in it by the time reset returns.
      if (c.end == End::Drop) request.reset();
    }
    if (request) {
      ASSERT_TRUE(request->IsDone());
      EXPECT_EQ(request->result(), c.result) << request->error();
    }
    // Either 4 + 10000 bytes or the 4 old ones; a partly written prefix would fail both ways.
    EXPECT_EQ(ReadFile(path), c.keepsPrefix ? "old-" + prefix : "old-");
  }
}

TEST_F(WebRequestTest, BodyAboveTheCapIsDataProcessingError) {
  auto request = WebRequest::Get(http.Url("/echo"));
  // The reply "hello" has 5 bytes, one more than allowed. The bytes below the cap are not handed
  // out either: the text stays empty.
  request->SetMaxBodyBytes(4);
  request->Send();
  ASSERT_TRUE(RunUntilDone(clock, request));
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  EXPECT_EQ(request->downloadedText(), "");
}

// A body handler that writes to a file on a full disk ("/dev/full": every write fails with
// ENOSPC), or fails in another way, at each step where the driver calls it.
class FailingHandler final : public DownloadHandlerScript {
 public:
  enum class Fault { FullDisk, NotOurs, AtHeaders };
  // The device is opened whatever the fault. If that fails, the descriptor is -1 and the
  // destructor leaves it alone.
  explicit FailingHandler(Fault fault) : m_Fault(fault), m_Fd(::open("/dev/full", O_WRONLY | O_CLOEXEC)) {}
  ~FailingHandler() override {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  void ReceiveResponse(long, const std::vector<std::pair<std::string, std::string>>&) override {
    // Thrown before any body data arrives, so calls stays 0 in this case.
    if (m_Fault == Fault::AtHeaders) throw std::runtime_error("headers refused");
  }
  bool ReceiveData(const char* data, std::size_t count) override {
    // Counted before anything can throw, so a call that fails is included. The test relies on this
    // to see whether the driver called again after a failure.
    ++calls;
    if (m_Fault == Fault::NotOurs) throw std::runtime_error("handler broke");
    // errno is read directly after the failed write, before another call can change it. The helper
    // returns an exception pointer, so it has to be rethrown here.
    if (::write(m_Fd, data, count) < 0) std::rethrow_exception(FailureFromErrno(errno, "write /dev/full"));
    return true;
  }
  int calls = 0;

 private:
  Fault m_Fault;
  int m_Fd;
};

TEST_F(WebRequestTest, HandlerThatThrowsEndsTheTransferWithItsFailure) {
  struct Case {
    const char* name;
    FailingHandler::Fault fault;
    const char* message;  // part of failure().what()
    bool ioFailure;       // the failure is an IoFailure (else one wrapping the thrown value)
    int systemError;
  };
  const Case cases[] = {
      {"full disk", FailingHandler::Fault::FullDisk, "write /dev/full: No space left on device", true, 39},
      {"not one of our failures", FailingHandler::Fault::NotOurs, "handler broke", false, 0},
      {"at the headers", FailingHandler::Fault::AtHeaders, "headers refused", false, 0},
  };
  for (const Case& c : cases) {
    auto handler = std::make_shared<FailingHandler>(c.fault);
    // This route stalls after half of the body, so the transfer would not finish by itself. It
    // ends because the driver stops at the exception.
    auto request = WebRequest::Get(http.Url("/partial"));
    request->SetDownloadHandler(handler);
    request->Send();
    ASSERT_TRUE(RunUntilDone(clock, request)) << c.name;
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError) << c.name;
    EXPECT_NE(request->error().find(c.message), std::string::npos) << c.name << ": " << request->error();
    EXPECT_LE(handler->calls, 1) << c.name << ": the transfer went on after the failure";
    ASSERT_TRUE(request->failure()) << c.name;
    // Both kinds of failure surface as IoFailure. One raised as such keeps its system error and
    // has no inner exception; a foreign exception is wrapped, with system error 0 and the original
    // as inner.
    try {
      std::rethrow_exception(request->failure());
    } catch (const IoFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << c.name << ": " << failure.what();
      EXPECT_EQ(failure.SystemError() != 0, c.ioFailure) << c.name;
      // Only the low 16 bits are compared, so the code may carry further bits above them.
      if (c.systemError != 0) EXPECT_EQ(failure.SystemError() & 0xFFFF, c.systemError) << c.name;
      EXPECT_EQ(failure.inner() != nullptr, !c.ioFailure) << c.name;
    } catch (...) {
      ADD_FAILURE() << c.name << ": not an IoFailure";
    }
  }
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyWhenAsked) {
  for (const bool follow : {false, true}) {
    auto request = WebRequest::Get(http.Url("/moved"));
    request->SetFollowRedirects(follow);
    request->Send();
    ASSERT_TRUE(RunUntilDone(clock, request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    // A redirect that is not followed is a success with code 302 and an empty body, not a protocol
    // error. When followed, code and text are those of /echo.
    EXPECT_EQ(request->responseCode(), follow ? 200 : 302);
    EXPECT_EQ(request->downloadedText(), follow ? "hello" : "");
  }
}

TEST_F(WebRequestTest, OutcomeKnownInTheFrameOfSendShowsOnlyInALaterFrame) {
  // A download file that cannot be opened fails inside Send already; it must still not show
  // before a later frame.
  std::shared_ptr<WebRequest> request;
  std::int64_t sentFrame = -1;
  std::vector<std::int64_t> doneSeenInFrame;
  trace.onHook = [&](test::TraceBehaviour&, std::string_view hook) {
    // Update runs in every frame; the check for an empty request makes sure it is sent once.
    if (hook == "Update" && !request) {
      request = WebRequest::Get(http.Url("/echo"));
      request->SetDownloadFile(data.Join("missing/file.bin"));
      request->Send();
      sentFrame = Time::frameCount();
    }
    // LateUpdate comes after Update in the same frame, so a result that showed too early would be
    // recorded with the frame number of Send.
    if (hook == "LateUpdate" && request && request->IsDone()) doneSeenInFrame.push_back(Time::frameCount());
  };
  Scenode::Create("host")->AddComponent<test::TraceBehaviour>(&trace);
  Step();
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->IsDone()) << "not even after the frame of Send has ended";
  Frames(2);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  ASSERT_FALSE(doneSeenInFrame.empty());
  EXPECT_GT(doneSeenInFrame.front(), sentFrame);
  // The hook refers to local variables of this test. The behaviour lives until the runtime shuts
  // down in TearDown, when those variables are gone, so the hook must be removed here.
  trace.onHook = nullptr;
}

// The URL is taken by value, because a coroutine may run on after the caller's string is gone. The
// local shared pointer keeps the request alive while the routine is suspended. The host is a plain
// pointer and has to outlive the routine.
Routine FetchAndRecord(test::TraceBehaviour* host, std::string url) {
  auto request = WebRequest::Get(std::move(url));
  request->Send();
  host->Record("sent");
  co_await request;
  host->Record("done " + request->downloadedText());
}

TEST_F(WebRequestTest, RoutineAwaitsTheRequest) {
  Ref<test::TraceBehaviour> host = Scenode::Create("host")->AddComponent<test::TraceBehaviour>(&trace);
  Step();
  // Discards the lines recorded while the behaviour started up.
  trace.Take();
  host->StartRoutine(FetchAndRecord(host.Get(), http.Url("/echo")));
  std::vector<std::string> routineLines;
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] {
    // Taking the lines empties the trace each frame, so a line is seen once. Other hooks write to
    // the same trace, hence the filter on the two prefixes.
    for (auto& line : trace.Take()) {
      if (line.rfind("sent", 0) == 0 || line.rfind("done", 0) == 0) routineLines.push_back(line);
    }
    return routineLines.size() == 2;
  }));
  EXPECT_EQ(routineLines, (std::vector<std::string>{"sent", "done hello"}));
}

TEST_F(WebRequestTest, DriverAddsOnePhasePerRuntime) {
  // The temporary pointer ends with the statement, so the request is dropped right after Send. The
  // driver's phase must stay, and the second request must not add another.
  WebRequest::Get(http.Url("/echo"))->Send();
  WebRequest::Get(http.Url("/echo"))->Send();
  int phases = 0;
  for (const std::string& name : runtime().Loop().PhaseNames()) phases += name == "WebRequests";
  EXPECT_EQ(phases, 1);
  // The phase is the last one in the loop, behind those that run the behaviours' hooks.
  EXPECT_EQ(runtime().Loop().PhaseNames().back(), "WebRequests");
}

}  // namespace
}  // namespace vg::engine
