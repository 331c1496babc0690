// The server side needs cpp-httplib's TLS classes; Debian's library is built with them.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "support/TestTls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace vg::test {

namespace {

// These deleters let the smart pointers free OpenSSL objects when Check throws halfway through.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test TLS: ") + what + " failed");
}

Key NewKey() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

// Adds one extension from OpenSSL's text form. The context supplies both certificates, from which
// values such as "hash" and "keyid" are worked out, so the subject's key must already be set.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "certificate extension");
  // X509_add_ext stores a copy, so the original is freed here; -1 appends it at the end.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Gives an unsigned certificate without an issuer; the caller sets the issuer, adds extensions and
// signs it, in that order.
Cert NewCert(EVP_PKEY* key, const char* commonName, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // The field counts from zero, so 2 means X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Validity begins an hour ago, so a small clock difference does not make the certificate "not
  // yet valid"; it ends seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  // This pointer belongs to the certificate, so the name is edited in place and must not be freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

// Writes the certificate if there is one, otherwise the private key, without encryption. The
// result is checked only after fclose, so a failed write does not leak the file.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "opening a PEM file");
  const bool ok = cert ? PEM_write_X509(file, cert) == 1
                       : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(file);
  Check(ok, "writing a PEM file");
}

}  // namespace

// Builds a self-signed CA, then a server certificate signed with the CA's key, and writes three
// PEM files into the folder, which must already exist. The CA's private key is not written, so it
// is gone when the call returns.
TestCertificates TestCertificates::Make(const std::string& folder, const std::vector<std::string>& dnsNames) {
  Key caKey = NewKey();
  Cert ca = NewCert(caKey.get(), "vgclient test CA", 1);
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  // The server's "keyid" extension below is taken from this identifier, so it must be added first.
  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers the names, dates and extensions set above.
  Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "signing the CA");

  Key serverKey = NewKey();
  Cert server = NewCert(serverKey.get(), dnsNames.empty() ? "localhost" : dnsNames.front().c_str(), 2);
  X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
  std::string san;
  // Names {"a.test", "b.test"} become "DNS:a.test,DNS:b.test"; an empty list leaves the extension
  // out.
  for (const std::string& name : dnsNames) san += (san.empty() ? "DNS:" : ",DNS:") + name;
  if (!san.empty()) AddExtension(server.get(), ca.get(), NID_subject_alt_name, san.c_str());
  AddExtension(server.get(), ca.get(), NID_basic_constraints, "CA:FALSE");
  AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid");
  Check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "signing the server certificate");

  TestCertificates out{folder + "/ca.pem", folder + "/server.pem", folder + "/server.key"};
  WritePem(out.caFile, ca.get(), nullptr);
  WritePem(out.certFile, server.get(), nullptr);
  WritePem(out.keyFile, nullptr, serverKey.get());
  return out;
}

struct LoopbackHttpsServer::Impl {
  explicit Impl(const TestCertificates& c) : server(c.certFile.c_str(), c.keyFile.c_str()) {}
  httplib::SSLServer server;
  // Atomic because server threads add to it while the test reads it.
  std::atomic<int> requests{0};
};

LoopbackHttpsServer::LoopbackHttpsServer(const TestCertificates& certificates)
    : m_Impl(std::make_unique<Impl>(certificates)) {
  Check(m_Impl->server.is_valid(), "loading the server certificate");
  // One request per connection, so stopping never waits for an idle keep-alive connection.
  m_Impl->server.set_keep_alive_max_count(1);
  // Runs before routing, so requests that no handler matches count too; Unhandled lets normal
  // routing go on.
  m_Impl->server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    m_Impl->requests.fetch_add(1);
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  // stop makes the listening call return, so the join can finish before the server is destroyed.
  m_Impl->server.stop();
  if (m_Thread.joinable()) m_Thread.join();
}

httplib::Server& LoopbackHttpsServer::server() { return m_Impl->server; }

void LoopbackHttpsServer::Start() {
  // Binding before the thread starts means the port is known, and a failure is thrown, on the
  // caller's thread.
  m_Port = m_Impl->server.bind_to_any_port("127.0.0.1");
  Check(m_Port > 0, "binding the HTTPS server");
  m_Thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
  while (!m_Impl->server.is_running()) std::this_thread::yield();
}

int LoopbackHttpsServer::RequestCount() const { return m_Impl->requests.load(); }

}  // namespace vg::test
