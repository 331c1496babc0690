// Service hosts: root-domain rules, URL composition per environment, both strategies' fail-over,
// the persisted root, and the SDK's root pull.
#include "SdkTest.h"
#include "core/log/GLog.h"
#include "engine/storage/StoredSettings.h"
#include "engine/loop/Time.h"
#include "engine/time/Clock.h"
#include "sdk/domains/DefaultDomain.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/domains/TQ_Domain.h"
#include "sdk/hub/VantelEventHub.h"

namespace vg::test {
namespace {

using engine::StoredSettings;
using sdk::DomainEnv;
using sdk::DomainService;
using sdk::DomainsMgr;
using sdk::DomainUrlUtil;
using sdk::TQ_Domain;

// Checks how service hosts are chosen, from the rules for one root domain up to the manager that
// pulls roots from the SDK. The lower tests use DomainUrlUtil and the two strategies directly,
// feeding failures and successes back and reading the next URL. The upper ones go through
// DomainsMgr, where SDK answers, retries and time-outs depend on how frames and clocks are
// advanced. Stored settings carry roots from one strategy object to the next, so a test that
// prepares them does so before Initialize.
class DomainsTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
};

TEST_F(DomainsTest, RootDomainEntriesAreValidatedAndNormalised) {
  struct Case {
    const char* entry;
    std::optional<std::string> root;
  };
  // Surrounding blanks and trailing dots come off, letters are lowered, and what is left needs a
  // dot inside. So "a.b.." becomes "a.b", while "example." is left as "example" and "a..." as "a",
  // both refused. Schemes, paths, ports, user parts, inner blanks and non-ASCII letters are
  // refused, not repaired.
  const Case cases[] = {
      {"example.com", "example.com"},
      {"  Example.COM.  ", "example.com"},
      {"a.b.example", "a.b.example"},
      {"my-game.example", "my-game.example"},
      {".example.com", std::nullopt},
      {"example.", std::nullopt},
      {"localhost", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"https://example.com", std::nullopt},
      {"HTTP:example.com", std::nullopt},
      {"example.com/path", std::nullopt},
      {"example.com\\x", std::nullopt},
      {"example.com?q", std::nullopt},
      {"example.com#f", std::nullopt},
      {"exa mple.com", std::nullopt},
      {"x@evil.example", std::nullopt},
      {"r.example:1", std::nullopt},
      {"a..example", std::nullopt},
      {"a...", std::nullopt},
      {"a.b..", "a.b"},
      {"exämple.com", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DomainUrlUtil::NormalizeRootDomain(c.entry), c.root) << "'" << c.entry << "'";
  }
  std::vector<std::string> roots{"b.example"};
  // The result is the number of roots added. "A.example" is added as "a.example"; the empty and
  // dotless entries are skipped, "B.EXAMPLE" repeats a root already in the list, and "a.example."
  // repeats the one just added.
  EXPECT_EQ(DomainUrlUtil::AppendNormalizedRoots(roots, {"A.example", "", "bad", "B.EXAMPLE", "a.example."}), 1);
  EXPECT_EQ(roots, (std::vector<std::string>{"b.example", "a.example"}));
}

TEST_F(DomainsTest, UrlsAreComposedPerServiceAndEnvironment) {
  struct Case {
    DomainEnv env;
    DomainService service;
    std::optional<std::string> url;
  };
  // Test prefixes the hosts with "test-", while PreRelease changes the login host alone, to
  // "pre-login". Login is a bare host without a scheme, and GameApi is the one with a path of its
  // own. A service of None, or an environment outside the enum such as 9, gives no URL.
  const Case cases[] = {
      {DomainEnv::Release, DomainService::GameApi, "https://gameapi.r1.example/version"},
      {DomainEnv::Release, DomainService::ClientCdn, "https://client-cdn.r1.example"},
      {DomainEnv::Release, DomainService::ImageCdn, "https://image-cdn.r1.example"},
      {DomainEnv::Release, DomainService::Login, "login.r1.example"},
      {DomainEnv::None, DomainService::Login, "login.r1.example"},
      {DomainEnv::Test, DomainService::GameApi, "https://test-gameapi.r1.example/version"},
      {DomainEnv::Test, DomainService::ImageCdn, "https://test-image-cdn.r1.example"},
      {DomainEnv::Test, DomainService::Login, "test-login.r1.example"},
      {DomainEnv::PreRelease, DomainService::GameApi, "https://gameapi.r1.example/version"},
      {DomainEnv::PreRelease, DomainService::Login, "pre-login.r1.example"},
      {DomainEnv::Release, DomainService::None, std::nullopt},
      {static_cast<DomainEnv>(9), DomainService::GameApi, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DomainUrlUtil::ComposeServiceUrl(c.env, c.service, "r1.example"), c.url)
        << static_cast<int>(c.env) << " " << static_cast<int>(c.service);
  }
  // The path is joined with a slash, which the caller does not supply.
  EXPECT_EQ(DomainUrlUtil::BuildServiceUrl(DomainEnv::Release, DomainService::ClientCdn, "r1.example", "patch/a.zip"),
            "https://client-cdn.r1.example/patch/a.zip");
  EXPECT_EQ(DomainUrlUtil::ComposeServiceUrl(DomainEnv::Release, DomainService::GameApi, ""), std::nullopt);
}

TEST_F(DomainsTest, HostsAndRootsAreExtractedFromUrls) {
  const std::pair<const char*, std::optional<std::string>> hosts[] = {
      {" HTTPS://Gameapi.R1.example:8443/version ", "Gameapi.R1.example"},
      {"http://login.r1.example/", "login.r1.example"},
      {"login.r1.example", "login.r1.example"},
      {".x.example.", "x.example"},
      {"https://", std::nullopt},
      {"  ", std::nullopt},
  };
  for (const auto& [url, host] : hosts) EXPECT_EQ(DomainUrlUtil::ExtractHost(url), host) << url;

  TQ_Domain domain;
  domain.Initialize();
  // Both roots end the host gameapi.x.r2.example, and the answer is "r2.example", the shorter and
  // earlier one. A host under no known root still yields a root, and "localhost", having no dot,
  // comes back whole.
  domain.SaveSdkDomains(std::vector<std::string>{"r2.example", "x.r2.example"});
  EXPECT_EQ(domain.ExtractRootFromUrl("https://gameapi.x.r2.example/version"), "r2.example");
  EXPECT_EQ(domain.ExtractRootFromUrl("https://gameapi.other.net/version"), "other.net");
  EXPECT_EQ(domain.ExtractRootFromUrl("https://localhost/version"), "localhost");
}

TEST_F(DomainsTest, DefaultStrategyRotatesSkipsFailuresAndStartsAgainWhenAllFailed) {
  sdk::DefaultDomain domain;
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), std::nullopt);
  // Empty entries are dropped before counting, so five entries give three candidates.
  domain.SetBusinessUrls(DomainService::GameApi, {"", "U1", "U2", "", "U3"});
  EXPECT_EQ(domain.GetCandidateCount(DomainService::GameApi), 3);
  domain.MarkFail(DomainService::GameApi, " u1 ");  // compared trimmed and case-insensitively
  std::vector<std::string> got;
  // Each GetUrl moves the position on even without a failure report. With U1 marked, four calls
  // alternate between U2 and U3.
  for (int i = 0; i < 4; ++i) got.push_back(*domain.GetUrl(DomainService::GameApi));
  EXPECT_EQ(got, (std::vector<std::string>{"U2", "U3", "U2", "U3"}));
  domain.MarkFail(DomainService::GameApi, "U2");
  domain.MarkFail(DomainService::GameApi, "U3");
  domain.MarkFail(DomainService::GameApi, "   ");  // blank: ignored
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), "U1");  // all failed: marks cleared, the first
  // The marks were cleared by the call before, so the rotation simply goes on from U1 to U2.
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), "U2");
  domain.MarkSuccess(DomainService::GameApi, "U1");
  domain.SetBusinessUrls(DomainService::GameApi, {"", ""});  // an empty list changes nothing
  EXPECT_EQ(domain.GetCandidateCount(DomainService::GameApi), 3);
  EXPECT_EQ(domain.GetUrl(DomainService::None), std::nullopt);
  // Each service has its own list; the URLs above were set for GameApi alone.
  EXPECT_EQ(domain.GetUrl(DomainService::Login), std::nullopt);
}

