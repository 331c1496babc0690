#pragma once
// The manifest of one package: its bundles (file, patch group, encrypted flag, tags) and the
// assets by location (bundle, type, declared runtime memory size, test knob).
//   { "version": "1.0",
//     "bundles": [ { "name": "ui.bundle", "group": "", "encrypted": false, "tags": ["ui"],
//                    "size": 5120 } ],
//     "assets": [ { "location": "firstpkg/ui/coin", "bundle": "ui.bundle",
//                   "type": "ScenodeTemplate", "memorySize": 2048,
//                   "test": { "frames": 2 } } ] }
// A bundle file holds the payloads of its assets: { "assets": { "<location>": <payload> } };
// a bundle of raw files ("type": "RawFile") is the file itself. Scenes have "type": "Scene" and
// an optional "name" (default: the last part of the location).
// A bundle's "size" (optional) is the byte length of its file, so a delivered folder can be
// checked before it is used.
// Bad entries are logged and skipped; a document that cannot be read at all fails the parse.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vg::engine {

// How a location's load ends: after `frames` frames (0: inside the load call), or failed with
// `failure` when that is not empty. Lets tests reach the immediate, pending and failing paths.
struct LoadKnob {
  int frames = 1;
  std::string failure;

  static LoadKnob AtOnce() { return {0, {}}; }
  static LoadKnob AfterFrames(int frames) { return {frames, {}}; }
  static LoadKnob Failing(std::string text, int frames = 0) { return {frames, std::move(text)}; }
};

struct BundleRecord {
  std::string name;   // also the bundle's file name in the package folder
  std::string group;  // patch group; empty for the base content
  bool encrypted = false;
  std::vector<std::string> tags;
  std::int64_t size = -1;  // bytes of the bundle file; -1 when the manifest names none
};

struct AssetRecord {
  std::string location;
  std::string bundle;
  std::string type;        // registered type name, "Scene" or "RawFile"
  std::string sceneName;   // scenes only
  std::int64_t memorySize = 0;
  LoadKnob knob;
};

class PackageManifest {
 public:
  static constexpr std::size_t kMaxBytes = 16u << 20;
  static constexpr std::size_t kMaxEntries = 100000;
  static constexpr std::size_t kMaxNameLength = 1024;
  static constexpr int kMaxKnobFrames = 100000;
  static constexpr std::int64_t kMaxMemorySize = std::int64_t{1} << 40;

  // Nullopt (error logged with `origin`) when the text is not a manifest at all. With `failure`
  // the reason goes there instead of the log (bad entries are still logged).
  static std::optional<PackageManifest> Parse(std::string_view text, std::string_view origin,
                                              std::string* failure = nullptr);

  const std::string& Version() const { return m_Version; }
  const BundleRecord* FindBundle(std::string_view name) const;
  const AssetRecord* FindAsset(std::string_view location) const;
  const std::vector<AssetRecord>& Assets() const { return m_Assets; }
  const std::vector<BundleRecord>& Bundles() const { return m_Bundles; }

  // A bundle name that is safe as a file name below the package folder.
  static bool IsSafeBundleName(std::string_view name);

 private:
  void ReadBundles(const nlohmann::json& list, std::string_view origin);
  void ReadAssets(const nlohmann::json& list, std::string_view origin);

  std::string m_Version;
  std::vector<BundleRecord> m_Bundles;
  std::vector<AssetRecord> m_Assets;
  std::map<std::string, std::size_t, std::less<>> m_BundleIndex;
  std::map<std::string, std::size_t, std::less<>> m_AssetIndex;
};

}  // namespace vg::engine
