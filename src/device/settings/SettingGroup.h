#pragma once
// A group of options keyed by option id. Reads, writes and callback registrations are typed:
// they never convert between kinds (a float option cannot be read as int, and the quality and
// frame options only take their own enumeration), and every misfit is logged and answered false.

#include <map>
#include <memory>

#include "device/settings/SettingOption.h"

namespace vg::device {

class GameSettingSystem;

class SettingGroupBase {
 public:
  virtual ~SettingGroupBase() = default;

  // Keeps the configuration and creates the options in order (an entry stays empty when its
  // option could not be created), replacing those of an earlier load. Two options with one id
  // are an error.
  virtual void Load(GameSettingSystem& system, const SettingGroupConfig& config);
  virtual void Update() {}

  template <class M>
  bool SetOption(int optionId, M value);
  template <class M>
  bool GetOption(int optionId, M& value);
  template <class M>
  bool SetApplyCallback(int optionId, typename engine::Event<M>::Handler callback);

  const SettingGroupConfig* GroupConfig() const { return m_Config; }
  const std::map<int, std::unique_ptr<OptionBase>>& OptionMap() const { return m_Options; }
  OptionBase* FindOption(int optionId) const;

 protected:
  std::map<int, std::unique_ptr<OptionBase>> m_Options;
  const SettingGroupConfig* m_Config = nullptr;
};

class CommonSetting final : public SettingGroupBase {};

}  // namespace vg::device