TEST_F(DomainsTest, PublisherStrategyTriesTheSessionRootThenThePoolAndStartsAgainWhenAllFailed) {
  TQ_Domain domain;
  domain.Initialize();
  domain.SetEnv(DomainEnv::Release);
  // The roots are normalised and stored joined by "|". Nothing was persisted before, so the first
  // SDK root is stored as the success domain, but it does not become the session root.
  domain.SaveSdkDomains(std::vector<std::string>{"R1.example", "r2.example"});
  EXPECT_EQ(StoredSettings::GetString("KRDomain.SdkDomains"), "r1.example|r2.example");
  EXPECT_EQ(domain.PersistedSuccessDomain(), "r1.example");  // rule B
  EXPECT_EQ(domain.SuccessDomain(), std::nullopt);
  // With no session root yet, the default takes that place, while the stored value stays an SDK
  // root.
  domain.SetDefaultDomains(std::vector<std::string>{"d1.example"});
  EXPECT_EQ(domain.SuccessDomain(), "d1.example");  // rule A, memory only
  EXPECT_EQ(StoredSettings::GetString("KRDomain.SuccessDomain"), "r1.example");
  // One default root and two SDK roots.
  EXPECT_EQ(domain.GetCandidateCount(DomainService::GameApi), 3);

  const std::string d1 = "https://gameapi.d1.example/version";
  const std::string r1 = "https://gameapi.r1.example/version";
  const std::string r2 = "https://gameapi.r2.example/version";
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), d1);
  domain.MarkFail(DomainService::GameApi, d1);  // the session root's own URL failed: dropped
  EXPECT_EQ(domain.SuccessDomain(), std::nullopt);
  // Unlike the default strategy, this one does not rotate on each call: it moves to the next root
  // once the current URL is marked as failed.
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), r1);
  domain.MarkFail(DomainService::GameApi, r1);
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), r2);
  domain.MarkFail(DomainService::GameApi, r2);
  EXPECT_EQ(domain.GetUrl(DomainService::GameApi), r1);  // all failed: start again at the first
  EXPECT_TRUE(logs->Contains("[TQ_Domain] GetUrl(GameApi) all failed, restart session=null sdk=2"));

  // The host is matched to the known root r2.example, not to x.r2.example. That root becomes the
  // session root, and being in the SDK list it is persisted too.
  domain.MarkSuccess(DomainService::GameApi, "https://gameapi.x.r2.example/version");
  EXPECT_EQ(domain.SuccessDomain(), "r2.example");
  EXPECT_EQ(StoredSettings::GetString("KRDomain.SuccessDomain"), "r2.example");
  // The session root was learned from GameApi but serves the other services as well.
  EXPECT_EQ(domain.GetUrl(DomainService::ImageCdn), "https://image-cdn.r2.example");
  domain.MarkSuccess(DomainService::Login, "login.d1.example");  // a default root: used, not persisted
  EXPECT_EQ(domain.SuccessDomain(), "d1.example");
  // The stored value moves from r2.example back to r1.example, the first SDK root, because
  // d1.example is not in the SDK list.
  EXPECT_EQ(StoredSettings::GetString("KRDomain.SuccessDomain"), "r1.example");
  domain.MarkSuccess(DomainService::ImageCdn, "https://image-cdn.r2.example");  // other services teach nothing
  EXPECT_EQ(domain.SuccessDomain(), "d1.example");

  domain.SetEnv(DomainEnv::Test);
  // Changing the environment changes the prefix and keeps the session root.
  EXPECT_EQ(domain.GetUrl(DomainService::Login), "test-login.d1.example");
  domain.SetBusinessUrls(DomainService::Login, {"https://elsewhere.example"});  // nothing on this channel
  EXPECT_EQ(domain.GetUrl(DomainService::Login), "test-login.d1.example");
}

