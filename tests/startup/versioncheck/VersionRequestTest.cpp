// The version request against loopback game-API hosts on the fake clock: fail-over over hosts
// that time out and refuse, the refusal and parse-failure loops with their dialogs and analytics
// codes, the query's order and encoding, the accepted reply's effects and the bundle keys'
// hygiene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/loop/Time.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/time/WallClock.h"
#include "platform/sdk/SdkHelper.h"
#include "startup/login/SplashView.h"
#include "startup/login/SysAnnounceCtrl.h"
#include "startup/version/LanguageId.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/versioncheck/VersionWebRequest.h"
#include "startup/versioncheck/VersionFixture.h"
#include "support/TempDir.h"
#include "support/TestTls.h"

namespace vg::startup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Code 1 marks an accepted reply. The tests that need a request to succeed without caring about
// its content share this body.
constexpr const char* kAccepted = R"({"code":1,"msg":"ok","time":0,"data":{"app_ver":"1.0.0","res_ver":"1.0.0.0"}})";

// Runs the request alone, without update steps. Each test picks its candidates through Hosts,
// starts the request and then reads the recorded bus events, domain calls and log lines.
class VersionRequestTest : public VersionFixture {
 protected:
  void SetUp() override {
    VersionFixture::SetUp();
    MakeRoot(true);
    // The demo's text table has no texts with fields for these dialogs: the tests' own do.
    widgets::VgLocalizeUtil::SetLocalizeTable({{LanguageId::NETWORK_ERROR, "No server could be reached."},
                                               {LanguageId::HTTP_CONNECT_ERROR, "HTTP error {0}: {1} "},
                                               {LanguageId::VERSION_CHECK_ERROR_TITLE, "Version check failed"},
                                               {LanguageId::VERSION_DATA_PARSE_ERROR, "Bad version data {0}: {1} "}});
    procedure = engine::Object::Create<TestVersionProcedure>();
  }

  // Replaces the candidate list. It also works while an error dialog is open, and the next attempt
  // then uses the new hosts.
  void Hosts(std::vector<std::string> hosts) { sdk::DomainsMgr::Instance().SetDefaultDomains(hosts); }

  // Starts the request part only, so the events that open and close a whole check do not show up
  // in the recorded list.
  engine::RoutineHandle StartRequest() { return root->StartRoutine(procedure->RequestLatestVersion()); }

  bool RunUntilEnded(engine::RoutineHandle& run, int maxFrames = 3000) {
    return RunUntil([&] { return !run.IsRunning(); }, maxFrames);
  }

  // The servers outlive the runtime, whose connections they would otherwise wait for.
  VersionApiStub api;
  SilentHost silent;
  vg::test::RefusingPort refusing;
  vg::test::LoopbackHttpServer failing;
  vg::test::TempDir certDir;
  // Held by pointer because an HTTPS server needs its certificate files at construction, and a
  // test makes those first.
  std::unique_ptr<vg::test::LoopbackHttpsServer> trusted;
  std::unique_ptr<vg::test::LoopbackHttpsServer> untrusted;
  engine::Ref<TestVersionProcedure> procedure;
};

