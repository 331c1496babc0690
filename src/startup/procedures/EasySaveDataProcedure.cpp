#include "startup/procedures/EasySaveDataProcedure.h"

#include "assets/manager/AssetManager.h"
#include "engine/base/Failure.h"
#include "engine/log/Logger.h"

namespace vg::startup::KR {

engine::Routine EasySaveDataProcedure::Execute(core::GameManager&) {
  if (core::GamePlayerData::Instance() == nullptr) {
    s_Store = std::make_unique<core::GamePlayerData>();
    s_Store->Init();
  }
  co_await engine::NextFrame{};
  ReadSaveFileConfigs();
  // Ends when the asset is there, or when its load has failed (logged).
  engine::WaitUntil loaded{[] { return s_Failed || (s_Handle && s_Handle->IsDone()); }};
  co_await loaded;
}

void EasySaveDataProcedure::ReadSaveFileConfigs() {
  s_Failed = false;
  s_Handle = assets::AssetManager::LoadAssetAsync<core::EasySaveFileConfig>(
      CfgKey,
      [](const std::shared_ptr<assets::PoolAssetHandle<core::EasySaveFileConfig>>& loaded) {
        if (core::GamePlayerData* store = core::GamePlayerData::Instance()) store->SetConfig(loaded->Result());
      },
      [](const std::exception_ptr& error) {
        engine::Debug::LogError("[PRODUCE][EasySaveDataProcedure] Load EasySaveFileConfig failure! " +
                                engine::ExceptionMessage(error));
        s_Failed = true;
      });
}

void EasySaveDataProcedure::ResetForTests() {
  if (s_Handle) s_Handle->Recycle();
  s_Handle.reset();
  s_Store.reset();
  s_Failed = false;
}

}  // namespace vg::startup::KR
