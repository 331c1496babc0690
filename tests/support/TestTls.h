#pragma once
// TLS for loopback tests: a throw-away certificate authority and a server certificate for the
// given DNS names, made with OpenSSL when the test runs, and an HTTPS server on 127.0.0.1 that
// presents it. Clients trust the CA's PEM file; verification stays on.
//
//   TempDir dir;
//   TestCertificates certs = TestCertificates::Make(dir.path(), {"gameapi.r2.test"});
//   LoopbackHttpsServer https(certs);
//   https.server().Get("/version", [](auto&, auto& res) { res.set_content("ok", "text/plain"); });
//   https.Start();
//   driver.SetCaCertificateFile(certs.caFile);
//   driver.SetConnectTo({"gameapi.r2.test:443:127.0.0.1:" + std::to_string(https.port())});

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vg::test {

struct TestCertificates {
  std::string caFile;       // PEM of the CA certificate
  std::string certFile;     // PEM of the server certificate
  std::string keyFile;      // PEM of the server's private key

  // Throws std::runtime_error when OpenSSL fails.
  static TestCertificates Make(const std::string& folder, const std::vector<std::string>& dnsNames);
};

class LoopbackHttpsServer {
 public:
  explicit LoopbackHttpsServer(const TestCertificates& certificates);
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // Register handlers before Start.
  httplib::Server& server();
  void Start();
  int port() const { return m_Port; }
  int RequestCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  std::thread m_Thread;
  int m_Port = -1;
};

}  // namespace vg::test