// Query parameters by name, decoded of nothing: the raw values as sent.
std::vector<std::pair<std::string, std::string>> QueryOf(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> parameters;
  const std::size_t question = target.find('?');
  if (question == std::string::npos) return parameters;
  std::string rest = target.substr(question + 1);
  std::size_t start = 0;
  // The comparison includes the end so that a trailing separator still counts: "a=1&" gives the
  // pair a and 1, then one with an empty name and value.
  while (start <= rest.size()) {
    const std::size_t end = rest.find('&', start);
    const std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t equals = pair.find('=');
    // Only the first equals sign splits, later ones stay in the value. Without one, the whole
    // piece is the name: "a=1&b" gives b with an empty value.
    parameters.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parameters;
}

TEST_F(VersionRequestTest, HostsAreTriedInOrderWithinTwoTimeoutsAndMarkedFailedOrSuccessful) {
  api.Queue(kAccepted);
  // One host that never answers, one that refuses the connection and one that replies, so a single
  // run covers both ways to fail over.
  Hosts({silent.Host(), refusing.Url(""), api.Host()});
  ASSERT_EQ(procedure->RequestUrlCount(), 3);

  const double start = engine::Time::realtimeSinceStartupAsDouble();
  engine::RoutineHandle run = StartRequest();
  ASSERT_TRUE(RunUntilEnded(run));
  const double took = engine::Time::realtimeSinceStartupAsDouble() - start;

  // The silent host uses up one full timeout and the refusing one next to nothing. With a timeout
  // of 5, the whole request would have to take between 5 and 10 seconds.
  EXPECT_GE(took, procedure->Timeout());
  EXPECT_LE(took, 2.0 * procedure->Timeout());
  EXPECT_EQ(silent.Requests(), 1);
  EXPECT_EQ(api.Targets().size(), 1u);
  // Counts the attempts, here one for each host.
  EXPECT_EQ(procedure->RequestTime, 3);
  EXPECT_EQ(VersionProcedure::CurRequestHost(), api.Host());
  // Each failed host is reported once, in the order of the attempts, before the host that
  // answered. The environment is chosen last, because it depends on the accepted reply.
  EXPECT_THAT(domain->calls, ElementsAre("fail " + silent.Host(), "fail " + refusing.Url(""),
                                         "success " + api.Host(), "env Test"));
  // A request has one start and one end however many hosts it tries. The failed attempts in
  // between get events of their own, one kind for the timeout and one for the refusal.
  EXPECT_THAT(EventNames(), ElementsAre("ON_VERSION_REQUEST_START", "ON_VERSION_REQUEST_TIME_OUT",
                                        "ON_VERSION_REQUEST_ERROR", "ON_VERSION_REQUEST_END"));
  const core::ThinkingAnalyInfo& timeout = bus[1].record;
  EXPECT_EQ(timeout.eventName, "game_update_request_timeout");
  // The timeout and the refused connection share this code, so only the event name tells them
  // apart.
  EXPECT_EQ(timeout.customCode, "80006");
  EXPECT_THAT(timeout.url, ::testing::StartsWith(silent.Host() + "/api/update_v2/index?app_ver="));
  const core::ThinkingAnalyInfo& refused = bus[2].record;
  EXPECT_EQ(refused.eventName, "game_update_request_error");
  EXPECT_EQ(refused.customCode, "80006");
  EXPECT_FALSE(refused.msg.empty());
  EXPECT_EQ(bus[3].kind, 1);
  EXPECT_EQ(bus[3].record.customCode, "80004");
  EXPECT_THAT(bus[3].text, ::testing::StartsWith(api.Host() + "/api/update_v2/index?"));
  EXPECT_EQ(logs->Count("Request url timeout!"), 2);
  ASSERT_NE(VersionProcedure::LatestVersionInfo(), nullptr);
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->res_ver, "1.0.0.0");
}

TEST_F(VersionRequestTest, OneOrNoCandidateMakesExactlyOneAttempt) {
  for (int candidates : {1, 0}) {
    SCOPED_TRACE(candidates);
    bus.clear();
    domain->calls.clear();
    // The manager takes ownership of the new domain, and the fixture's plain pointer is moved
    // along with it so that it does not point at the old one. The round without candidates thus
    // starts without the host of the round before.
    sdk::DomainsMgr::Instance().SetDomainForTests(std::unique_ptr<sdk::BaseDomain>(domain = new RecordingDomain()));
    if (candidates == 1) Hosts({refusing.Url("")});
    // The count does not fall to zero: with no candidate there is still one attempt, which then
    // fails for want of a host.
    EXPECT_EQ(procedure->RequestUrlCount(), 1);
    engine::RoutineHandle run = StartRequest();
    ASSERT_NE(WaitForDialog(Text(LanguageId::NETWORK_ERROR)), nullptr) << "the network dialog";
    EXPECT_EQ(procedure->RequestTime, 1);
    // With a single attempt there is nothing to fail over to, so its failure appears only in the
    // end event and no separate error event is sent.
    EXPECT_THAT(EventNames(), ElementsAre("ON_VERSION_REQUEST_START", "ON_VERSION_REQUEST_END"));
    EXPECT_EQ(bus[1].kind, 2) << "a connection error";
    EXPECT_EQ(bus[1].record.customCode, "80001");
    if (candidates == 0) EXPECT_EQ(bus[1].record.msg, VersionWebRequest::kNoHostError);
    LoginDialogController* view = LoginDialogController::Instance();
    EXPECT_EQ(view->TitleText()->text(), Text(LanguageId::VERSION_CHECK_ERROR_TITLE));
    // The routine is still waiting behind its dialog. It is stopped and the dialog hidden, as
    // otherwise the next round could find this dialog in place of its own.
    root->StopRoutine(run);
    view->Hide();
  }
}

