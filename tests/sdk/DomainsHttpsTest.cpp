// Host fail-over end to end: the SDK's roots, a first host that refuses, a second that answers
// over HTTPS with a certificate of a test CA made now, the success persisted across a restart.
#include "SdkTest.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/VantelEventHub.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "support/TestTls.h"

namespace vg::test {
namespace {

using sdk::DomainService;
using sdk::DomainsMgr;

// Fetches the version over real loopback connections while DomainsMgr picks the host. FetchVersion
// asks for a URL, sends the request, and reports success or failure back, since that report
// decides which URL comes next. StartHosts registers the event hub first, then the manager, then
// sets the environment; it is run again after a restart.
class DomainsHttpsTest : public SdkTest {
 protected:
  // What the version check does: tries the candidates in turn and reports each result.
  std::string FetchVersion(std::vector<std::string>& tried) {
    DomainsMgr& hosts = DomainsMgr::Instance();
    auto& driver = runtime().Extension<engine::WebRequestDriver>();
    // The count is read once and bounds the loop. GetUrl starts again at the first host when all
    // have failed, so waiting for an empty answer could go on for ever.
    const int candidates = hosts.GetCandidateCount(DomainService::GameApi);
    for (int attempt = 0; attempt < candidates; ++attempt) {
      std::optional<std::string> url = hosts.GetUrl(DomainService::GameApi);
      if (!url) break;
      tried.push_back(*url);
      auto request = engine::WebRequest::Get(*url);
      request->SetTimeout(10);
      request->Send();
      // The test drives the request itself, waiting for network activity and stepping the runtime
      // in turn until it is done.
      while (!request->IsDone()) {
        driver.WaitForActivity(50);
        Step();
      }
      if (request->result() == engine::WebRequestResult::Success) {
        hosts.MarkSuccess(DomainService::GameApi, *url);
        return request->downloadedText();
      }
      hosts.MarkFail(DomainService::GameApi, *url);
    }
    // No candidate answered. A success with an empty body would look the same to the caller.
    return {};
  }

  void StartHosts() {
    sdk::VantelEventHub::EnsureRegistered();
    DomainsMgr::Instance().Regist();
    DomainsMgr::Instance().SetEnv(sdk::DomainEnv::Release);
  }
};

TEST_F(DomainsHttpsTest, TheFirstRootRefusesTheSecondAnswersAndIsUsedFirstAfterARestart) {
  TempDir certDir;
  // The certificate names just the second host, the one that is meant to answer.
  const TestCertificates certs = TestCertificates::Make(certDir.path(), {"gameapi.r2.test"});
  LoopbackHttpsServer https(certs);
  https.server().Get("/version", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"code":1})", "application/json");
  });
  https.Start();
  RefusingPort refusing;
  auto& driver = runtime().Extension<engine::WebRequestDriver>();
  driver.SetCaCertificateFile(certs.caFile);
  // The URLs keep their host names and port 443, and the connections are led to loopback: r1 to
  // the refusing port, r2 to the HTTPS server.
  driver.SetConnectTo({"gameapi.r1.test:443:127.0.0.1:" + std::to_string(refusing.port()),
                       "gameapi.r2.test:443:127.0.0.1:" + std::to_string(https.port())});

  // The answer is set up before the pull that asks for it.
  sdk.AnswerNext("GetGameDomains", 1306, std::string(R"(["r1.test","r2.test"])"));
  StartHosts();
  DomainsMgr::Instance().PullSdkDomains();
  DeliverSdkAnswers();
  ASSERT_EQ(engine::StoredSettings::GetString("KRDomain.SdkDomains"), "r1.test|r2.test");

  std::vector<std::string> tried;
  EXPECT_EQ(FetchVersion(tried), R"({"code":1})");
  EXPECT_EQ(tried, (std::vector<std::string>{"https://gameapi.r1.test/version", "https://gameapi.r2.test/version"}));
  EXPECT_EQ(engine::StoredSettings::GetString("KRDomain.SuccessDomain"), "r2.test");
  EXPECT_EQ(https.RequestCount(), 1);

  Restart();
  StartHosts();
  tried.clear();
  EXPECT_EQ(FetchVersion(tried), R"({"code":1})");
  // The roots are not pulled again here. In list order r1 would come first, so a single try at r2
  // shows that the stored success was used.
  EXPECT_EQ(tried, (std::vector<std::string>{"https://gameapi.r2.test/version"}));
}

TEST_F(DomainsHttpsTest, AHostWhoseCertificateIsNotTrustedCountsAsAFailure) {
  TempDir certDir;
  const TestCertificates certs = TestCertificates::Make(certDir.path(), {"gameapi.r2.test"});
  LoopbackHttpsServer https(certs);
  https.server().Get("/version", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  https.Start();
  auto& driver = runtime().Extension<engine::WebRequestDriver>();  // the system's CAs only
  driver.SetConnectTo({"gameapi.r2.test:443:127.0.0.1:" + std::to_string(https.port())});
  // Stored before StartHosts, so the manager finds the root without asking the SDK.
  engine::StoredSettings::SetString("KRDomain.SdkDomains", "r2.test");
  StartHosts();
  std::vector<std::string> tried;
  EXPECT_EQ(FetchVersion(tried), "");
  EXPECT_EQ(tried, (std::vector<std::string>{"https://gameapi.r2.test/version"}));
  // The handshake fails before any HTTP request is sent, so the server counts none.
  EXPECT_EQ(https.RequestCount(), 0);
}

}  // namespace
}  // namespace vg::test
