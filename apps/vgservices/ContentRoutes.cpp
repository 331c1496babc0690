#include "ContentRoutes.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace vg::services {

namespace fs = std::filesystem;

namespace {

// The whole file, or nothing when it is missing, not a regular file or above the cap.
std::optional<std::string> ReadCapped(const fs::path& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) return std::nullopt;
  return bytes;
}

void ReplaceAll(std::string& text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool ContentRoutes::IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

ContentRoutes::Release ContentRoutes::ReadRelease() const {
  Release release;
  const fs::path path = m_Config.cdnDir / "release.json";
  const std::optional<std::string> text = ReadCapped(path, kMaxJsonBytes);
  if (!text) return release;
  try {
    const nlohmann::json offer = nlohmann::json::parse(*text);
    const nlohmann::json& zips = offer.at("zips");
    if (!zips.is_object()) throw std::runtime_error("\"zips\" is not an object");
    release.appVersion = offer.at("app_ver").get<std::string>();
    release.resVersion = offer.at("res_ver").get<std::string>();
    release.zipsJson = zips.dump();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "[vgservices] %s is not a release (%s): no patch offered\n", path.c_str(), error.what());
    return Release{};
  }
  return release;
}

std::string ContentRoutes::Expand(std::string text) const {
  // Versions go inside quotes of the template: their JSON escapes without the quotes.
  const auto inner = [](const std::string& value) {
    const std::string quoted = nlohmann::json(value).dump();
    return quoted.substr(1, quoted.size() - 2);
  };
  if (text.find("{{app_ver}}") != std::string::npos || text.find("{{res_ver}}") != std::string::npos ||
      text.find("{{zips}}") != std::string::npos) {
    const Release release = ReadRelease();
    ReplaceAll(text, "{{app_ver}}", inner(release.appVersion));
    ReplaceAll(text, "{{res_ver}}", inner(release.resVersion));
    ReplaceAll(text, "{{zips}}", release.zipsJson);
  }
  std::string baseUrl;
  {
    std::lock_guard lock(m_Mutex);
    baseUrl = m_BaseUrl;
  }
  ReplaceAll(text, "{{http}}", baseUrl);
  ReplaceAll(text, "{{game_host}}", m_Config.gameHost);
  ReplaceAll(text, "{{game_port}}", std::to_string(m_Config.gamePort));
  return text;
}

void ContentRoutes::SetBaseUrl(std::string baseUrl) {
  std::lock_guard lock(m_Mutex);
  m_BaseUrl = std::move(baseUrl);
}

void ContentRoutes::Install(httplib::Server& server, std::string baseUrl) {
  SetBaseUrl(std::move(baseUrl));
  const auto serveJson = [this](const fs::path& file, httplib::Response& response) {
    const std::optional<std::string> text = ReadCapped(file, kMaxJsonBytes);
    if (!text) {
      response.status = 404;
      return;
    }
    response.set_content(Expand(*text), "application/json");
  };
  server.Get("/api/update_v2/index", [this, serveJson](const httplib::Request&, httplib::Response& response) {
    serveJson(m_Config.servicesDir / "version.json", response);
  });
  server.Get("/api/update_v2/index/pkgs", [this, serveJson](const httplib::Request&, httplib::Response& response) {
    serveJson(m_Config.servicesDir / "pkgs.json", response);
  });
  server.Get(R"(/notices/([^/]+))", [this, serveJson](const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    if (!IsPlainName(name)) {
      response.status = 404;
      return;
    }
    serveJson(m_Config.servicesDir / "notices" / name, response);
  });
  server.Get(R"(/uploads/diff/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
    fs::path file = m_Config.cdnDir;
    for (const std::string& part : SplitPath(request.matches[1])) {
      if (!IsPlainName(part)) {
        response.status = 404;
        return;
      }
      file /= part;
    }
    std::optional<std::string> bytes = ReadCapped(file, kMaxArchiveBytes);
    if (!bytes) {
      response.status = 404;
      return;
    }
    // The HTTP library answers a Range header from the whole content (206 and Content-Range).
    response.set_content(std::move(*bytes), "application/zip");
  });
  if (m_Config.verbose) {
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
      std::printf("[vgservices] %s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
      std::fflush(stdout);
    });
  }
}

}  // namespace vg::services