TEST_F(DomainsTest, WithoutASessionRootThePoolRunsSdkRootsThenDefaultsAndStartsAgain) {
  TQ_Domain domain;
  domain.Initialize();
  domain.SetEnv(DomainEnv::Release);
  domain.SaveSdkDomains(std::vector<std::string>{"r1.example", "r2.example"});
  domain.SetDefaultDomains(std::vector<std::string>{"d1.example"});
  // Failure marks belong to one service. This drops d1.example as the session root, yet its
  // GameApi URL is unmarked and still takes its turn in the pool below.
  domain.MarkFail(DomainService::Login, "login.d1.example");  // the session root's login host failed
  ASSERT_EQ(domain.SuccessDomain(), std::nullopt);
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) {
    got.push_back(*domain.GetUrl(DomainService::GameApi));
    // Each URL is failed as soon as it is given, so the fourth call finds all three marked and
    // begins again at r1.
    domain.MarkFail(DomainService::GameApi, got.back());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"https://gameapi.r1.example/version", "https://gameapi.r2.example/version",
                                           "https://gameapi.d1.example/version", "https://gameapi.r1.example/version"}));
}

TEST_F(DomainsTest, RootListsWithoutValidEntriesKeepThePreviousData) {
  TQ_Domain domain;
  domain.Initialize();
  domain.SaveSdkDomains(std::vector<std::string>{"r1.example"});
  // All three entries are invalid, for a scheme, a path and an "@", so the earlier list stays
  // rather than being emptied.
  domain.SaveSdkDomains(std::vector<std::string>{"https://r9.example", "r9.example/x", "x@evil.example"});
  EXPECT_EQ(domain.SdkRoots(), (std::vector<std::string>{"r1.example"}));
  EXPECT_TRUE(logs->Contains("[TQ_Domain] SaveSdkDomains 非法一级域名（须为 xxx.xxx，禁止 http/https/路径）: https://r9.example"));
  EXPECT_TRUE(logs->Contains("[TQ_Domain] SaveSdkDomains 无合法一级域名，保持原数据不变 invalidCount=3"));
  // A missing list also keeps the earlier data but logs a different line from a list without valid
  // entries.
  domain.SaveSdkDomains(std::nullopt);
  EXPECT_TRUE(logs->Contains("[TQ_Domain] SaveSdkDomains skip null list, keep existing"));
  // One valid entry is enough to replace the whole list: r3.example takes the place of r1.example
  // and is not appended to it.
  domain.SaveSdkDomains(std::vector<std::string>{"bad", " R3.Example. "});
  EXPECT_EQ(domain.SdkRoots(), (std::vector<std::string>{"r3.example"}));
  EXPECT_TRUE(logs->Contains("[TQ_Domain] SaveSdkDomains 已跳过 1 个非法项，合法 count=1"));
}

