#include "scripting/preload/PreloadConfigs.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "assets/loader/IAssetHandle.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageAssets.h"
#include "core/startup/GameManager.h"
#include "engine/storage/DataFolders.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/obfuscation/LuaObfuscator.h"
#include "engine/storage/FileUtil.h"

namespace vg::scripting {

namespace {
namespace fs = std::filesystem;

bool IsPlainModuleName(std::string_view name) {
  if (name.empty() || name.size() > PreloadConfigs::kMaxModuleNameLength) return false;
  if (name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

PreloadConfigs& PreloadConfigs::Instance() {
  static PreloadConfigs s_Instance;
  // The script loader from the first use on (also after a test swapped it out).
  LuaManager::luaCustomLoader = &s_Instance;
  return s_Instance;
}

PreloadConfigs::PreloadConfigs() { LuaManager::luaCustomLoader = this; }

std::optional<std::string> PreloadConfigs::GetLuaData(std::string_view path) {
  return GetConfig(kLuaLabel, path);
}

void PreloadConfigs::RemoveLuaData(std::string_view path) {
  auto label = m_Store.find(kLuaLabel);
  if (label == m_Store.end()) return;
  auto entry = label->second.find(path);
  if (entry != label->second.end()) label->second.erase(entry);
}

std::optional<std::string> PreloadConfigs::GetConfig(std::string_view label, std::string_view path) {
  if (IsIgnored(path)) return std::nullopt;
  if (auto found = m_Store.find(label); found != m_Store.end()) {
    if (auto entry = found->second.find(path); entry != found->second.end()) return entry->second;
  }
  if (label != kLuaLabel) return std::nullopt;
  std::optional<std::string> bytes = LoadLua(path);
  if (!bytes) return std::nullopt;
  core::GameManager* root = core::GameManager::Instance();
  if (root != nullptr && root->IsLoadLuaBytes()) {
    const LuaObfuscator::Bytes raw(bytes->begin(), bytes->end());
    const LuaObfuscator::Bytes plain = LuaObfuscator::Deobfuscate(&raw, LuaObfuscatorSettings::Key());
    bytes = std::string(plain.begin(), plain.end());
  }
  SetConfig(label, path, *bytes);
  return bytes;
}

void PreloadConfigs::SetConfig(std::string_view label, std::string_view path, std::string bytes) {
  auto& entries = m_Store[std::string(label)];
  entries.insert_or_assign(std::string(path), std::move(bytes));
}

bool PreloadConfigs::InsertConfig(std::string_view label, std::string_view name, std::string content) {
  auto& entries = m_Store[std::string(label)];
  return entries.try_emplace(std::string(name), std::move(content)).second;
}

const std::map<std::string, std::string, std::less<>>* PreloadConfigs::GetConfigs(std::string_view label) const {
  auto found = m_Store.find(label);
  return found == m_Store.end() ? nullptr : &found->second;
}

void PreloadConfigs::UnloadConfig(std::string_view label, std::string_view name) {
  auto found = m_Store.find(label);
  if (found == m_Store.end()) return;
  if (auto entry = found->second.find(name); entry != found->second.end()) found->second.erase(entry);
}

void PreloadConfigs::RemoveConfigs(std::string_view label) {
  if (auto found = m_Store.find(label); found != m_Store.end()) m_Store.erase(found);
}

std::optional<std::string> PreloadConfigs::LoadLua(std::string_view key) {
  bool inPackages = false;
  try {
    inPackages = assets::AssetManager::IsInitialized() && assets::AssetManager::CheckLocationValid(key);
  } catch (const std::exception&) {
    inPackages = false;  // no default package yet
  }
  if (inPackages) {
    std::shared_ptr<assets::IAssetHandle> handle = assets::AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>(key);
    if (!handle) return std::nullopt;
    handle->WaitForCompletion();
    engine::Ref<engine::TextAsset> text = handle->GetAssetObject().As<engine::TextAsset>();
    std::optional<std::string> bytes;
    if (text) bytes = text->text();
    handle->Release();
    return bytes;
  }
  return LoadTextAsset(key);
}

bool PreloadConfigs::Contains(std::string_view label, std::string_view path) const {
  auto found = m_Store.find(label);
  return found != m_Store.end() && found->second.find(path) != found->second.end();
}

std::optional<std::string> PreloadConfigs::LoadTextAsset(std::string_view key) {
  if (!IsPlainModuleName(key)) {
    core::GLog::WarningFormat("[PreloadConfigs] '{0}' is not a script module name",
                              key.substr(0, kMaxModuleNameLength));
    return std::nullopt;
  }
  std::string relative(key);
  for (char& c : relative) {
    if (c == '.') c = '/';
  }
  const fs::path file = fs::path(engine::DataFolders::ContentPath()) / "scripts" / (relative + ".lua");
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(file.string(), kMaxScriptBytes);
  switch (read.status) {
    case engine::ReadFileStatus::Ok: return std::move(read.content);
    case engine::ReadFileStatus::NotFound:
    case engine::ReadFileStatus::NotAFile: return std::nullopt;
    case engine::ReadFileStatus::TooLarge:
      throw std::runtime_error("script " + file.string() + " is larger than " + std::to_string(kMaxScriptBytes) +
                               " bytes");
    default: throw std::runtime_error("cannot read " + file.string() + ": " + read.error);
  }
}

}  // namespace vg::scripting
