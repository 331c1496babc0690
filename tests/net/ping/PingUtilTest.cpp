/*
 * Runs the coroutine that ranks server URLs by the duration of their HEAD requests, against a test
 * HTTP server that holds each reply until its path is opened. Replies arrive over real sockets,
 * but latency is measured on the stepped clock: FramesUntil runs frames of zero length, and Step
 * adds the time. Tests therefore wait for the requests to arrive, step the clock, and release
 * replies one by one. Outcomes are read from the IPingServer object, the messenger events and the
 * log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "core/messaging/MessengerType.h"
#include "engine/net/WebRequestDriver.h"
#include "net/ping/PingUtil.h"
#include "net/support/TestHttpServer.h"
#include "support/EngineTest.h"

namespace vg::net {
namespace {

using core::MessengerType;
using core::ThinkingAnalyInfo;

// Receives the ranking and counts how often it is set, which shows the number of passes made. The
// coroutine works on this very object, so it has to live until the ranking is done.
class RecordingPingServer final : public IPingServer {
 public:
  const std::vector<PingResult>& Results() const override { return m_Results; }
  void SetResults(std::vector<PingResult> results) override {
    m_Results = std::move(results);
    ++resultsSet;
  }
  bool IsDone() const override { return m_Done; }
  void SetIsDone(bool done) override { m_Done = done; }

  // Flattens the results into pairs, so one comparison covers order, URLs and latencies together.
  std::vector<std::pair<std::string, float>> Ranking() const {
    std::vector<std::pair<std::string, float>> out;
    for (const PingResult& r : m_Results) out.emplace_back(r.Url(), r.Latency());
    return out;
  }

 private:
  std::vector<PingResult> m_Results;
  bool m_Done = false;

 public:
  int resultsSet = 0;
};

class PingUtilTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    core::Messenger::AddListener<ThinkingAnalyInfo>(MessengerType::ON_PING_URL_TIME_OUT,
                                                    [this](const ThinkingAnalyInfo& info) { timeouts.push_back(info); });
    core::Messenger::AddListener<ThinkingAnalyInfo>(MessengerType::ON_PING_URL_FAILURE,
                                                    [this](const ThinkingAnalyInfo& info) { failures.push_back(info); });
  }

  // The coroutine already runs up to its first wait inside this call, so a ranking with nothing to
  // measure can be done before a frame has passed.
  void Start(RecordingPingServer& target, std::vector<std::string> urls, int timeout = 3) {
    runtime().Routines().Start(nullptr, PingUtil::SelectValidRequestUrls(target, std::move(urls), timeout));
  }

  // Runs frames without moving the clock until `done` holds; the replies are real socket events.
  template <class Predicate>
  void FramesUntil(Predicate done) {
    // The limit uses real time because the engine clock stands still in this loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      // A fatal assertion returns from this function alone; the calling test carries on with its
      // next statement.
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no reply";
      runtime().Extension<engine::WebRequestDriver>().WaitForActivity(20);
      Step(0.0);
    }
  }

  // Releases one held reply and returns once the coroutine has logged it, so a later Step cannot
  // add to that URL's latency. The space at the end of the searched text stops a path from
  // matching a longer one that begins the same way.
  void Answer(const std::string& path) {
    http.Open(path);
    const std::string line = "服务器 " + http.Url(path) + " ";
    FramesUntil([&] { return logs->Contains(line); });
  }

  test::TestHttpServer http;
  std::vector<ThinkingAnalyInfo> timeouts;
  std::vector<ThinkingAnalyInfo> failures;
};

TEST_F(PingUtilTest, RanksTheUrlsByTheTimeTheirHeadRequestTakes) {
  RecordingPingServer ranking;
  Start(ranking, {http.Url("/a"), http.Url("/b"), http.Url("/c")});
  // The driver starts the transfers as it pumps, frame by frame.
  FramesUntil([&] { return http.Requests().size() >= 3u; });
  for (const std::string& request : http.Requests()) EXPECT_TRUE(request.starts_with("HEAD /"));
  // The steps add up: /b is answered at 20 ms, /c at 20 + 30 = 50 ms and /a at 50 + 30 = 80 ms.
  // The answers come in a different order from the list, so the result shows real sorting.
  Step(0.020);
  Answer("/b");
  Step(0.030);
  Answer("/c");
  Step(0.030);
  Answer("/a");
  FramesUntil([&] { return ranking.IsDone(); });
  EXPECT_EQ(ranking.Ranking(), (std::vector<std::pair<std::string, float>>{
                                   {http.Url("/b"), 20.0f}, {http.Url("/c"), 50.0f}, {http.Url("/a"), 80.0f}}));
}

TEST_F(PingUtilTest, AStalledUrlTimesOutOnTheFirstFrameAtTheTimeout) {
  RecordingPingServer ranking;
  Start(ranking, {http.Url("/stall"), http.Url("/ok")}, 3);
  // The driver starts the transfers as it pumps, frame by frame.
  FramesUntil([&] { return http.Requests().size() >= 2u; });
  Answer("/ok");
  // At 2.9 s the request is still allowed to run; the next 0.1 s reaches the limit of 3 s exactly.
  // The URL that timed out is reported but left out of the results.
  Step(2.9);
  EXPECT_TRUE(timeouts.empty());
  EXPECT_FALSE(ranking.IsDone());
  Step(0.1);
  ASSERT_EQ(timeouts.size(), 1u);
  EXPECT_EQ(timeouts[0].eventName, "ping_time_out");
  EXPECT_EQ(timeouts[0].url, http.Url("/stall"));
  EXPECT_FALSE(timeouts[0].isSuccess);
  EXPECT_TRUE(logs->Contains(http.Url("/stall") + " 请求超时"));
  EXPECT_TRUE(ranking.IsDone());
  ASSERT_EQ(ranking.Results().size(), 1u);
  EXPECT_EQ(ranking.Results()[0].Url(), http.Url("/ok"));
}

TEST_F(PingUtilTest, WhenNothingAnswersTheFirstUrlIsRankedAlone) {
  http.SetStatus("/missing", 404);
  http.Open("/missing");
  RecordingPingServer ranking;
  // One URL fails with 404 and the other runs into its one-second timeout. With no success to
  // rank, the first address is chosen with latency 0, although it never answered.
  Start(ranking, {http.Url("/stall"), http.Url("/missing")}, 1);
  FramesUntil([&] { return !failures.empty(); });
  EXPECT_EQ(failures[0].eventName, "ping_error");
  EXPECT_EQ(failures[0].code, 404);
  EXPECT_EQ(failures[0].url, http.Url("/missing"));
  EXPECT_TRUE(logs->Contains("服务器 " + http.Url("/missing") + " 检测失败: "));
  Step(1.0);
  EXPECT_TRUE(ranking.IsDone());
  EXPECT_EQ(ranking.Ranking(), (std::vector<std::pair<std::string, float>>{{http.Url("/stall"), 0.0f}}));
  EXPECT_TRUE(logs->Contains("没有可用的服务器，直接选取第一个地址"));
}

TEST_F(PingUtilTest, EmptyEntriesAreNotMeasuredAndAnEmptyListEndsEmptyAfterThreePasses) {
  RecordingPingServer blanks;
  // Blank entries send no request, yet the fallback still applies: the first entry is ranked alone
  // with latency 0.
  Start(blanks, {"", ""});
  EXPECT_TRUE(blanks.IsDone());
  EXPECT_EQ(blanks.Ranking(), (std::vector<std::pair<std::string, float>>{{"", 0.0f}}));

  RecordingPingServer none;
  Start(none, {});
  Frames(3);
  EXPECT_TRUE(none.IsDone());
  EXPECT_TRUE(none.Results().empty());
  EXPECT_EQ(none.resultsSet, 3);  // three passes
  EXPECT_TRUE(logs->Contains("检测输入地址是否有效"));
}

TEST_F(PingUtilTest, TwoRankingsAtOnceKeepTheirOwnResults) {
  RecordingPingServer first;
  RecordingPingServer second;
  Start(first, {http.Url("/1a"), http.Url("/1b")});
  Start(second, {http.Url("/2a")});
  // The driver starts the transfers as it pumps, frame by frame.
  FramesUntil([&] { return http.Requests().size() >= 3u; });
  // Both rankings run on one driver with their replies interleaved. /2a and /1b are answered at 10
  // ms and /1a at 20 ms, so state shared between the coroutines would mix up the lists.
  Step(0.010);
  Answer("/2a");
  Answer("/1b");
  Step(0.010);
  Answer("/1a");
  FramesUntil([&] { return first.IsDone() && second.IsDone(); });
  EXPECT_EQ(first.Ranking(), (std::vector<std::pair<std::string, float>>{{http.Url("/1b"), 10.0f},
                                                                         {http.Url("/1a"), 20.0f}}));
  EXPECT_EQ(second.Ranking(), (std::vector<std::pair<std::string, float>>{{http.Url("/2a"), 10.0f}}));
}

}  // namespace
}  // namespace vg::net