TEST_F(DomainsTest, StoredRootsAreMigratedValidatedAndKeptInsideTheSdkList) {
  StoredSettings::SetString("KRDomain.PreferredRoot", "Old.Example");
  {
    // The inner scope ends this object before the settings are rewritten below. Its Initialize
    // moves the value of the old key to the new one, normalised, and deletes the old key.
    TQ_Domain domain;
    domain.Initialize();
    EXPECT_EQ(domain.SuccessDomain(), "old.example");
    EXPECT_EQ(StoredSettings::GetString("KRDomain.SuccessDomain"), "old.example");
    EXPECT_FALSE(StoredSettings::HasKey("KRDomain.PreferredRoot"));
    domain.MarkSuccess(DomainService::GameApi, "https://gameapi.new.example/version");
    EXPECT_EQ(StoredSettings::GetString("KRDomain.SuccessDomain"), "old.example");  // no SDK list: never persisted
  }
  StoredSettings::SetString("KRDomain.SuccessDomain", "x@evil.example");
  // The entry with a colon and the empty one are dropped, leaving r1 and r3. The stored success
  // domain is invalid, so the persisted value falls back to r1.example, and no session root is
  // taken from it.
  StoredSettings::SetString("KRDomain.SdkDomains", "r1.example|r:2.example||R3.example");
  TQ_Domain domain;
  domain.Initialize();
  EXPECT_EQ(domain.SdkRoots(), (std::vector<std::string>{"r1.example", "r3.example"}));
  EXPECT_EQ(domain.PersistedSuccessDomain(), "r1.example");
  EXPECT_EQ(domain.SuccessDomain(), std::nullopt);
}

