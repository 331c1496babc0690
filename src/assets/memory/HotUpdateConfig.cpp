/*
 * Loads the tuning document through the asset manager, keeps it in an extension of the running
 * engine runtime and answers key look-ups from it. Load and TryReloadPreserveLastGood both go
 * through LoadDocument, which hands the text to ParseDocument; they differ in whether the old
 * document is dropped first. The typed getters go through Find, which runs the first load on
 * demand and returns a pointer into the held document. Such a pointer is valid only until the next
 * load replaces or drops that document.
 */
#include "assets/memory/HotUpdateConfig.h"

#include <exception>
#include <memory>

#include "assets/loader/BundleDefine.h"
#include "assets/manager/AssetManager.h"
#include "assets/memory/JsonKeyPath.h"
#include "engine/loop/Runtime.h"
#include "engine/packages/PackageAssets.h"
#include "engine/storage/JsonText.h"

namespace vg::assets {

using nlohmann::json;

// ---- the document ----------------------------------------------------------------------------

std::optional<json> HotUpdateConfig::ParseDocument(std::string_view text, bool& notAnObject,
                                                   std::string& problem) {
  notAnObject = false;
  problem.clear();
  // The limit itself is allowed: 1048576 bytes pass, 1048577 are refused before any parsing.
  if (text.size() > kMaxDocumentBytes) {
    problem = "document of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
              std::to_string(kMaxDocumentBytes) + " bytes";
    return std::nullopt;
  }
  // The JSON reader recurses per level when it tears a document down; bound the nesting first.
  if (engine::JsonNestingDepth(text, kMaxDocumentDepth) > kMaxDocumentDepth) {
    problem = "document nests deeper than " + std::to_string(kMaxDocumentDepth) + " levels";
    return std::nullopt;
  }
  // The problem names the position, never the document's text.
  std::optional<json> parsed = engine::ParseJsonText(text, problem);
  if (!parsed) return std::nullopt;
  json& document = *parsed;
  if (!document.is_object()) {
    // Tells the caller that the text was valid JSON of the wrong kind, in which case the problem
    // holds just the type name and not a sentence.
    notAnObject = true;
    problem = std::string(HotUpdateValue::TypeName(document));
    return std::nullopt;
  }
  return document;
}

// ---- state, loading and look-ups -------------------------------------------------------------

namespace {

// The tuning file's state for the life of the engine runtime.
class HotUpdateConfigState final : public engine::RuntimeExtension {
 public:
  explicit HotUpdateConfigState(engine::Runtime&) {}

  std::optional<json> _root;
  // Load clears this before it tries; a failed TryReloadPreserveLastGood leaves it as it was,
  // together with the old document.
  bool _loadedSuccessfully = false;
  // Set after failed attempts as well, so getters trigger at most the first load and later retries
  // are up to whoever polls.
  bool _loadAttempted = false;
  // Separates a location the package does not have, where polling can stop, from failures that may
  // pass.
  bool _locationConfirmedMissing = false;
};

// Null when no runtime is running; callers treat that as having no document.
HotUpdateConfigState* State() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime ? &runtime->Extension<HotUpdateConfigState>() : nullptr;
}

std::string PathOrDefault(std::string_view path) {
  return std::string(path.empty() ? HotUpdateConfig::DefaultConfigPath : path);
}

// Errors that mean the asset system is still starting up, so a later poll may succeed.
bool MeansNotReadyYet(std::string_view message) {
  // The match is on message text, so rewording these errors in the asset system would turn the
  // quiet retry log into warnings.
  return message.find("Default package is null") != std::string_view::npos ||
         message.find("SetDefaultPackage") != std::string_view::npos ||
         message.find(std::string("Package ") + BundleDefine::DEF_PKG_NAME + " does not exist") !=
             std::string_view::npos;
}

// Gives an unmanaged handle back however the load ends.
class HandleRelease {
 public:
  // Holds a reference to the caller's pointer, not a copy, because the guard is built while that
  // pointer is still null and must see the handle assigned later.
  explicit HandleRelease(std::shared_ptr<IAssetHandle>& handle) : m_Handle(handle) {}
  ~HandleRelease() {
    if (!m_Handle) return;
    // Destructors are noexcept by default, so an exception leaving this one would terminate the
    // program.
    try {
      m_Handle->Release();
    } catch (const std::exception& e) {
      core::GLog::Warning(std::string("[HotUpdateConfig] Releasing the load failed: ") + e.what());
    }
  }
  HandleRelease(const HandleRelease&) = delete;
  HandleRelease& operator=(const HandleRelease&) = delete;

