#pragma once
// Stand-ins of the patch servers on the loopback test server: the content CDN serving real zip
// patches made from the demo bundles, and the game API's optional-patch list ("/pkgs").
//
//   test::CdnStub cdn;                                      // base "/a" answers 404, "/b" serves
//   cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive);   // the path, before Start
//   cdn.Start();                                            // BaseA() and BaseB() from now on
//   test::PkgsApiStub api(http);                            // GET /api/update_v2/index/pkgs
//   api.SetReply(R"({"code":1,"data":{"zip_url":[...],"zips":{...}}})");

#include <openssl/md5.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "assets/patch/support/ZipFixture.h"
#include "support/LoopbackHttpServer.h"

namespace vg::test {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A patch archive as the build packs it: one folder per package, here the demo's
// "DefaultPackage" (its manifest and bundles) and, when asked, a small second package.
inline std::string DemoPatchZip(bool withExtraPackage = true) {
  std::vector<ZipFixtureEntry> entries;
  const std::filesystem::path demo = std::filesystem::path(VG_TEST_CONTENT_DIR) / "packages" / "DefaultPackage";
  for (const auto& file : std::filesystem::directory_iterator(demo)) {
    entries.push_back({"DefaultPackage/" + file.path().filename().string(), ReadFileBytes(file.path())});
  }
  if (withExtraPackage) {
    entries.push_back({"ExtraPackage/manifest.json", R"({"version": "1.0.0", "bundles": [], "assets": []})"});
  }
  return BuildZip(entries);
}

inline std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[16];
  MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : digest) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Two CDN bases on one server: "/a/..." answers 404 (and counts), "/b/..." serves what Serve
// registered.
class CdnStub {
 public:
  CdnStub() {
    m_Http.server().Get(R"(/a/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      m_Http.Record(request);
      ++m_RequestsA;
      response.status = 404;
    });
  }
  // Register before Start. `path` starts with "/b/".
  void Serve(const std::string& path, std::shared_ptr<const std::string> body, ServeOptions options = {}) {
    m_Http.ServeFile(path, std::move(body), std::move(options));
  }
  void Start() { m_Http.Start(); }
  std::string BaseA() const { return m_Http.Url("/a"); }
  std::string BaseB() const { return m_Http.Url("/b"); }
  int RequestsA() const { return m_RequestsA.load(); }
  LoopbackHttpServer& http() { return m_Http; }

 private:
  LoopbackHttpServer m_Http;
  std::atomic<int> m_RequestsA{0};
};

// GET /api/update_v2/index/pkgs answers the reply set last; Hold() makes later requests wait
// until the server is released.
class PkgsApiStub {
 public:
  explicit PkgsApiStub(LoopbackHttpServer& http) : m_Http(http) {
    http.server().Get("/api/update_v2/index/pkgs", [this](const httplib::Request& request, httplib::Response& response) {
      m_Http.Record(request);
      ++m_Requests;
      if (m_Hold.load()) m_Http.WaitUntilReleased();
      std::lock_guard lock(m_Mutex);
      response.set_content(m_Reply, "application/json");
    });
  }
  void SetReply(std::string reply) {
    std::lock_guard lock(m_Mutex);
    m_Reply = std::move(reply);
  }
  void Hold(bool hold) { m_Hold = hold; }
  int Requests() const { return m_Requests.load(); }

 private:
  LoopbackHttpServer& m_Http;
  std::mutex m_Mutex;
  std::string m_Reply = R"({"code":1,"msg":"","time":0,"data":{}})";
  std::atomic<bool> m_Hold{false};
  std::atomic<int> m_Requests{0};
};

}  // namespace vg::test