TEST_F(VersionRequestTest, NoHostShowsTheNetworkDialogAndRetryAsksAgain) {
  // No host has been set up at this point, which is what makes the first attempt fail.
  engine::RoutineHandle run = StartRequest();
  LoginDialogController* view = WaitForDialog(Text(LanguageId::NETWORK_ERROR));
  ASSERT_NE(view, nullptr);
  Frames60(30);
  EXPECT_TRUE(run.IsRunning()) << "the dialog waits for the click";
  // Still a single end after those frames, so the request does not retry on its own while the
  // dialog is open.
  EXPECT_EQ(RequestEndCodes(), std::vector<std::string>{"80001"});

  // The host is added while the dialog is open. The retry succeeds only if the candidates are
  // looked up again.
  Hosts({api.Host()});
  view->OnClickConfirm();
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_EQ(RequestEndCodes(), (std::vector<std::string>{"80001", "80004"}));
  const std::vector<std::string> names = EventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "ON_VERSION_REQUEST_START"), 2);
  // A retry after the dialog belongs to the same run, so the count goes on to 2 and does not start
  // again at 1.
  EXPECT_EQ(procedure->RequestTime, 2);
}

TEST_F(VersionRequestTest, AnHttpErrorStatusShowsTheHttpDialogWithCodeAndText) {
  // The pattern matches every path, so the result does not depend on the address the procedure
  // builds.
  failing.server().Get(".*", [](const httplib::Request&, httplib::Response& response) { response.status = 503; });
  failing.Start();
  Hosts({failing.Url("")});
  engine::RoutineHandle run = StartRequest();
  // The dialog is looked up by its code in brackets, since the rest of its text is filled in from
  // the failure.
  LoginDialogController* view = WaitForDialog("[80002]");
  ASSERT_NE(view, nullptr);
  EXPECT_THAT(view->ContentText()->text(), HasSubstr("503"));
  ASSERT_EQ(RequestEndCodes(), std::vector<std::string>{"80002"});
  // The end event keeps the status in its record, and its kind separates a reply with an error
  // status from a connection that failed, which has kind 2.
  EXPECT_EQ(bus.back().kind, 3) << "a protocol error";
  EXPECT_EQ(bus.back().record.code, 503);
}

