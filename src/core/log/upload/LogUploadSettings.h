#pragma once
// Settings of the log uploader, a settings asset in the built-in resources:
//   resources/LogUploadSettings.json
//   { "type": "LogUploadSettings", "m_TestUploadUrl": "http://host:port/path" }

#include <string>

#include "engine/scene/DataObject.h"

namespace vg::core {

class LogUploadSettings : public engine::DataObject {
 public:
  static constexpr const char* kAssetPath = "LogUploadSettings";

  // Where the scripts' test upload goes: a collection endpoint on the local network. Empty (the
  // default) uploads nothing.
  std::string m_TestUploadUrl;

  // The test endpoint of the asset; empty when the asset is missing.
  static std::string TestUploadUrl();
};

// Registers the uploader's types with the TypeRegistry.
void RegisterLogUploadTypes();

}  // namespace vg::core
