#include "core/save/GamePlayerData.h"

#include <algorithm>

#include "core/save/EncryptDataTool.h"
#include "core/save/SaveFolder.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/storage/DataFolders.h"

namespace vg::core {

namespace {
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool GamePlayerData::CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

GamePlayerData::~GamePlayerData() {
  if (m_Subscribed) {
    engine::Application::quitting().Remove(engine::Event<>::Handler::Bind(m_WeakOwner.Weak(this), &GamePlayerData::FlushAllIniFiles));
  }
  if (s_Instance == this) s_Instance = nullptr;
}

void GamePlayerData::Init() {
  s_Instance = this;
  m_IniFiles.clear();
  EncryptDataTool::Init();
  if (!m_Subscribed) {
    engine::Application::quitting().Add(engine::Event<>::Handler::Bind(m_WeakOwner.Weak(this), &GamePlayerData::FlushAllIniFiles));
    m_Subscribed = true;
  }
}

void GamePlayerData::SetConfig(engine::Ref<EasySaveFileConfig> config) { s_Config = std::move(config); }

IniFile* GamePlayerData::GetIniFile(std::string_view foldName, std::string_view uidStr) {
  EasySaveFileConfig* config = s_Config.Get();
  if (config == nullptr) {
    engine::Debug::LogError("EasySaveData.GamePlayerData.GetIniFile: _config is null");
    return nullptr;
  }
  if (!config->HasFileName(foldName)) {
    engine::Debug::LogError("EasySaveData.GamePlayerData.GetIniFile: foldName " + std::string(foldName) +
                            " is not in config");
    return nullptr;
  }
  const std::string fileKey = std::string(foldName) + std::string(uidStr);
  if (auto it = m_IniFiles.find(fileKey); it != m_IniFiles.end()) return it->second.get();
  return CreateIniFile(foldName, fileKey);
}

IniFile* GamePlayerData::CreateIniFile(std::string_view foldName, std::string_view fileName) {
  EasySaveFileConfig* config = s_Config.Get();
  if (config == nullptr) return nullptr;
  auto file = std::make_unique<IniFile>(foldName, fileName, config->GetVersion(foldName),
                                        config->GetIsEncrypt(foldName));
  if (!file->IsUsable()) return nullptr;  // refused, and logged, by the file itself
  IniFile* raw = file.get();
  m_IniFiles[std::string(fileName)] = std::move(file);
  return raw;
}

void GamePlayerData::SaveData(std::string_view foldName, std::string_view section, std::string_view key,
                              std::string_view value, std::string_view uidStr) {
  if (IniFile* file = GetIniFile(foldName, uidStr)) file->SetData(section, key, value);
}

void GamePlayerData::SaveTableData(std::string_view fileName, std::string_view section, const IniTable& value,
                                   std::string_view uidStr) {
  if (IniFile* file = GetIniFile(fileName, uidStr)) file->SetTableData(section, value);
}

std::string GamePlayerData::GetData(std::string_view fileName, std::string_view section, std::string_view key,
                                    std::string_view uidStr) {
  IniFile* file = GetIniFile(fileName, uidStr);
  return file ? file->GetData(section, key, "") : std::string();
}

IniSection GamePlayerData::GetTableData(std::string_view fileName, std::string_view section,
                                        std::string_view uidStr) {
  IniFile* file = GetIniFile(fileName, uidStr);
  return file ? file->GetTableData(section) : IniSection();
}

void GamePlayerData::DeleteAllIniFiles() {
  for (auto& [key, file] : m_IniFiles) file->DeleteIniFile();
  m_IniFiles.clear();
}

void GamePlayerData::FlushAllIniFiles() {
  for (auto& [key, file] : m_IniFiles) file->Flush(true);
}

std::optional<std::string> GamePlayerData::GetDefaultCacheRoot(std::string_view pathName) {
  const std::optional<std::string> root = SaveFolder::PackageCacheRoot();
  if (!root) {
    engine::Debug::LogWarning("[GamePlayerData] the package cache root is not available: no package manager");
    return std::nullopt;
  }
  if (pathName.empty()) return root;
  std::optional<std::string> joined = PathUtility::SafeJoin(*root, pathName);
  if (!joined) {
    engine::Debug::LogWarning("[GamePlayerData] the package cache root is not available: refused the path " +
                              std::string(pathName));
  }
  return joined;
}

std::string GamePlayerData::SaveFileRoot() {
  if (s_Instance != nullptr) {
    if (std::optional<std::string> root = SaveFolder::PackageCacheRoot()) return *root;
  }
  return engine::DataFolders::PersistentDataPath();
}

}  // namespace vg::core
