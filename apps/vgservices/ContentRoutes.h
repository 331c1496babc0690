#pragma once
// The HTTP side of the local services, all on one loopback port:
//
//   GET /api/update_v2/index         the version reply      <services>/version.json
//   GET /api/update_v2/index/pkgs    the optional patches   <services>/pkgs.json
//   GET /notices/<name>              a login notice         <services>/notices/<name>
//   GET /uploads/diff/<path...>      a patch archive        <cdn>/<path...>  (Range requests too)
//
// The JSON answers are templates: "{{http}}" becomes this server's base URL, "{{game_host}}" and
// "{{game_port}}" the game server's address, so the content folder never names a port.
// "{{app_ver}}", "{{res_ver}}" and "{{zips}}" (a JSON object) become what <cdn>/release.json
// offers, the file that the build writes beside the archives it makes (vgpatchbuilder); without
// one (or with one that is not valid) the versions are empty and no patch is offered. Every
// path component of a request must be a plain name (no "..", no hidden names, no separators);
// anything else is refused with 404 before the file system is asked. Files are read with a size
// cap, so a stray large file is refused rather than loaded.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace vg::services {

struct ContentRoutesConfig {
  std::filesystem::path servicesDir;  // version.json, pkgs.json, notices/
  std::filesystem::path cdnDir;       // patch archives below uploads/diff/
  std::string gameHost = "127.0.0.1";
  int gamePort = 0;
  bool verbose = false;  // one stdout line per request
};

class ContentRoutes {
 public:
  static constexpr std::uintmax_t kMaxJsonBytes = 1024 * 1024;
  static constexpr std::uintmax_t kMaxArchiveBytes = 512ull * 1024 * 1024;

  explicit ContentRoutes(ContentRoutesConfig config) : m_Config(std::move(config)) {}

  // Installs the routes; `baseUrl` is what "{{http}}" becomes.
  void Install(httplib::Server& server, std::string baseUrl);
  // For a server whose port is known only once it runs (set before the first request).
  void SetBaseUrl(std::string baseUrl);

  // True for a name that may stand for one file or folder: not empty, not "." or "..", no '/',
  // '\\' or NUL, not starting with '.'.
  static bool IsPlainName(const std::string& name);
  // The text with every template key replaced.
  std::string Expand(std::string text) const;

  // What <cdn>/release.json offers.
  struct Release {
    std::string appVersion;
    std::string resVersion;
    std::string zipsJson = "{}";
  };
  Release ReadRelease() const;

 private:
  ContentRoutesConfig m_Config;
  mutable std::mutex m_Mutex;
  std::string m_BaseUrl;  // guarded by m_Mutex (the server's threads read it)
};

}  // namespace vg::services
