// LuaHelper's save-data family: thin doors from the scripts into the save-file store.
#include <string_view>

#include "core/save/GamePlayerData.h"
#include "engine/log/Logger.h"
#include "engine/storage/StoredSettings.h"
#include "scripting/helpers/LuaHelper.h"

namespace vg::scripting {
namespace {

// The registered store, or null after a warning naming the call.
core::GamePlayerData* Store(std::string_view function) {
  core::GamePlayerData* store = core::GamePlayerData::Instance();
  // Not an error for the script: the writing calls below then do nothing and the reading calls
  // return empty results, so every caller has to test the pointer.
  if (store == nullptr) {
    engine::Debug::LogWarning("[LuaHelper] " + std::string(function) +
                              ": the save-file store (GamePlayerData) is not set up yet; nothing is read or written");
  }
  return store;
}

}  // namespace

void LuaHelper::SaveQuedrinPlayerData(const std::string& foldName, const std::string& section, const std::string& key,
                                      const std::string& value, const std::string& uid) {
  if (core::GamePlayerData* store = Store("SaveQuedrinPlayerData")) store->SaveData(foldName, section, key, value, uid);
}

void LuaHelper::SaveQuedrinPlayerTableData(const std::string& foldName, const std::string& section,
                                           const std::vector<std::pair<std::string, std::string>>& entries,
                                           const std::string& uid) {
  if (core::GamePlayerData* store = Store("SaveQuedrinPlayerTableData")) {
    // The entries are handed over in a single call, not saved one by one through SaveData.
    store->SaveTableData(foldName, section, entries, uid);
  }
}

std::string LuaHelper::GetQuedrinPlayerData(const std::string& foldName, const std::string& section,
                                            const std::string& key, const std::string& uid) {
  core::GamePlayerData* store = Store("GetQuedrinPlayerData");
  // An empty string is also what comes back when the store is not set up, so a script cannot tell
  // the two apart from the value; the warning in the log is the only sign.
  return store != nullptr ? store->GetData(foldName, section, key, uid) : std::string();
}

std::vector<std::pair<std::string, std::string>> LuaHelper::GetQuedrinPlayerTableData(const std::string& foldName,
                                                                                      const std::string& section,
                                                                                      const std::string& uid) {
  core::GamePlayerData* store = Store("GetQuedrinPlayerTableData");
  if (store == nullptr) return {};
  // Flattens the table into pairs of strings, the same shape that SaveQuedrinPlayerTableData
  // accepts.
  return store->GetTableData(foldName, section, uid).Entries();
}

void LuaHelper::DeleteAllINIFile() {
  // Takes no folder or uid, so a script cannot narrow the deletion to one player through this
  // call.
  if (core::GamePlayerData* store = Store("DeleteAllINIFile")) store->DeleteAllIniFiles();
}

void LuaHelper::RecordPlayerUid(const std::string& uid) {
  // The uid goes to the engine's stored settings and not to GamePlayerData, so it can be recorded
  // before the save-file store is set up.
  engine::StoredSettings::SetString("player_uid", uid);
  // Saved straight away, so the uid does not wait for some later call to write the settings out.
  engine::StoredSettings::Save();
}

}  // namespace vg::scripting
