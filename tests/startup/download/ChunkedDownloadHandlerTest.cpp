// The resumable web-request receiver, its side file and the range headers it relies on.

#include "startup/download/ChunkedDownloadHandler.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/patch/support/ZipFixture.h"
#include "engine/base/Failure.h"
#include "engine/net/HttpRange.h"
#include "startup/support/ResumeAnswers.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;

class ChunkedDownloadHandlerTest : public test::EngineTest {
 protected:
  void Serve(test::ServeOptions options = {}) {
    // Random content makes a misplaced or repeated piece visible when the result is compared with
    // body, which a uniform fill would hide.
    body = std::make_shared<const std::string>(test::RandomBytes(100 * 1024, 9));
    http.ServeFile("/big.bin", body, std::move(options));
    http.Start();
  }
  std::string Destination() const { return data.Join("dl/big.bin"); }

  test::LoopbackHttpServer http;
  std::shared_ptr<const std::string> body;
};

TEST_F(ChunkedDownloadHandlerTest, InterruptedTransferResumesFromTheBytesPresentAndCompletes) {
  test::ServeOptions drop;
  drop.dropAtByte = 30000;
  Serve(drop);
  {
    // The inner scope ends this request and handler before a second handler attaches to the same
    // temporary file.
    auto request = engine::WebRequest::Get(http.Url("/big.bin"));
    auto handler = ChunkedDownloadHandler::Attach(request, Destination());
    request->Send();
    ASSERT_TRUE(test::RunUntilDone(clock, request));
    EXPECT_NE(request->result(), engine::WebRequestResult::Success);
    EXPECT_EQ(handler->downloadedLength(), 30000);
  }
  // Even a first download with nothing on disk names a range.
  EXPECT_EQ(http.Requests().back().Header("Range"), "bytes=0-");
  // The name comes from the destination path, not from the file's content, so a later attempt can
  // find the side file again. What it holds is the full path of the temporary file.
  const std::string crc = data.Join("dl/" + ChunkedDownloadHandler::CalculateCrc32(Destination()) + ".pti");
  EXPECT_EQ(data.Read("dl/" + fs::path(crc).filename().string()), Destination() + ".ptg");

  http.SetServeOptions({});
  auto request = engine::WebRequest::Get(http.Url("/big.bin"));
  auto handler = ChunkedDownloadHandler::Attach(request, Destination());
  // The length on disk is known as soon as Attach returns, before anything is sent.
  EXPECT_EQ(handler->downloadedLength(), 30000);
  request->Send();
  ASSERT_TRUE(test::RunUntilDone(clock, request));
  EXPECT_EQ(request->result(), engine::WebRequestResult::Success) << request->error();
  EXPECT_EQ(http.Requests().back().Header("Range"), "bytes=30000-");
  // The 206 answer announces only the remaining 72400 bytes; adding the 30000 present gives the
  // full 102400.
  EXPECT_EQ(handler->contentLength(), static_cast<std::int64_t>(body->size()));  // 206: R + N
  EXPECT_EQ(data.Read("dl/big.bin"), *body);
  EXPECT_EQ(handler->filePath(), Destination());
  EXPECT_FALSE(fs::exists(Destination() + ".ptg"));
  EXPECT_FALSE(fs::exists(crc));
}

TEST_F(ChunkedDownloadHandlerTest, PartialContentReportsTheWholeTotalBeforeTheFirstNewByte) {
  data.Write("dl/big.bin.ptg", std::string(1000, 'x'));
  // This request is never sent, so nothing has to listen at the address.
  auto request = engine::WebRequest::Get("http://127.0.0.1:1/none");
  auto handler = ChunkedDownloadHandler::Attach(request, Destination());
  handler->ReceiveResponse(206, {{"Content-Range", "bytes 1000-3999/4000"}});
  handler->ReceiveContentLengthHeader(3000);
  // 1000 bytes present plus 3000 announced make 4000, so progress already stands at 1000 / 4000 =
  // 0.25 with no new data.
  EXPECT_EQ(handler->contentLength(), 4000);
  EXPECT_FLOAT_EQ(handler->GetProgress(), 0.25f);
  // An empty piece is refused, even after a valid response.
  EXPECT_FALSE(handler->ReceiveData(nullptr, 0));
}

