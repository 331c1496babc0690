#pragma once
// The build configuration asset, read from the built-in resources under "BuiltinConfig".

#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"

namespace vg::core {

// The environment of the service hosts.
enum class DomainEnv : int { None = 0, Test = 1, PreRelease = 2, Release = 3 };

class BuiltinConfig : public engine::DataObject {
 public:
  static constexpr const char* kAssetName = "BuiltinConfig";

  // The build's analytics tag.
  std::string m_Tag;
  // The build's channel id; it picks the login, the SDK bridge and the host strategy.
  int m_Channel = 0;
  // The default game-API entries: root domains on the publisher channel, full URLs elsewhere.
  std::vector<std::string> m_UpdateUrls;
  // Name of the host environment ("Test", "PreRelease", "Release", "None").
  std::string m_DomainEnv = "Test";

  // m_DomainEnv parsed; empty or unknown text gives Release.
  static DomainEnv GetDomainEnv();

  // Loaded once; an empty instance when the asset is missing. Never null.
  static BuiltinConfig& Instance();
};

}  // namespace vg::core
