/*
 * Loads a small table of texts by id and language code and serves lookups from memory. Initialize
 * fills _localizeData from the first source that parses and then fixes _curZoneCode;
 * GetLocalizeString reads just those two, so a language stored or a file copied later does not
 * affect an instance already initialised. CopyLocalizeFileToPersistentDataPath is static and
 * touches neither: it writes the file that a later Initialize reads.
 */
#include "startup/login/SimpleLocalizeUtil.h"

#include <fmt/format.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "assets/manager/AssetManager.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"
#include "engine/packages/PackageAssets.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/StoredSettings.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace {

constexpr std::string_view kPrefix = "[SimpleLocalizeUtil] ";

void LogError(const std::string& message) { engine::Debug::LogError(std::string(kPrefix) + message); }
void LogInfo(const std::string& message) { engine::Debug::Log(std::string(kPrefix) + message); }

// Shared by Initialize and the copy function, so that the file is read from the path it was
// written to.
std::string PersistentFilePath() {
  return core::PathUtility::GetPersistentDataPath(SimpleLocalizeUtil::LOCALIZE_FILE_NAME);
}

}  // namespace

std::optional<std::map<std::string, std::vector<SimpleLocalizeUtil::LocalizeData>>> SimpleLocalizeUtil::ParseFile(
    std::string_view text) {
  nlohmann::json document;
  try {
    // With the last argument false, nlohmann::json reports a syntax error as a discarded value
    // instead of throwing, hence the is_discarded test below.
    document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  std::map<std::string, std::vector<LocalizeData>> data;
  for (const auto& [id, entries] : document.items()) {
    // Creates the id even if its value is not an array or has no usable entry; a lookup then finds
    // an empty list and ends in kUnknown.
    std::vector<LocalizeData>& list = data[id];
    if (!entries.is_array()) continue;
    for (const nlohmann::json& entry : entries) {
      if (!entry.is_object()) continue;
      auto code = entry.find("Code");
      auto content = entry.find("Content");
      if (code == entry.end() || content == entry.end() || !code->is_string() || !content->is_string()) continue;
      list.push_back({code->get<std::string>(), content->get<std::string>()});
    }
  }
  return data;
}

void SimpleLocalizeUtil::Initialize() {
  // The persistent copy first; a missing, unreadable or malformed one gives way to the built-in.
  const std::string persistent = PersistentFilePath();
  std::error_code ec;
  // With the error_code overload a failing check does not throw but counts as an absent file, and
  // the built-in text is tried.
  if (std::filesystem::exists(persistent, ec)) {
    const engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(persistent, kMaxFileBytes);
    if (read.status != engine::ReadFileStatus::Ok) {
      LogError(std::string(LOCALIZE_FILE_NAME) + " in persistent data cannot be read: " + read.error);
    } else if (!read.content.empty()) {
      _localizeData = ParseFile(read.content);
      if (!_localizeData) LogError(std::string(LOCALIZE_FILE_NAME) + " in persistent data is not valid JSON, ignored");
    }
  }
  // Still unset if the copy was absent, unreadable, empty or malformed. A valid but empty object
  // {} does set it, and the built-in file is then not consulted.
  if (!_localizeData) {
    if (auto asset = engine::Resources::Load<engine::TextAsset>(LOCALIZE_FILE_PATH); asset && !asset->m_Text.empty()) {
      _localizeData = ParseFile(asset->m_Text);
      if (!_localizeData) LogError(std::string("built-in ") + LOCALIZE_FILE_PATH + " is not valid JSON, ignored");
    }
  }
  if (!_localizeData) {
    LogError(std::string(LOCALIZE_FILE_NAME) + " could not be loaded from the built-in resources nor from persistent data");
    // _curZoneCode stays empty on this path; GetLocalizeString returns kUnknown before it would
    // compare codes, because there is no table.
    return;
  }
  _curZoneCode = GetCurCode();
}

std::string SimpleLocalizeUtil::GetCurCode() const {
  const std::string stored = engine::StoredSettings::GetString(CODE_KEY, "");
  LogInfo("原始缓存: " + stored);
  std::string code = stored;
  if (code.empty()) code = widgets::VgLocalizeUtil::ResolveDeviceLanguageCode();
  if (code.empty()) code = DEFAULT_ZONE_CODE;
  LogInfo("实际获取: " + code);
  return code;
}

std::string SimpleLocalizeUtil::GetLocalizeString(int languageId) const {
  const std::string id = std::to_string(languageId);
  const std::vector<LocalizeData>* entries = nullptr;
  if (_localizeData) {
    if (auto found = _localizeData->find(id); found != _localizeData->end()) entries = &found->second;
  }
  if (entries == nullptr) {
    LogError(fmt::format("Localize data not found for languageId: {0}", languageId));
    return kUnknown;
  }
  for (const LocalizeData& entry : *entries) {
    if (entry.Code == _curZoneCode) return entry.Content;
  }
  LogError(fmt::format("Localize string not found for code: {0} in languageId: {1}", _curZoneCode, languageId));
  // With _curZoneCode "fr" and only an "en" entry, the error above is logged and the English text
  // returned; with neither entry the result is kUnknown.
  for (const LocalizeData& entry : *entries) {
    if (entry.Code == DEFAULT_ZONE_CODE) return entry.Content;
  }
  return kUnknown;
}

void SimpleLocalizeUtil::CopyLocalizeFileToPersistentDataPath() {
  std::shared_ptr<assets::IAssetHandle> handle;
  try {
    handle = assets::AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>(LOCALIZE_ADDRESS);
  } catch (const std::exception& error) {
    LogError(std::string("Failed to load Simple_Localize.txt from address: ") + LOCALIZE_ADDRESS + ": " + error.what());
    return;
  }
  if (!handle) {
    LogError(std::string("Failed to load Simple_Localize.txt from address: ") + LOCALIZE_ADDRESS);
    return;
  }
  // Blocks until the load ends, so the copy has either been written or failed by the time the
  // function returns.
  handle->WaitForCompletion();
  engine::Ref<engine::TextAsset> text = handle->GetAssetObject().As<engine::TextAsset>();
  if (text) {
    const std::string path = PersistentFilePath();
    // The folder has to exist first, because the atomic write creates its temporary file beside
    // the target.
    engine::DataFolders::EnsureExists(std::filesystem::path(path).parent_path().string());
    std::string error;
    if (engine::FileUtil::WriteFileAtomically(path, text->m_Text, &error)) {
      LogInfo("Copied Simple_Localize.txt to PersistentDataPath: " + path);
    } else {
      LogError("Failed to write " + path + ", the old copy stays: " + error);
    }
  } else {
    LogError(std::string("Failed to load Simple_Localize.txt from address: ") + LOCALIZE_ADDRESS);
  }
  // Reached whether or not the text was found or written; the early returns above have no handle
  // to give back. It comes last because the text is taken from the asset this handle loaded.
  handle->Release();
}

}  // namespace vg::startup