 private:
  std::shared_ptr<IAssetHandle>& m_Handle;
};

}  // namespace

// Only an invalid location sets the missing flag. The other failures return nullopt with the flag
// false, which leaves the caller free to try again.
std::optional<json> HotUpdateConfig::LoadDocument(const std::string& location,
                                                  bool& locationMissing) {
  locationMissing = false;
  if (!AssetManager::IsInitialized() || !AssetManager::IsPackageReady(BundleDefine::DEF_PKG_NAME)) {
    return std::nullopt;  // a later poll tries again
  }
  if (!AssetManager::CheckLocationValid(location)) {
    locationMissing = true;
    core::GLog::Info("[HotUpdateConfig] Location not present: " + Quoted(location));
    return std::nullopt;
  }
  if (!AssetManager::CheckPatchPrepared(location)) {
    core::GLog::Info("[HotUpdateConfig] Patch not prepared: " + Quoted(location));
    return std::nullopt;
  }

  std::shared_ptr<IAssetHandle> handle;
  // Declared after the handle so that it is destroyed first, while the pointer it refers to still
  // exists. It covers the early returns and the exceptions below.
  HandleRelease release(handle);
  try {
    handle = AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>(location);
    if (!handle) {
      core::GLog::Warning("[HotUpdateConfig] LoadAssetAsyncByUnmanaged returned null: " +
                          Quoted(location));
      return std::nullopt;
    }
    // Blocks until the load ends, which is what makes Load and the first getter call synchronous.
    handle->WaitForCompletion();
    engine::Ref<engine::TextAsset> asset = handle->GetAssetObject().As<engine::TextAsset>();
    if (!asset || asset->text().empty()) {
      core::GLog::Warning("[HotUpdateConfig] Empty or null TextAsset: " + Quoted(location));
      return std::nullopt;
    }
    bool notAnObject = false;
    std::string problem;
    std::optional<json> document = ParseDocument(asset->text(), notAnObject, problem);
    // The parsed document owns its strings, so it stays usable after the guard has released the
    // text asset.
    if (document) return document;
    if (notAnObject) {
      core::GLog::Warning("[HotUpdateConfig] Top-level JSON must be an object, got " + problem +
                          ": " + Quoted(location));
    } else {
      core::GLog::Warning("[HotUpdateConfig] Load failed for " + Quoted(location) + ": " + problem);
    }
    return std::nullopt;
  } catch (const engine::MissingReferenceError& e) {
    core::GLog::Debug(std::string("[HotUpdateConfig] QexAsset not ready yet (will retry): ") +
                      e.what());
  } catch (const std::exception& e) {
    // Both branches end in the same nullopt; the test only picks the log level, so polling during
    // start-up does not fill the log with warnings.
    if (MeansNotReadyYet(e.what())) {
      core::GLog::Debug(std::string("[HotUpdateConfig] QexAsset not ready yet (will retry): ") +
                        e.what());
    } else {
      core::GLog::Warning("[HotUpdateConfig] Load failed for " + Quoted(location) + ": " +
                          e.what());
    }
  }
  return std::nullopt;
}

bool HotUpdateConfig::IsInitialized() {
  HotUpdateConfigState* state = State();
  return state && state->_loadedSuccessfully;
}

bool HotUpdateConfig::HasConfig() {
  HotUpdateConfigState* state = State();
  return state && state->_root.has_value();
}

bool HotUpdateConfig::ShouldStopRetrying() {
  HotUpdateConfigState* state = State();
  // A document that loaded badly, for example malformed text, satisfies neither condition, so
  // polling goes on and picks up a corrected file.
  return state && (state->_loadedSuccessfully || state->_locationConfirmedMissing);
}

void HotUpdateConfig::Load(std::string_view path) {
  HotUpdateConfigState* state = State();
  if (state == nullptr) return;
  const std::string location = PathOrDefault(path);
  // Returns before the state is touched. A load of another path still runs and clears the missing
  // flag below, after which the default path can be tried again.
  if (state->_locationConfirmedMissing && location == DefaultConfigPath) return;

  // The old document goes before the new one is read, so after a failure here the getters fall
  // back to their defaults.
  state->_root.reset();
  state->_loadedSuccessfully = false;
  state->_locationConfirmedMissing = false;
  try {
    bool missing = false;
    std::optional<json> document = LoadDocument(location, missing);
    if (missing) state->_locationConfirmedMissing = true;
    if (document) {
      state->_root = std::move(document);
      state->_loadedSuccessfully = true;
      core::GLog::Info("[HotUpdateConfig] Loaded config from " + Quoted(location));
    }
  } catch (const std::exception& e) {
    state->_root.reset();
    core::GLog::Warning("[HotUpdateConfig] Load unexpected failure for " + Quoted(location) + ": " +
                        e.what());
  }
  // Reached on success and on failure alike, which stops Find from loading again on each look-up.
  state->_loadAttempted = true;
}

