// Build tool: makes the patch archives of the demo CDN from the content folder, the way the
// content pipeline of a release would.
//
//   vgpatchbuilder --content DIR --app-version V --platform NAME --out DIR
//
// <content>/patches/release.json names the resource version the CDN offers ({"res_ver": ...});
// every folder <content>/patches/<patch>/ is one patch, with one folder per asset package it
// updates. A package folder holds the bundle files the patch carries and "patch.json", the
// bundles and assets it adds to the package's shipped manifest (an entry of the same name or
// location replaces the shipped one). The archive of a patch holds, per package,
// "<package>/manifest.json" (the shipped manifest at the new version, with the additions and the
// byte size of every carried bundle) and the carried files; it is written to
//
//   <out>/<channel>/<platform>/<app version>/<res version>/<patch>_<res version>.zip
//
// (the channel is the build configuration's m_Channel), which is where the client asks for it
// below the CDN's "/uploads/diff/". <out>/release.json then lists what the version reply offers:
// {"app_ver", "res_ver", "zips": {<patch>: {"name", "hash" (MD5 hex), "size"}}}. The same
// content gives the same bytes: entries in name order, fixed times, no owner fields. The old
// <out> is replaced whole.
//
// Exit status: 0 when written, 2 (with one line naming the file and the reason) otherwise.

#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr std::uintmax_t kMaxInputBytes = 64u << 20;
// 2026-01-01 00:00:00 UTC, the time of every entry.
constexpr std::time_t kEntryTime = 1767225600;

struct Options {
  fs::path content;
  std::string appVersion;
  std::string platform;
  fs::path out;
};

std::string ReadFile(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) throw std::runtime_error(path.string() + " cannot be read: " + ec.message());
  if (size > kMaxInputBytes) throw std::runtime_error(path.string() + " is larger than 64 MB");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (!in) throw std::runtime_error(path.string() + " cannot be read");
  return bytes;
}

ordered_json ReadJson(const fs::path& path) {
  try {
    return ordered_json::parse(ReadFile(path));
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path.string() + " is not valid JSON: " + e.what());
  }
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + " cannot be written");
}

std::vector<fs::path> SortedEntries(const fs::path& folder, bool folders) {
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().front() == '.') continue;
    if (folders ? entry.is_directory() : entry.is_regular_file()) entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The shipped manifest at `version` with the patch's bundles and assets; an addition with the
// name (bundles) or location (assets) of a shipped entry replaces it.
ordered_json MergeManifest(ordered_json manifest, const ordered_json& additions, const std::string& version,
                           const fs::path& origin) {
  if (!manifest.is_object() || !additions.is_object()) throw std::runtime_error(origin.string() + ": not an object");
  manifest["version"] = version;
  const auto merge = [&](const char* list, const char* key) {
    if (!additions.contains(list)) return;
    ordered_json& target = manifest[list];
    if (!target.is_array() || !additions[list].is_array()) {
      throw std::runtime_error(origin.string() + ": \"" + list + "\" is not an array");
    }
    for (const ordered_json& entry : additions[list]) {
      if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) {
        throw std::runtime_error(origin.string() + ": an entry of \"" + list + "\" has no \"" + key + "\"");
      }
      auto same = std::find_if(target.begin(), target.end(),
                               [&](const ordered_json& shipped) { return shipped.value(key, "") == entry[key]; });
      if (same != target.end()) {
        *same = entry;
      } else {
        target.push_back(entry);
      }
    }
  };
  merge("bundles", "name");
  merge("assets", "location");
  return manifest;
}

// Writes the entries (archive name -> bytes) in name order.
void WriteZip(const fs::path& path, const std::map<std::string, std::string>& entries) {
  fs::create_directories(path.parent_path());
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error(path.string() + " cannot be created");
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error(path.string() + ": cannot add " + name);
    }
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  }
  if (zip_close(archive) != 0) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(path.string() + " cannot be written: " + reason);
  }
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

// A version or platform becomes a folder of the CDN: plain names only.
void CheckPlainName(const std::string& what, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.front() == '.' ||
      name.find_first_of("/\\") != std::string::npos) {
    throw std::runtime_error(what + " \"" + name + "\" is not a plain name");
  }
}

void Build(const Options& options) {
  const fs::path patches = options.content / "patches";
  const ordered_json release = ReadJson(patches / "release.json");
  if (!release.contains("res_ver") || !release["res_ver"].is_string()) {
    throw std::runtime_error((patches / "release.json").string() + " has no \"res_ver\" text");
  }
  const std::string resVersion = release["res_ver"];
  const ordered_json config = ReadJson(options.content / "resources" / "BuiltinConfig.json");
  const int channel = config.value("m_Channel", 0);
  CheckPlainName("the resource version", resVersion);
  CheckPlainName("the application version", options.appVersion);
  CheckPlainName("the platform", options.platform);

  const fs::path staging = options.out.string() + ".new";
  fs::remove_all(staging);
  const fs::path folder = staging / std::to_string(channel) / options.platform / options.appVersion / resVersion;
  ordered_json zips = ordered_json::object();
  for (const fs::path& patch : SortedEntries(patches, true)) {
    std::map<std::string, std::string> entries;
    for (const fs::path& package : SortedEntries(patch, true)) {
      const std::string name = package.filename().string();
      const fs::path shipped = options.content / "packages" / name / "manifest.json";
      const ordered_json additions =
          fs::exists(package / "patch.json") ? ReadJson(package / "patch.json") : ordered_json::object();
      ordered_json manifest = MergeManifest(ReadJson(shipped), additions, resVersion, package);
      std::map<std::string, std::size_t> carried;
      for (const fs::path& file : SortedEntries(package, false)) {
        const std::string fileName = file.filename().string();
        if (fileName == "patch.json" || fileName == "manifest.json") continue;
        entries[name + "/" + fileName] = ReadFile(file);
        carried[fileName] = entries[name + "/" + fileName].size();
      }
      // The client checks a delivered bundle against its size before it installs the patch.
      for (ordered_json& bundle : manifest["bundles"]) {
        if (!bundle.is_object()) continue;
        const auto size = carried.find(bundle.value("name", ""));
        if (size != carried.end()) bundle["size"] = size->second;
      }
      entries[name + "/manifest.json"] = manifest.dump(2) + "\n";
    }
    if (entries.empty()) continue;
    const std::string archiveName = patch.filename().string() + "_" + resVersion + ".zip";
    WriteZip(folder / archiveName, entries);
    const std::string bytes = ReadFile(folder / archiveName);
    zips[patch.filename().string()] = {{"name", archiveName}, {"hash", Md5Hex(bytes)}, {"size", bytes.size()}};
  }
  const ordered_json offer = {{"app_ver", options.appVersion}, {"res_ver", resVersion}, {"zips", zips}};
  WriteFile(staging / "release.json", offer.dump(2) + "\n");
  fs::remove_all(options.out);
  fs::rename(staging, options.out);
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const std::string value = argv[i + 1];
    if (arg == "--content") {
      options.content = value;
    } else if (arg == "--app-version") {
      options.appVersion = value;
    } else if (arg == "--platform") {
      options.platform = value;
    } else if (arg == "--out") {
      options.out = value;
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || options.content.empty() || options.appVersion.empty() || options.platform.empty() ||
      options.out.empty()) {
    return std::nullopt;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: vgpatchbuilder --content DIR --app-version V --platform NAME --out DIR\n");
    return 2;
  }
  try {
    Build(*options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vgpatchbuilder: %s\n", error.what());
    return 2;
  }
  return 0;
}
