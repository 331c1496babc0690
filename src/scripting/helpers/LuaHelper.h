#pragma once
// The scripts' static helper class. Its device and performance family: overriding the
// performance level to one of its three values, the current level's name, the frame-level
// option of the player's settings and the shader warm-up's queue and switches; its window
// family sets a panel's AsynLoad by name.

#include <string>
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
};

}  // namespace vg::scripting