// What the answer's status and Content-Range make of a temporary file of 1000 bytes.
TEST_F(ChunkedDownloadHandlerTest, AnswerIsJudgedAgainstTheBytesPresentBeforeAnyIsWritten) {
  struct Case {
    const char* name;
    long status;
    std::vector<std::pair<std::string, std::string>> headers;
    bool accepted;
    const char* written;  // the temporary file after "abc" arrived
  };
  // Only a 206 starting at 1000 appends. A 206 starting at 0, or a plain 200, replaces the old
  // bytes. The other 206 answers are refused and empty the file, so the next attempt starts from
  // zero, while the 204 is refused and leaves the bytes alone. The lowercase entry shows that
  // header names match regardless of case.
  const Case cases[] = {
      {"206 continuing", 206, {{"Content-Range", "bytes 1000-1002/1003"}}, true, "x...abc"},
      {"206 from the start", 206, {{"content-range", "bytes 0-2/3"}}, true, "abc"},
      {"200 to a ranged request", 200, {}, true, "abc"},
      {"206 starting elsewhere", 206, {{"Content-Range", "bytes 500-502/503"}}, false, ""},
      {"206 without a range", 206, {}, false, ""},
      {"206 unsatisfied", 206, {{"Content-Range", "bytes */1000"}}, false, ""},
      {"204", 204, {}, false, "x..."},
  };
  for (const Case& c : cases) {
    data.Write("dl/big.bin.ptg", std::string(1000, 'x'));
    auto request = engine::WebRequest::Get("http://127.0.0.1:1/none");
    auto handler = ChunkedDownloadHandler::Attach(request, Destination());
    handler->ReceiveResponse(c.status, c.headers);
    handler->ReceiveContentLengthHeader(3);
    EXPECT_EQ(handler->ReceiveData("abc", 3), c.accepted) << c.name;
    // The handler is disposed first, so the comparison sees what it leaves behind on disk.
    handler->Dispose();
    std::string expected = c.written;
    // "x..." stands for the 1000 original bytes, so "x...abc" expands to 1003 bytes.
    if (expected.rfind("x...", 0) == 0) expected = std::string(1000, 'x') + expected.substr(4);
    EXPECT_EQ(data.Read("dl/big.bin.ptg"), expected) << c.name;
  }
}

// Over the network: the temporary file of 1000 bytes meets each answer; a refused one costs one
// more request. The destination always ends up as the served bytes.
TEST_F(ChunkedDownloadHandlerTest, AnswerThatDoesNotContinueStartsTheFileAgain) {
  Serve();
  // The server's request list grows across the cases, so each case looks only at the entries from
  // this index on.
  std::size_t seen = 0;
  for (const auto& c : test::ResumeAnswerCases()) {
    http.SetServeOptions(c.options);
    // An answer that continues the file needs a true prefix to end up equal to body. Elsewhere the
    // 'x' filler would betray old bytes that survived a restart.
    data.Write("dl/big.bin.ptg", c.partIsThePrefix ? body->substr(0, 1000) : std::string(1000, 'x'));
    std::shared_ptr<engine::WebRequest> request;
    // Only the last attempt has to succeed; earlier ones may be refused, and each attaches a new
    // handler to whatever the previous one left.
    for (std::size_t attempt = 0; attempt < c.requests; ++attempt) {
      request = engine::WebRequest::Get(http.Url("/big.bin"));
      auto handler = ChunkedDownloadHandler::Attach(request, Destination());
      request->Send();
      ASSERT_TRUE(test::RunUntilDone(clock, request)) << c.name;
    }
    EXPECT_EQ(request->result(), engine::WebRequestResult::Success) << c.name << ": " << request->error();
    EXPECT_EQ(data.Read("dl/big.bin"), *body) << c.name;
    const auto requests = http.Requests();
    // Fatal on a mismatch, because the lines below index into the list by these counts.
    ASSERT_EQ(requests.size() - seen, c.requests) << c.name;
    EXPECT_EQ(requests[seen].Header("Range"), "bytes=1000-") << c.name;
    // This handler always names a range, "bytes=0-" after a refused answer emptied the file.
    if (c.requests > 1) EXPECT_EQ(requests[seen + 1].Header("Range"), "bytes=0-") << c.name;
    seen = requests.size();
  }
}

TEST_F(ChunkedDownloadHandlerTest, SideFileNamingAnotherFileOfItsFolderDeletesItButNeverOneElsewhere) {
  const std::string crcName = ChunkedDownloadHandler::CalculateCrc32(Destination()) + ".pti";
  struct Case {
    const char* name;
    std::string declared;
    std::string victim;  // relative to the data folder
    bool deleted;
  };
  // A bare name is taken relative to the destination's folder. The "dl/../outside.ptg" entry
  // begins with that folder as text but resolves outside it, so comparing raw prefixes would
  // delete the wrong file.
  const Case cases[] = {
      {"stale file beside it", data.Join("dl/old.ptg"), "dl/old.ptg", true},
      {"bare name", "old.ptg", "dl/old.ptg", true},
      {"parent folder", data.Join("dl/../outside.ptg"), "outside.ptg", false},
      {"other folder", data.Join("elsewhere/x.ptg"), "elsewhere/x.ptg", false},
  };
  for (const Case& c : cases) {
    data.Write(c.victim, "v");
    data.Write("dl/" + crcName, c.declared);
    auto request = engine::WebRequest::Get("http://127.0.0.1:1/none");
    // Attach alone performs the clean-up; no request is sent here.
    auto handler = ChunkedDownloadHandler::Attach(request, Destination());
    EXPECT_EQ(fs::exists(data.Join(c.victim)), !c.deleted) << c.name;
    EXPECT_EQ(data.Read("dl/" + crcName), c.declared) << c.name;  // not rewritten
    handler->Dispose();
  }
}

