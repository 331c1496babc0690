#pragma once
// The save-file configuration procedure: makes the save-file store (GamePlayerData) usable
// before anything reads or writes save files. It creates the store when nobody has, then loads the
// configuration asset (the save files that may exist, their versions and encryption flags) from
// the first package and hands it to the store. Runs after the asset-package procedure.
//
// A failed load is logged and ends the procedure: the store then runs without configuration and
// refuses every save file with its own error. The handle of the asset is kept for the process,
// so the configuration stays loaded. Main thread only.

#include <memory>

#include "assets/manager/PoolAssetHandle.h"
#include "core/save/EasySaveFileConfig.h"
#include "core/save/GamePlayerData.h"
#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"

namespace vg::startup::KR {

class EasySaveDataProcedure : public core::ProcedureBase {
 public:
  static constexpr const char* CfgKey = "firstpkg/gamedata/easysave/easysavefileconfig.asset";

  engine::Routine Execute(core::GameManager& manager) override;

  // Starts the pooled load of CfgKey and keeps the handle.
  static void ReadSaveFileConfigs();
  static const std::shared_ptr<assets::PoolAssetHandle<core::EasySaveFileConfig>>& handle() { return s_Handle; }
  // True once the load has failed (the wait ends then).
  static bool LoadFailed() { return s_Failed; }
  // The store this procedure created, if it did.
  static core::GamePlayerData* CreatedStore() { return s_Store.get(); }

  // For tests: gives the handle back and drops the store the procedure created.
  static void ResetForTests();

 private:
  static inline std::shared_ptr<assets::PoolAssetHandle<core::EasySaveFileConfig>> s_Handle;
  static inline std::unique_ptr<core::GamePlayerData> s_Store;
  static inline bool s_Failed = false;
};

}  // namespace vg::startup::KR
