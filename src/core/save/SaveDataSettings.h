#pragma once
// The save-data cipher's key and initialisation vector, read from the built-in settings asset
// "Settings/SaveDataSettings". The defaults are the values every earlier build wrote with, so a
// client without the asset still reads old saves. Never log these fields.

#include <string>

#include "engine/scene/DataObject.h"

namespace vg::core {

class SaveDataSettings : public engine::DataObject {
 public:
  static constexpr const char* kAssetName = "Settings/SaveDataSettings";

  static constexpr const char* kDefaultIv = "k3!Pz8&Hn(2Lv)Wm";
  static constexpr const char* kDefaultKey = "Hq7#mZ2wLk9!Tf4-Rb8xNc3@Vd6+Wp1^";

  // 16 bytes of UTF-8 text.
  std::string m_Iv = kDefaultIv;
  // 32 bytes of UTF-8 text (AES-256).
  std::string m_Key = kDefaultKey;
};

struct SaveKeyMaterial {
  std::string key;
  std::string iv;
};

// The asset's values, or the defaults when the asset is missing or malformed. Main thread only.
SaveKeyMaterial LoadSaveKeyMaterial();

}  // namespace vg::core
