/*
 * Turns manifest text into bundle and asset records that are found by name or location. Parse
 * checks the document as a whole, then reads the bundles before the assets, because an asset is
 * kept only if its bundle was accepted. The index maps hold positions in the record vectors, so
 * they stay right when the vectors grow or the manifest is copied.
 */
#include "engine/packages/PackageManifest.h"

#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"
#include "engine/storage/JsonText.h"

namespace vg::engine {

namespace {

void ManifestError(std::string_view origin, const std::string& why) {
  Debug::LogError("[PackageManifest] " + std::string(origin) + ": " + why);
}

// A string member of at most kMaxNameLength bytes; "" when absent; nullopt when unusable.
std::optional<std::string> Text(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end()) return std::string();
  if (!it->is_string()) return std::nullopt;
  const auto& text = it->get_ref<const std::string&>();
  if (text.size() > PackageManifest::kMaxNameLength) return std::nullopt;
  return text;
}

// A byte count from 0 to kMaxMemorySize into `out` when present; false when it is unusable.
bool ReadByteCount(const nlohmann::json& entry, const char* key, std::int64_t& out) {
  auto it = entry.find(key);
  if (it == entry.end()) return true;
  // An unsigned count of 2^63 or more turns negative in the int64 conversion, so the test for
  // below 0 refuses it too.
  if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
      it->get<std::int64_t>() > PackageManifest::kMaxMemorySize) {
    return false;
  }
  out = it->get<std::int64_t>();
  return true;
}

// Without a "test" member the knob keeps its default of one frame and no failure; "frames": 2
// alone changes only the frame count. Nullopt, for a bad value, makes ReadAssets skip the whole
// asset.
std::optional<LoadKnob> ReadKnob(const nlohmann::json& entry) {
  LoadKnob knob;
  auto test = entry.find("test");
  if (test == entry.end()) return knob;
  if (!test->is_object()) return std::nullopt;
  if (auto frames = test->find("frames"); frames != test->end()) {
    if (!frames->is_number_integer()) return std::nullopt;
    auto value = frames->get<std::int64_t>();
    if (value < 0 || value > PackageManifest::kMaxKnobFrames) return std::nullopt;
    knob.frames = static_cast<int>(value);
  }
  auto failure = Text(*test, "fail");
  if (!failure) return std::nullopt;
  knob.failure = *failure;
  return knob;
}

}  // namespace

std::optional<PackageManifest> PackageManifest::Parse(std::string_view text,
                                                      std::string_view origin,
                                                      std::string* failure) {
  const auto fail = [&](const std::string& why) -> std::optional<PackageManifest> {
    if (failure != nullptr) {
      *failure = why;
    } else {
      ManifestError(origin, why);
    }
    return std::nullopt;
  };
  // Checked before parsing, so an oversized text costs no parse. The limit is 16 << 20 = 16777216
  // bytes, and a text of exactly that size passes.
  if (text.size() > kMaxBytes) return fail("is larger than the manifest limit");
  std::string problem;
  std::optional<nlohmann::json> parsed = ParseJsonText(text, problem);
  if (!parsed) return fail("is not valid JSON (" + problem + ")");
  nlohmann::json& document = *parsed;
  if (!document.is_object()) return fail("is not a JSON object");
  auto bundles = document.find("bundles");
  auto assets = document.find("assets");
  if (bundles == document.end() || !bundles->is_array() || assets == document.end() ||
      !assets->is_array()) {
    return fail("has no \"bundles\" and \"assets\" arrays");
  }
  if (bundles->size() > kMaxEntries || assets->size() > kMaxEntries) {
    return fail("has more entries than the manifest limit");
  }
  PackageManifest manifest;
  // An unusable version does not fail the parse; the version just stays empty.
  if (auto version = Text(document, "version")) manifest.m_Version = *version;
  manifest.ReadBundles(*bundles, origin);
  manifest.ReadAssets(*assets, origin);
  return manifest;
}

