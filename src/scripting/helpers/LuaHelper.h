#pragma once
// The scripts' static helper class. Its device and performance family: overriding the
// performance level to one of its three values, the current level's name, the frame-level
// option of the player's settings and the shader warm-up's queue and switches; its window
// family sets a panel's AsynLoad by name; its save-data family reads and writes the players'
// save files.

#include <string>
#include <utility>
#include <vector>

namespace vg::scripting {

class LuaHelper {
 public:
  // PerformanceSuggestion::OverridePerformanceLevel with High 3, Mid 2 or Low 1.
  static void OverridePerformanceSettings_High();
  static void OverridePerformanceSettings_Mid();
  static void OverridePerformanceSettings_Low();
  // "Unknown", "Low", "Mid" or "High".
  static std::string GetPerformanceLevel();
  // Sets the frame-level option (EFrameLevel `type`) through GameSettingSystem::Instance; without
  // an instance logs at debug level and does nothing.
  static void SetFrameRateLevelOption(int groupId, int optionId, int type);
  // On ShaderPrecompileManager::Instance(): queue one or several collections, switch warm-up
  // on or off (isPreCompiled), stepped or immediate (isStepFrame).
  static void PrecompileShaderAddSvc(const std::string& svcPath);
  static void PrecompileShaderAddSvcList(const std::vector<std::string>& svcPaths);
  static void SetPrecompileShaderEnable(bool enable);
  static void SetPrecompileShaderStepFrame(bool enable);

  // The window family: sets AsynLoad of the panel found by UIRoot.FindView (a view whose name
  // contains viewName), respectively of the one waiting to be recycled under exactly that name
  // (UIRoot.FindWaitRecyleView); nothing when there is none or it is no panel.
  static void SetViewAsynLoadByName(const std::string& viewName, bool isAsynLoad);
  static void SetWaitRecyleViewAsynLoadByName(const std::string& viewName, bool isAsynLoad);

  // The save-data family, through core::GamePlayerData::Instance(): one value or one whole
  // section of the save file `foldName` of user `uid`. Without a store nothing is written and
  // reads give "" (an empty section), with a warning.
  static void SaveQuedrinPlayerData(const std::string& foldName, const std::string& section, const std::string& key,
                                    const std::string& value, const std::string& uid);
  static void SaveQuedrinPlayerTableData(const std::string& foldName, const std::string& section,
                                         const std::vector<std::pair<std::string, std::string>>& entries,
                                         const std::string& uid);
  static std::string GetQuedrinPlayerData(const std::string& foldName, const std::string& section,
                                          const std::string& key, const std::string& uid);
  static std::vector<std::pair<std::string, std::string>> GetQuedrinPlayerTableData(const std::string& foldName,
                                                                                    const std::string& section,
                                                                                    const std::string& uid);
  // Deletes every save file the store has opened and forgets them.
  static void DeleteAllINIFile();
  // Stores `uid` under the stored-settings key "player_uid" and saves the stored settings at once.
  static void RecordPlayerUid(const std::string& uid);
};

}  // namespace vg::scripting
