#include "core/save/SaveDataSettings.h"

#include "engine/resources/Resources.h"

namespace vg::core {

SaveKeyMaterial LoadSaveKeyMaterial() {
  engine::Ref<SaveDataSettings> asset = engine::Resources::Load<SaveDataSettings>(SaveDataSettings::kAssetName);
  if (asset) return SaveKeyMaterial{asset->m_Key, asset->m_Iv};
  return SaveKeyMaterial{SaveDataSettings::kDefaultKey, SaveDataSettings::kDefaultIv};
}

}  // namespace vg::core