TEST_F(VersionRequestTest, AnHttpsHostIsVerifiedAndOneWithAnUnknownAuthorityIsPassedOver) {
  using vg::test::TestCertificates;
  // Each authority gets a directory of its own, so the second set of certificate files does not
  // overwrite the first.
  std::filesystem::create_directories(certDir.Join("good"));
  std::filesystem::create_directories(certDir.Join("bad"));
  const TestCertificates good = TestCertificates::Make(certDir.Join("good"), {"gameapi.good.test"});
  const TestCertificates bad = TestCertificates::Make(certDir.Join("bad"), {"gameapi.bad.test"});
  trusted = std::make_unique<vg::test::LoopbackHttpsServer>(good);
  untrusted = std::make_unique<vg::test::LoopbackHttpsServer>(bad);
  for (auto* server : {trusted.get(), untrusted.get()}) {
    // Both servers would give an accepted reply. If the certificate were not checked, the first
    // host would win and the test would fail.
    server->server().Get(VersionProcedure::kRequestPath, [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kAccepted, "application/json");
    });
    server->Start();
  }
  auto& driver = runtime().Extension<engine::WebRequestDriver>();
  driver.SetCaCertificateFile(good.caFile);  // the other server's authority is unknown
  // The addresses keep their host names and port 443, which the certificates are checked against,
  // while the connections go to the ports of the loopback servers.
  driver.SetConnectTo({"gameapi.bad.test:443:127.0.0.1:" + std::to_string(untrusted->port()),
                       "gameapi.good.test:443:127.0.0.1:" + std::to_string(trusted->port())});
  // The host with the unknown authority comes first. In the other order it would not be tried at
  // all and the test would show nothing.
  Hosts({"https://gameapi.bad.test", "https://gameapi.good.test"});
  engine::RoutineHandle run = StartRequest();
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_EQ(untrusted->RequestCount(), 0) << "no request reaches a host that cannot prove itself";
  EXPECT_EQ(trusted->RequestCount(), 1);
  // A failed verification counts as an error of that attempt and not as a timeout, and the request
  // moves on to the next host.
  EXPECT_THAT(EventNames(), ElementsAre("ON_VERSION_REQUEST_START", "ON_VERSION_REQUEST_ERROR", "ON_VERSION_REQUEST_END"));
  EXPECT_EQ(VersionProcedure::CurRequestHost(), "https://gameapi.good.test");
}

TEST_F(VersionRequestTest, AReplyAboveOneMebibyteIsADataProcessingError) {
  // The text alone is as long as the limit, and the JSON around it adds 19 bytes, so the body is
  // just over. It is well-formed, so only its size can be the cause.
  api.Queue(std::string(R"({"code":1,"msg":")") + std::string(VersionWebRequest::kMaxReplyBytes, 'x') + R"("})");
  api.Queue(kAccepted);
  Hosts({api.Host()});
  engine::RoutineHandle run = StartRequest();
  LoginDialogController* view = WaitForDialog("[80002]");
  ASSERT_NE(view, nullptr);
  // The same code as for an HTTP error status. The kind, 4 here and 3 there, tells the two apart.
  ASSERT_EQ(RequestEndCodes(), std::vector<std::string>{"80002"});
  EXPECT_EQ(bus.back().kind, 4) << "a data-processing error";
  view->OnClickConfirm();
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_EQ(RequestEndCodes(), (std::vector<std::string>{"80002", "80004"}));
}

TEST_F(VersionRequestTest, ARefusingServerLoopsThroughTheDataDialogUntilItAccepts) {
  // The HTTP exchange succeeds and only the code 0 in the body refuses. Two such replies show that
  // the loop goes on for more than one round.
  api.Queue(R"({"code":0,"msg":"busy","time":0,"data":{}})");
  api.Queue(R"({"code":0,"msg":"busy","time":0,"data":{}})");
  api.Queue(kAccepted);
  Hosts({api.Host()});
  engine::RoutineHandle run = StartRequest();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The dialog shows 80003 while the end event of the same refusal carries 80005, so the two
    // numbers must not be taken for one another.
    LoginDialogController* view = WaitForDialog("[80003]");
    ASSERT_NE(view, nullptr);
    EXPECT_THAT(view->ContentText()->text(), HasSubstr("busy"));
    EXPECT_EQ(view->TitleText()->text(), Text(LanguageId::VERSION_CHECK_ERROR_TITLE));
    EXPECT_EQ(logs->Count("[PRODUCE][VersionProcedure] The game API refused the version request, code: 0, msg: busy"),
              round + 1);
    view->OnClickConfirm();
    // A frame runs so that the click can take effect before the next round looks for a dialog with
    // the same code.
    Frames60(1);
  }
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_EQ(RequestEndCodes(), (std::vector<std::string>{"80005", "80005", "80004"}));
  int retries = 0;
  // The name and text alone are not enough here: the click must also carry the code that the
  // dialog showed.
  for (const BusEvent& event : bus) {
    if (event.name == "ON_BTN_RELEASE" && event.text == "data_error_retry" && event.record.customCode == "80003") {
      ++retries;
    }
  }
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(api.Targets().size(), 3u);
}

