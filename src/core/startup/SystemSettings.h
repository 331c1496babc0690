#pragma once
// The build's application settings, a settings asset written by the build tooling.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/DataObject.h"

namespace vg::core {

class SystemSettings : public engine::DataObject {
 public:
  bool m_RunInBackground = true;
  std::int32_t m_ScreenSleepTime = -1;  // -1: never sleep
  std::int32_t m_TargetFrameRate = 60;
  bool m_AutoPhysics = true;
  std::string m_ChannelId;
  bool m_UseRemoteAsset = false;
  bool m_EnableProboSdk = false;

  // Applies the settings to the application; 2D physics is always script-driven.
  void Apply() const;

  // Build-tool setters.
  void SetChannelNameByBuilder(std::string channel) { m_ChannelId = std::move(channel); }
  void SetUseRemoteAsset(bool value);
  void SetProboSdkState(bool value);
  void Save() {}

  // Replaces m_UseRemoteAsset wherever the root reads it, for the rest of the process (the
  // client program's command line); nullopt keeps the asset's value.
  static void OverrideUseRemoteAsset(std::optional<bool> value);
  static std::optional<bool> UseRemoteAssetOverride();
  // The asset's value, or the override.
  bool UseRemoteAsset() const { return UseRemoteAssetOverride().value_or(m_UseRemoteAsset); }
};

}  // namespace vg::core
