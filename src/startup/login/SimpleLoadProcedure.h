#pragma once
// The first-load procedure, right after the asset packages: the localisation tables, the login
// music (sound template "login/prefabs/sound.prefab" under the root object), the text package's
// settings asset "Gly_Settings" and the system fallback fonts; then immediate log writing goes
// off. Neither a missing sound template nor a failed settings load stops it; the settings load
// reports through "ON_FONT_LOAD".

#include <memory>
#include <string>

#include "assets/manager/PoolAssetHandle.h"
#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"
#include "widgets/text/GlyphoraSettings.h"

namespace vg::startup {

class SimpleLoadProcedure : public core::ProcedureBase {
 public:
  static constexpr const char* SOUND_ADDRESS = "login/prefabs/sound.prefab";
  std::string key = "Gly_Settings";

  engine::Routine Execute(core::GameManager& manager) override;
  engine::Routine PlayLoadingBGM(engine::Ref<core::GameManager> manager);
  engine::Routine LoadFonts();

  bool isDone() const { return m_isDone; }

 protected:
  void DestroyNow() override;

 private:
  bool m_isDone = false;
  std::shared_ptr<assets::PoolAssetHandle<widgets::GlyphoraSettings>> _fontsHandle;
};

}  // namespace vg::startup
