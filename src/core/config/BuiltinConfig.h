#pragma once
// The build configuration asset, read from the built-in resources under "BuiltinConfig".

#include <string>

#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"

namespace vg::core {

class BuiltinConfig : public engine::DataObject {
 public:
  static constexpr const char* kAssetName = "BuiltinConfig";

  // The build's analytics tag.
  std::string m_Tag;

  // Loaded once; an empty instance when the asset is missing. Never null.
  static BuiltinConfig& Instance();
};

}  // namespace vg::core
