/*
 * Tells the type registry which two data-object types hold the save settings, and ties each
 * serialized field name to its member; the strings must match the names used in the asset data.
 */
#include "core/save/SaveTypes.h"

#include "core/save/EasySaveFileConfig.h"
#include "core/save/SaveDataSettings.h"
#include "engine/object/TypeRegistry.h"

namespace vg::core {

void RegisterSaveTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<SaveDataSettings, engine::DataObject>("SaveDataSettings")
      .Field("m_Iv", &SaveDataSettings::m_Iv)
      .Field("m_Key", &SaveDataSettings::m_Key);
  types.Register<EasySaveFileConfig, engine::DataObject>("EasySaveFileConfig")
      .Field("entries", &EasySaveFileConfig::entries);
}

}  // namespace vg::core