// The temporary file vanishes while the body streams in (a cleaner, another process): the
// request fails with the handler's error and nothing replaces the existing destination.
TEST_F(ChunkedDownloadHandlerTest, TemporaryFileGoneAtCompletionFailsTheRequestAndKeepsTheDestination) {
  test::ServeOptions slow;
  // In pieces of 8192 bytes the 102400-byte body takes 13, which leaves time to remove the file
  // while the transfer is under way.
  slow.dripBytes = 8192;
  slow.dripMicros = 20000;
  Serve(slow);
  data.Write("dl/big.bin", "the installed copy");
  auto request = engine::WebRequest::Get(http.Url("/big.bin"));
  auto handler = ChunkedDownloadHandler::Attach(request, Destination());
  request->Send();
  // Waiting for the first bytes, then checking that some are still due, places the removal in the
  // middle of the transfer.
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return handler->downloadedLength() > 0; }));
  ASSERT_LT(handler->downloadedLength(), static_cast<std::int64_t>(body->size()));
  fs::remove(Destination() + ".ptg");
  ASSERT_TRUE(test::RunUntilDone(clock, request));
  EXPECT_EQ(request->result(), engine::WebRequestResult::DataProcessingError);
  EXPECT_EQ(request->error(), "File is not Exist: " + Destination() + ".ptg");
  EXPECT_EQ(data.Read("dl/big.bin"), "the installed copy");
  // filePath names the temporary file until completion succeeds; only then does it give the
  // destination.
  EXPECT_EQ(handler->filePath(), Destination() + ".ptg");
  EXPECT_TRUE(fs::exists(handler->sideFilePath())) << "kept for the next attempt";

  // Called directly it raises the same error.
  auto again = ChunkedDownloadHandler::Attach(engine::WebRequest::Get(http.Url("/big.bin")), Destination());
  fs::remove(Destination() + ".ptg");
  try {
    // The direct call throws IoFailure, whereas in a running request the same text arrives as a
    // DataProcessingError result.
    again->CompleteContent();
    ADD_FAILURE() << "no error";
  } catch (const engine::IoFailure& error) {
    EXPECT_STREQ(error.what(), ("File is not Exist: " + Destination() + ".ptg").c_str());
  }
}

TEST(ChunkedDownloadHandlerCrcTest, Crc32TextHasAtLeastTwoDigitsWithoutLeadingZeros) {
  // This pair is the well-known check value of CRC-32.
  EXPECT_EQ(ChunkedDownloadHandler::CalculateCrc32("123456789"), "cbf43926");
  EXPECT_EQ(ChunkedDownloadHandler::CalculateCrc32(""), "00");
}

TEST(HttpRangeTest, RangeAndContentRangeHeaders) {
  EXPECT_EQ(engine::ParseRangeHeader("bytes=100-")->first, 100u);
  EXPECT_FALSE(engine::ParseRangeHeader("bytes=100-")->last.has_value());
  EXPECT_EQ(*engine::ParseRangeHeader("bytes=1-5")->last, 5u);
  // Rejected in turn: reversed bounds, a suffix range, several ranges, another unit, a non-number,
  // and a number too large for 64 bits.
  for (const char* bad : {"bytes=5-1", "bytes=-5", "bytes=1-2,4-5", "items=1-", "bytes=x-", "bytes=99999999999999999999-"}) {
    EXPECT_FALSE(engine::ParseRangeHeader(bad).has_value()) << bad;
  }
  const auto range = engine::ParseContentRange("bytes 10-19/20");
  ASSERT_TRUE(range);
  EXPECT_EQ(*range->first, 10u);
  EXPECT_EQ(*range->complete, 20u);
  // A "*" on one side leaves just that value unset; the header as a whole still parses.
  EXPECT_FALSE(engine::ParseContentRange("bytes 0-9/*")->complete.has_value());
  EXPECT_FALSE(engine::ParseContentRange("bytes */30")->first.has_value());
  // Positions count from zero, so 19 is the last one in a total of 20 and "10-20/20" fails. With
  // "*" on both sides nothing is known, and that is rejected too.
  for (const char* bad : {"bytes 10-20/20", "bytes 9-1/20", "bytes */*", "bytes 1-2", "bytes=1-2/3", ""}) {
    EXPECT_FALSE(engine::ParseContentRange(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vg::startup
