#pragma once
// The text-rendering package's settings asset and its process-wide state: the global settings
// (made current by the first-load procedure, from the asset "Gly_Settings") and the font-asset
// lookup's English flag. LoadSettings lets the package load its built-in settings
// (resources "GlyphoraSettings") when no global settings are set yet. Main thread.

#include <string>

#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"

namespace vg::widgets {

class GlyphoraSettings final : public engine::DataObject {
 public:
  std::string m_DefaultFontAsset = "Default";
  float m_DefaultFontSize = 36.0f;
  bool m_EnableWordWrapping = true;

  static GlyphoraSettings* Global();
  // Null clears the global settings.
  static void SetGlobal(const engine::Ref<GlyphoraSettings>& settings);
  static void LoadSettings();
  static void ResetForTests();
};

// The font-asset lookup of the text package.
struct FontAssetUtilities {
  static bool isEnglish();
  static void SetIsEnglish(bool value);
};

}  // namespace vg::widgets