TEST_F(VersionRequestTest, AnUnparsableBodyReportsTwiceAndShowsCodeMinusTwoWithoutQuotingTheBody) {
  // The two closing braces are left out, so parsing fails only after the key text has been read.
  // An error message that quotes its input would therefore contain the word leaked, which is
  // searched for below.
  api.Queue(R"({"code":1,"data":{"context":"MasterKey:leakedSECRET||||IVMasterKey:leakedIV")");
  api.Queue(kAccepted);
  Hosts({api.Host()});
  engine::RoutineHandle run = StartRequest();
  LoginDialogController* view = WaitForDialog("[80003]");
  ASSERT_NE(view, nullptr);
  EXPECT_THAT(view->ContentText()->text(), HasSubstr("-2"));
  // One bad body gives two end events, first the failed parsing and then the refusal that follows
  // from it. Both carry the code -2.
  EXPECT_EQ(RequestEndCodes(), (std::vector<std::string>{"80003", "80005"}));
  for (const BusEvent& event : bus) {
    if (event.name != "ON_VERSION_REQUEST_END") continue;
    EXPECT_EQ(event.record.code, -2);
    EXPECT_FALSE(event.record.msg.empty());
    EXPECT_THAT(event.record.msg, ::testing::Not(HasSubstr("leaked")));
  }
  EXPECT_EQ(logs->Count("[PRODUCE][VersionProcedure] Deserialize error: "), 1);
  EXPECT_THAT(view->ContentText()->text(), ::testing::Not(HasSubstr("leaked")));
  // Goes through every recorded line and not just the parse error, since the body could be quoted
  // by a line from elsewhere.
  for (const std::string& line : logs->Messages()) EXPECT_THAT(line, ::testing::Not(HasSubstr("leaked")));
  view->OnClickConfirm();
  ASSERT_TRUE(RunUntilEnded(run));
}

TEST_F(VersionRequestTest, TheQueryCarriesItsNineValuesInOrderFormEncoded) {
  Hosts({api.Host()});
  // The id holds a space, a separator, an equals sign and braces, so a value put in unencoded
  // would break the query into extra parameters.
  engine::StoredSettings::SetString("player_uid", "p 1&x={}");
  for (bool withFirstPkg : {false, true}) {
    SCOPED_TRACE(withFirstPkg);
    data.Write("persistent/res_version.txt",
               withFirstPkg ? R"({"Version":"1.0.0.3","PackageNames":[],"PkgVersionMap":{"firstpkg":"1.0.0.2"}})"
                            : R"({"Version":"1.0.0.3","PackageNames":[],"PkgVersionMap":{"other":"1.0.0.1"}})");
    // The version state is static. It is reset after the file is written, so that each round reads
    // its own file.
    VersionInfoMgr::ResetForTests();
    VersionInfoMgr::InitVersion(std::nullopt);
    // Only builds the address and sends nothing, so no reply has to be queued for this test.
    const std::string url = procedure->GetRequestUrlByRecursion();
    EXPECT_EQ(url, procedure->CurRequestUrl());
    EXPECT_THAT(url, ::testing::StartsWith(api.Host() + "/api/update_v2/index?app_ver="));

    const auto query = QueryOf(url);
    std::vector<std::string> names;
    for (const auto& [name, value] : query) names.push_back(name);
    EXPECT_THAT(names, ElementsAre("app_ver", "res_ver", "channel", "platform", "puid", "timestamp", "pkg",
                                   "eeaRequest", "device"));
    // The map is for looking up values. It sorts by name, which is why the order was checked on
    // the vector before.
    std::map<std::string, std::string> values(query.begin(), query.end());
    EXPECT_EQ(values["app_ver"], VersionProcedure::EncodeUrlQueryValue(VersionInfoMgr::Version()));
    EXPECT_EQ(values["res_ver"], "1.0.0.3");
    EXPECT_EQ(values["channel"], std::to_string(core::BuiltinConfig::Instance().Channel()));
    EXPECT_EQ(values["platform"], "linux");
    // Worked through: the space becomes a plus, & becomes %26, = becomes %3D and the braces become
    // %7B and %7D.
    EXPECT_EQ(values["puid"], "p+1%26x%3D%7B%7D");
    // Only the entry firstpkg is sent along. In the other round the file knows just another
    // package, and the value is an encoded empty object.
    EXPECT_EQ(values["pkg"], withFirstPkg ? "%7B%22firstpkg%22%3A%221.0.0.2%22%7D" : "%7B%7D");
    EXPECT_EQ(values["eeaRequest"], std::to_string(GdprHelper::Instance().NeedRequest()));
    EXPECT_EQ(values["device"], VersionProcedure::EncodeUrlQueryValue(platform::SdkHelper::GetDeviceId()));
    // Seconds since the year one in local time: the Unix epoch is 62135596800 s after it.
    const double local = static_cast<double>(engine::WallClock::ToUnixMillis(engine::WallClock::LocalNow())) / 1000.0;
    EXPECT_NEAR(std::strtod(values["timestamp"].c_str(), nullptr), local + 62135596800.0, 5.0);
    // The number must be written out in full. An exponent, as in 6.4E+10, would add a letter and a
    // sign and fail here.
    EXPECT_EQ(values["timestamp"].find_first_not_of("0123456789."), std::string::npos);
  }
  // Building an address already counts as an attempt, so the two rounds leave 2 although nothing
  // was sent.
  EXPECT_EQ(procedure->RequestTime, 2);
}

