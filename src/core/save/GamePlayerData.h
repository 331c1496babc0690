#pragma once
// The save-file store: small per-player records as INI files, one per configured file name and
// user id, under "cache/<file name>/" of the save root.
//
//   GamePlayerData store;             // owned by the start-up procedure that creates it
//   store.Init();                     // registers Instance, readies the cipher, flushes on quit
//   store.SetConfig(configAsset);     // file names not in it are refused
//   store.SaveData("login", "loginInfo", "anonymouseuid", "42", "");
//   store.GetData("login", "loginInfo", "anonymouseuid", "");
//
// Main thread only. Changes are written 500 ms after the first change of a burst, on a worker
// task; quitting writes every changed file at once.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/save/EasySaveFileConfig.h"
#include "core/save/IniData.h"
#include "core/save/IniFile.h"
#include "engine/base/WeakOwner.h"
#include "engine/object/Object.h"

namespace vg::core {

class GamePlayerData {
 public:
  GamePlayerData() = default;
  ~GamePlayerData();
  GamePlayerData(const GamePlayerData&) = delete;
  GamePlayerData& operator=(const GamePlayerData&) = delete;

  // The registered store, or null.
  static GamePlayerData* Instance() { return s_Instance; }

  void Init();
  void SetConfig(engine::Ref<EasySaveFileConfig> config);

  // Null when there is no configuration, the name is not configured or the file was refused.
  IniFile* GetIniFile(std::string_view foldName, std::string_view uidStr);
  void SaveData(std::string_view foldName, std::string_view section, std::string_view key,
                std::string_view value, std::string_view uidStr);
  void SaveTableData(std::string_view fileName, std::string_view section, const IniTable& value,
                     std::string_view uidStr);
  // Empty when the file, the section or the key is missing.
  std::string GetData(std::string_view fileName, std::string_view section, std::string_view key,
                      std::string_view uidStr);
  // A copy of the section; empty when the file or the section is missing.
  IniSection GetTableData(std::string_view fileName, std::string_view section, std::string_view uidStr);
  void DeleteAllIniFiles();
  void FlushAllIniFiles();
  IniFile* CreateIniFile(std::string_view foldName, std::string_view fileName);

  // The package cache root joined with `pathName`; nullopt (with a warning) when unavailable.
  static std::optional<std::string> GetDefaultCacheRoot(std::string_view pathName);
  // Where the save folders live: the package cache root once the store is registered, else the
  // persistent data folder.
  static std::string SaveFileRoot();

 private:
  struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  static inline GamePlayerData* s_Instance = nullptr;
  static inline engine::Ref<EasySaveFileConfig> s_Config;

  std::map<std::string, std::unique_ptr<IniFile>, CaseInsensitiveLess> m_IniFiles;
  bool m_Subscribed = false;
  engine::WeakOwner m_WeakOwner;  // last: expires first
};

}  // namespace vg::core
