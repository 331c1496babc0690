#pragma once
// The quality group: the quality option, whose default is the device level by the CPU white
// list ("firstpkg/gamedata/setting/cpuspec.json") and whose apply overrides the performance
// level, and the frame option (id 102), whose apply sets the engine's target frame rate from its
// per-level table and tells the low-frame-rate watcher the new minimum. Main thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "device/settings/SettingGroup.h"

namespace vg::device {

class FrameOption;

class QualitySetting final : public SettingGroupBase {
 public:
  static constexpr const char* CPU_SPEC_FILE_PATH = "firstpkg/gamedata/setting/cpuspec.json";
  static constexpr int FRAME_OPTION_ID = 102;

  // Reads a text asset of the game content by address; throws when it cannot be loaded. The
  // asset area installs it (the loads block until the asset manager has delivered the text).
  using ContentTextReader = std::function<std::string(const std::string& address)>;
  static void SetContentTextReader(ContentTextReader reader);
  static std::string ReadContentText(const std::string& address);

  // White list first, then the options, then the frame option; registers with the watcher.
  void Load(GameSettingSystem& system, const SettingGroupConfig& config) override;
  void Update() override {}

  // The level by the CPU white list (may override the performance level); otherwise the
  // computed performance level.
  PerformanceLevel CalcAndroidPerformanceLevel();
  PerformanceLevel CalcDevicePerformanceLevel() { return CalcAndroidPerformanceLevel(); }
  // No effect.
  void DecreaseFrame() {}

  FrameOption* frameOption() const { return _frameOption; }
  const std::vector<std::pair<std::string, int>>& whiteList() const { return _whiteList; }

 private:
  std::vector<std::pair<std::string, int>> _whiteList;
  FrameOption* _frameOption = nullptr;
};

class QualityOption final : public SettingOption<PerformanceLevel> {
 public:
  QualityOption() : SettingOption(SettingValueType::PerformanceLevel) {}
  // Overrides the performance level with the value, then runs the callbacks.
  void ApplyChange() override;

 protected:
  PerformanceLevel GetDefaultValue(PerformanceLevel configValue) override;
};

class FrameOption final : public SettingOption<EFrameLevel> {
 public:
  FrameOption() : SettingOption(SettingValueType::FrameLevel) {}
  int TargetFps = 0;
  // One level down (applied, not stored); nothing at Low.
  void DecreaseFrame();

 protected:
  void ApplyChange() override;
};

}  // namespace vg::device