bool HotUpdateConfig::TryReloadPreserveLastGood(std::string_view path) {
  HotUpdateConfigState* state = State();
  if (state == nullptr) return false;
  const std::string location = PathOrDefault(path);
  bool reloaded = false;
  try {
    bool missing = false;
    std::optional<json> document = LoadDocument(location, missing);
    if (missing) state->_locationConfirmedMissing = true;
    if (document) {
      // The only place in this method that touches the document, so a missing, empty or malformed
      // file leaves the previous values in force.
      state->_root = std::move(document);
      state->_loadedSuccessfully = true;
      core::GLog::Info("[HotUpdateConfig] Reloaded config (preserve last good) from " +
                       Quoted(location));
      reloaded = true;
    }
  } catch (const std::exception& e) {
    core::GLog::Error("[HotUpdateConfig] TryReloadPreserveLastGood failed for " + Quoted(location) +
                      ": " + e.what());
  }
  state->_loadAttempted = true;
  return reloaded;
}

const json* HotUpdateConfig::Find(std::string_view key, bool autoLoad) {
  HotUpdateConfigState* state = State();
  if (state == nullptr) return nullptr;
  // Comes before the key check, so even an empty key triggers the first load.
  if (autoLoad && !state->_loadAttempted) Load();
  if (!state->_root || key.empty()) return nullptr;
  std::string error;
  std::optional<JsonKeyPath> path = JsonKeyPath::Parse(key, error);
  // A malformed path looks like an absent value to the caller, and only the debug log tells them
  // apart.
  if (!path) {
    core::GLog::Debug("[HotUpdateConfig] SelectToken path invalid for " + Quoted(key) + ": " +
                      error);
    return nullptr;
  }
  return path->Select(*state->_root);
}

bool HotUpdateConfig::HasKey(std::string_view key) {
  const json* value = Find(key, true);
  return value != nullptr && !value->is_null();
}

std::optional<json> HotUpdateConfig::SelectToken(std::string_view key, bool autoLoad) {
  const json* value = Find(key, autoLoad);
  if (value == nullptr) return std::nullopt;
  // Copied because a later load would invalidate the pointer. A JSON null comes back as a null
  // value here, whereas HasKey and the typed getters treat it as absent.
  return *value;
}

namespace {

// Gives the default in three cases: no value, a JSON null, or a conversion that returns nothing.
// With a default of 2, both a missing key and an explicit null yield 2.
template <class T, class Convert>
T Typed(const json* value, T defaultValue, Convert convert) {
  if (value == nullptr || value->is_null()) return defaultValue;
  std::optional<T> converted = convert(*value);
  return converted ? *converted : defaultValue;
}

}  // namespace

std::int32_t HotUpdateConfig::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Typed(Find(key, true), defaultValue, HotUpdateValue::ToInt);
}

std::uint32_t HotUpdateConfig::GetUInt(std::string_view key, std::uint32_t defaultValue) {
  return Typed(Find(key, true), defaultValue, HotUpdateValue::ToUInt);
}

std::int64_t HotUpdateConfig::GetLong(std::string_view key, std::int64_t defaultValue) {
  return Typed(Find(key, true), defaultValue, HotUpdateValue::ToLong);
}

float HotUpdateConfig::GetFloat(std::string_view key, float defaultValue) {
  return Typed(Find(key, true), defaultValue, HotUpdateValue::ToFloat);
}

double HotUpdateConfig::GetDouble(std::string_view key, double defaultValue) {
  return Typed(Find(key, true), defaultValue, HotUpdateValue::ToDouble);
}

bool HotUpdateConfig::GetBool(std::string_view key, bool defaultValue) {
  return Typed(Find(key, true), defaultValue, HotUpdateValue::ToBool);
}

// Does not use Typed because the text conversion also reports an error, which is logged before the
// default is returned.
std::string HotUpdateConfig::GetString(std::string_view key, std::string defaultValue) {
  const json* value = Find(key, true);
  if (value == nullptr || value->is_null()) return defaultValue;
  std::string error;
  std::optional<std::string> text = HotUpdateValue::ToText(*value, error);
  if (text) return std::move(*text);
  core::GLog::Debug("[HotUpdateConfig] GetString ToString failed for " + Quoted(key) + ": " +
                    error);
  return defaultValue;
}

}  // namespace vg::assets
