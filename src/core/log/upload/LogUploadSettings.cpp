#include "core/log/upload/LogUploadSettings.h"

#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"

namespace vg::core {

std::string LogUploadSettings::TestUploadUrl() {
  engine::Ref<LogUploadSettings> settings = engine::Resources::Load<LogUploadSettings>(kAssetPath);
  return settings ? settings->m_TestUploadUrl : std::string();
}

void RegisterLogUploadTypes() {
  engine::TypeRegistry::Instance()
      .Register<LogUploadSettings, engine::DataObject>("LogUploadSettings")
      .Field("m_TestUploadUrl", &LogUploadSettings::m_TestUploadUrl);
}

}  // namespace vg::core