// An entry is checked in full before it is stored, so a skipped one leaves nothing in the vector
// or the index. Of two bundles with one name, the first usable one wins.
void PackageManifest::ReadBundles(const nlohmann::json& list, std::string_view origin) {
  for (const auto& entry : list) {
    if (!entry.is_object()) {
      ManifestError(origin, "a bundle entry is not an object");
      continue;
    }
    auto name = Text(entry, "name");
    auto group = Text(entry, "group");
    if (!name || !group || !IsSafeBundleName(*name)) {
      ManifestError(origin, "a bundle entry has no usable name or group");
      continue;
    }
    if (m_BundleIndex.count(*name)) {
      ManifestError(origin, "bundle " + *name + " is listed twice");
      continue;
    }
    // size is not given here and keeps its default of -1, which ReadByteCount leaves alone when
    // the entry has no "size".
    BundleRecord record{*name, *group, false, {}};
    if (auto encrypted = entry.find("encrypted"); encrypted != entry.end()) {
      if (!encrypted->is_boolean()) {
        ManifestError(origin, "bundle " + *name + " has a bad \"encrypted\" flag");
        continue;
      }
      record.encrypted = encrypted->get<bool>();
    }
    if (!ReadByteCount(entry, "size", record.size)) {
      ManifestError(origin, "bundle " + *name + " has a bad \"size\"");
      continue;
    }
    // Tags are read leniently: a "tags" member that is not an array, or a tag that is no string or
    // too long, is dropped without a log line and the bundle is kept.
    if (auto tags = entry.find("tags"); tags != entry.end() && tags->is_array()) {
      for (const auto& tag : *tags) {
        if (tag.is_string() && tag.get_ref<const std::string&>().size() <= kMaxNameLength) {
          record.tags.push_back(tag.get<std::string>());
        }
      }
    }
    // The vector's size before push_back is the position the record gets: with 3 bundles stored,
    // the index is 3. This has to come first, as the move below may empty record.name.
    m_BundleIndex.emplace(record.name, m_Bundles.size());
    m_Bundles.push_back(std::move(record));
  }
}

void PackageManifest::ReadAssets(const nlohmann::json& list, std::string_view origin) {
  for (const auto& entry : list) {
    if (!entry.is_object()) {
      ManifestError(origin, "an asset entry is not an object");
      continue;
    }
    auto location = Text(entry, "location");
    auto bundle = Text(entry, "bundle");
    auto type = Text(entry, "type");
    auto sceneName = Text(entry, "name");
    if (!location || location->empty() || !bundle || !type || type->empty() || !sceneName) {
      ManifestError(origin, "an asset entry has no usable location, bundle or type");
      continue;
    }
    // Assets of a skipped bundle end here, so FindBundle finds a bundle for each stored asset.
    if (!m_BundleIndex.count(*bundle)) {
      ManifestError(origin, "asset " + *location + " names an unknown bundle");
      continue;
    }
    if (m_AssetIndex.count(*location)) {
      ManifestError(origin, "asset " + *location + " is listed twice");
      continue;
    }
    AssetRecord record{*location, *bundle, *type, *sceneName, 0, {}};
    if (!ReadByteCount(entry, "memorySize", record.memorySize)) {
      ManifestError(origin, "asset " + *location + " has a bad \"memorySize\"");
      continue;
    }
    auto knob = ReadKnob(entry);
    if (!knob) {
      ManifestError(origin, "asset " + *location + " has a bad \"test\" knob");
      continue;
    }
    record.knob = *knob;
    // A scene without a name takes the last part of its location: in levels/town the slash is at 6
    // and substr(7) gives town. A location without a slash is used whole.
    if (record.type == "Scene" && record.sceneName.empty()) {
      auto slash = record.location.find_last_of('/');
      record.sceneName = slash == std::string::npos ? record.location
                                                    : record.location.substr(slash + 1);
    }
    m_AssetIndex.emplace(record.location, m_Assets.size());
    m_Assets.push_back(std::move(record));
  }
}

// The pointer goes into the manifest's own vector, so it must not be kept after the manifest is
// replaced or destroyed.
const BundleRecord* PackageManifest::FindBundle(std::string_view name) const {
  auto it = m_BundleIndex.find(name);
  return it == m_BundleIndex.end() ? nullptr : &m_Bundles[it->second];
}

const AssetRecord* PackageManifest::FindAsset(std::string_view location) const {
  auto it = m_AssetIndex.find(location);
  return it == m_AssetIndex.end() ? nullptr : &m_Assets[it->second];
}

bool PackageManifest::IsSafeBundleName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  // No part may climb out of the package folder.
  std::size_t start = 0;
  // start may equal the size so that a trailing slash is caught: for "ui/" the first part is ui,
  // start becomes 3, and the empty second part is refused. "ui/a" passes, as start ends at 5,
  // beyond its size of 4.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace vg::engine
