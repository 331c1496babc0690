#pragma once
// The scripts' static helper class. Its device and performance family: overriding the
// performance level to one of its three values, the current level's name and the frame-level
// option of the player's settings.

#include <string>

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
};

}  // namespace vg::scripting