TEST_F(DomainsTest, FacadeChoosesTheStrategyByChannel) {
  // The channel is set before the manager is first used, because the strategy depends on it.
  SetChannel(4);
  DomainsMgr& store = DomainsMgr::Instance();
  EXPECT_EQ(store.CurrentEnv(), DomainEnv::None);
  store.SetBusinessUrls(DomainService::GameApi, {"https://a.example/version"});
  EXPECT_EQ(store.domain()->ClassName(), "DefaultDomain");
  EXPECT_EQ(store.GetUrl(DomainService::GameApi), "https://a.example/version");
  // On this channel the pull ends with a log line and the SDK is not asked.
  store.PullSdkDomains();
  EXPECT_TRUE(logs->Contains("[DomainsMgr] PullSdkDomains skip channel:Google"));
  EXPECT_EQ(sdk.CallCount("GetGameDomains"), 0);

  // Discards the manager's state, so the next use chooses a strategy for the new channel.
  DomainsMgr::UnInitialize();
  SetChannel(105);
  DomainsMgr::Instance().Regist();
  EXPECT_EQ(DomainsMgr::Instance().domain()->ClassName(), "TQ_Domain");
}

TEST_F(DomainsTest, AnSdkThatAlwaysFailsIsAskedAtZeroOneThreeAndSevenSecondsThenGivenUp) {
  sdk::VantelEventHub::EnsureRegistered();
  sdk.AnswerAlways("GetGameDomains", 1307, std::string("no network"));
  DomainsMgr& hosts = DomainsMgr::Instance();
  hosts.Regist();
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  std::vector<double> calls;
  hosts.PullSdkDomains();
  // The waits double, 1, 2 and 4 seconds, which puts the calls at 0, 1, 3 and 7. In frames of 0.25
  // that is 28 frames plus four for the answers, well inside the limit of 60, which merely stops a
  // pull that does not end.
  for (int frame = 0; frame < 60 && (hosts.IsSdkPullActive() || frame == 0); ++frame) {
    // A new call is noted before time moves on, and its failure is delivered with a zero step, so
    // the next wait starts at the moment of the call. Answering a frame later would shift the
    // following times.
    if (sdk.CallCount("GetGameDomains") > static_cast<int>(calls.size())) {
      calls.push_back(engine::Time::realtimeSinceStartupAsDouble() - start);
      DeliverSdkAnswers(0.0);  // the answer is handled at the time of the call
    } else {
      PumpFrame(0.25);
    }
  }
  EXPECT_EQ(calls, (std::vector<double>{0.0, 1.0, 3.0, 7.0}));
  EXPECT_FALSE(hosts.IsSdkPullActive());
  EXPECT_TRUE(logs->Contains("[DomainsMgr] PullSdkDomains give up after max retry"));
  // One failure is tracked for each of the four calls, the last one included.
  EXPECT_EQ(analytics.Tracked("tqDomainsFail").size(), 4u);

  sdk.Emit(1306, std::string(R"(["late.example"])"));  // after the give-up: analytics only
  DeliverSdkAnswers();
  EXPECT_EQ(analytics.Tracked("tqDomainsSuccess").size(), 1u);
  EXPECT_FALSE(StoredSettings::HasKey("KRDomain.SdkDomains"));
}