TEST_F(VersionRequestTest, QueryValuesAreFormEncoded) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Letters, digits and the marks - _ . * stay as they are, a space becomes a plus, and everything
  // else is escaped byte by byte in upper-case hex. One character of three UTF-8 bytes thus gives
  // three escapes.
  const Case cases[] = {
      {"", ""},
      {"abcXYZ019-_.*", "abcXYZ019-_.*"},
      {"a b", "a+b"},
      {R"({"k":"v",1}&=/?#%+)", "%7B%22k%22%3A%22v%22%2C1%7D%26%3D%2F%3F%23%25%2B"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionProcedure::EncodeUrlQueryValue(c.in), c.out) << c.in;
  // Numbers are written in plain decimal form. Null and an empty optional give an empty text and
  // not a word such as null.
  EXPECT_EQ(VersionProcedure::EncodeUrlQueryValue(42), "42");
  EXPECT_EQ(VersionProcedure::EncodeUrlQueryValue(-7), "-7");
  EXPECT_EQ(VersionProcedure::EncodeUrlQueryValue(1.5), "1.5");
  EXPECT_EQ(VersionProcedure::EncodeUrlQueryValue(nullptr), "");
  EXPECT_EQ(VersionProcedure::EncodeUrlQueryValue(std::optional<std::string>()), "");
}

