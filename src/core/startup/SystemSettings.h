#pragma once
// The build's application settings, a settings asset written by the build tooling.

#include <cstdint>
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
};

}  // namespace vg::core