TEST_F(DomainsTest, AnSdkPullWithoutAnAnswerTimesOutAsAFailure) {
  sdk::VantelEventHub::EnsureRegistered();
  DomainsMgr& hosts = DomainsMgr::Instance();
  hosts.Regist();
  hosts.PullSdkDomains();
  // Sixteen frames of a second pass the limit of fifteen.
  for (int frame = 0; frame < 16; ++frame) PumpFrame(1.0);
  EXPECT_TRUE(logs->Contains("[DomainsMgr] PullSdkDomains no answer after 15s"));
  EXPECT_EQ(hosts.SdkPullAttempt(), 1);
  // The time-out is tracked under 1307, the code a failing SDK emits, although the SDK emitted
  // nothing here.
  EXPECT_EQ(analytics.Tracked("tqDomainsFail"), (std::vector<std::string>{R"({"code":1307,"msg":"timeout"})"}));
  // One more second covers the wait before the first retry.
  PumpFrame(1.0);
  EXPECT_EQ(sdk.CallCount("GetGameDomains"), 2);  // the retry
  // Null, the empty string, the number and the dotless "bad" are skipped one by one. The remaining
  // root is enough for the answer to count and the pull to end.
  sdk.Emit(1306, std::string(R"(["r1.example", null, "", 5, "bad"])"));
  DeliverSdkAnswers();
  EXPECT_FALSE(hosts.IsSdkPullActive());
  EXPECT_EQ(StoredSettings::GetString("KRDomain.SdkDomains"), "r1.example");
}

// On fixed game steps (`vgclient --dt`) game time runs far ahead of real time: sixteen steps of
// a second pass in milliseconds, so the SDK still has its fifteen real seconds to answer.
TEST_F(DomainsTest, TheSdkPullsTimeOutCountsRealSecondsNotFixedGameSteps) {
  // Declared before the ScopedClock that refers to it, so it is destroyed after it.
  engine::FixedStepClock steps;
  engine::ScopedClock stepped(steps);
  sdk::VantelEventHub::EnsureRegistered();
  DomainsMgr& hosts = DomainsMgr::Instance();
  hosts.Regist();
  hosts.PullSdkDomains();
  for (int frame = 0; frame < 16; ++frame) {
    // Game time moves by a second while the frame itself is pumped with a zero step, so the two
    // times drift apart.
    steps.Advance(1.0);
    PumpFrame(0.0);
  }
  EXPECT_FALSE(logs->Contains("[DomainsMgr] PullSdkDomains no answer after"));
  EXPECT_TRUE(hosts.IsSdkPullActive());
  // Sixteen game seconds have passed, the same number that timed out in the previous test, yet the
  // first attempt is still open and no retry was made.
  EXPECT_EQ(hosts.SdkPullAttempt(), 0);
  EXPECT_EQ(sdk.CallCount("GetGameDomains"), 1);
  sdk.Emit(1306, std::string(R"(["late.example"])"));  // the answer still counts
  DeliverSdkAnswers(0.0);
  EXPECT_FALSE(hosts.IsSdkPullActive());
  EXPECT_EQ(StoredSettings::GetString("KRDomain.SdkDomains"), "late.example");
  hosts.CancelSdkPull();
}

TEST_F(DomainsTest, AnUnreadableSdkAnswerIsAFailure) {
  sdk::VantelEventHub::EnsureRegistered();
  // The event is the success code 1306, but its text is not a JSON array. The pull therefore
  // treats it as a failure with the message "parse_error".
  sdk.AnswerNext("GetGameDomains", 1306, std::string("{not an array"));
  DomainsMgr& hosts = DomainsMgr::Instance();
  hosts.PullSdkDomains();
  DeliverSdkAnswers();
  EXPECT_TRUE(logs->Contains("[DomainsMgr] TryParseGameDomains exception: "));
  EXPECT_TRUE(logs->Contains("[DomainsMgr] PullSdkDomains fail msg:parse_error attempt:0"));
  // The log names the attempt that failed, 0, and the counter then moves on to 1.
  EXPECT_EQ(hosts.SdkPullAttempt(), 1);
  // A retry is due after the failure; cancelling ends the pull before it is made.
  hosts.CancelSdkPull();
  EXPECT_FALSE(hosts.IsSdkPullActive());
}

}  // namespace
}  // namespace vg::test