TEST_F(VersionRequestTest, AnAcceptedReplySetsServerReviewHostsNoticesAndLogLevels) {
  // The two sizes add up to 1048576 + 524288 = 1572864 bytes, which is the 1.5 MiB expected as the
  // hot fix size below.
  api.Queue(R"({"code":1,"msg":"ok","time":0,"data":{"ip":"10.0.0.9","server_url":"127.0.0.1","server_port":7001,
      "server_code":12,"debug":true,"review":1,"login_notices_show":1,
      "zips":{"firstpkg":{"name":"a.zip","hash":"x","size":1048576},"patch_b":{"name":"b.zip","hash":"y","size":524288}}}})");
  Hosts({api.Host()});
  // Both levels start at values other than the expected ones, so the checks at the end can pass
  // only if the reply changed them.
  core::GLog::SetConsoleLogLevel(core::LogLevel::ALL);
  core::GLog::SetFileLogLevel(core::LogLevel::Debug);
  // The flag is static and may still be set from an earlier test. Cleared here, it can become true
  // only through the reply.
  VersionInfoMgr::IsReview = false;
  engine::RoutineHandle run = StartRequest();
  ASSERT_TRUE(RunUntilEnded(run));

  EXPECT_EQ(VersionProcedure::IPAddress, "10.0.0.9");
  const GameServer& server = VersionProcedure::Server();
  EXPECT_EQ(server.ip, "127.0.0.1");
  EXPECT_EQ(server.port, 7001);
  EXPECT_EQ(server.server_code, 12);
  EXPECT_TRUE(server.isDebug);
  EXPECT_TRUE(VersionInfoMgr::IsReview);
  EXPECT_FLOAT_EQ(VersionProcedure::LatestVersionInfo()->hotfix_size, 1.5f);
  EXPECT_EQ(procedure->LoginSysDialogInfo.login_notices_show, 1);
  EXPECT_EQ(SysAnnounceCtrl::Instance().m_loginSysDialogInfo.login_notices_show, 1);
  EXPECT_THAT(domain->calls, ::testing::Contains("env PreRelease")) << "review 1 means the pre-release hosts";
  // The login service takes over the server address of the reply as it stands, without the port.
  EXPECT_EQ(sdk::DomainsMgr::Instance().GetUrl(sdk::DomainService::Login), "127.0.0.1");
  EXPECT_EQ(core::GLog::ConsoleMinLevel(), core::LogLevel::Debug);
  EXPECT_EQ(core::GLog::FileMinLevel(), core::LogLevel::Info) << "a build without debug logs Info to the file";
}

TEST_F(VersionRequestTest, BundleKeysReachTheKeySlotsAndNoLogOrBusRecord) {
  // The context is a list of name and value parts between fourfold bars. The first has no colon
  // and the last an unused name, so both must be skipped, and the first key has a colon of its
  // own, so only the first colon may split. Each key contains the word SECRET to search for.
  api.Queue(R"({"code":1,"msg":"ok","time":0,"data":{"res_ver":"1.0.0.1",
      "context":"junk||||MasterKey:mk-SECRET-one:two||||IVMasterKey:iv-SECRET-three||||Other:zzz"}})");
  Hosts({api.Host()});
  // The level has to let the logged body through, or the search of the log lines would have
  // nothing to look at.
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  // The end is broadcast only for a check that has been started, and this test runs the request
  // without the procedure's own Execute.
  procedure->StartCheckForTests();
  // The procedure comes in as a parameter, because the lambda itself is gone by the time the
  // routine resumes.
  engine::RoutineHandle run = root->StartRoutine([](VersionProcedure& p) -> engine::Routine {
    engine::Routine request = p.RequestLatestVersion();
    co_await request;
    // The end broadcast hands the version record to its listeners, so it is the way by which the
    // keys could reach the bus.
    p.InvokeUpdateEnd(true);
  }(*procedure));
  ASSERT_TRUE(RunUntilEnded(run));

  // The keys have to be copied to their slots before the context is emptied, since the kept reply
  // no longer has them at the end.
  const auto keys = QexAssetProcedure::GetEncryptionKey();
  EXPECT_EQ(keys.first, "mk-SECRET-one:two");
  EXPECT_EQ(keys.second, "iv-SECRET-three");
  EXPECT_TRUE(logs->Contains("remote data: ")) << "the body was logged, without its context";
  EXPECT_THAT(EventNames(), ::testing::Contains("ON_VERSION_CHECK_END"));
  for (const std::string& line : logs->Messages()) EXPECT_THAT(line, ::testing::Not(HasSubstr("SECRET"))) << line;
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(bus.empty());
  for (const BusEvent& event : bus) {
    // The free texts of an event are searched one by one, and the context in its version record
    // after them.
    for (const std::string* text : {&event.text, &event.record.msg, &event.record.errorMsg, &event.record.url}) {
      EXPECT_THAT(*text, ::testing::Not(HasSubstr("SECRET"))) << event.name;
    }
    EXPECT_THAT(event.info.context, ::testing::Not(HasSubstr("SECRET"))) << event.name;
  }
  EXPECT_TRUE(VersionProcedure::LatestVersionInfo()->context.empty()) << "the kept reply forgets the keys";
}

}  // namespace
}  // namespace vg::startup::test
