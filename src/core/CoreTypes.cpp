/*
 * Ties the core's classes to two process-wide registries: named reset routines that bring shared
 * state back to its start, and the type registry that maps type and field names to classes and
 * member pointers. The engine's own types go in first, then the resets, then the core's types with
 * each base ahead of the classes derived from it. The log, save and log upload areas add theirs
 * through their own functions at the end.
 */
#include "core/CoreTypes.h"

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/log/LogTypes.h"
#include "core/log/upload/LogUploadSettings.h"
#include "core/messaging/Messenger.h"
#include "core/save/SaveTypes.h"
#include "core/startup/GameManager.h"
#include "core/startup/SystemSettings.h"
#include "core/startup/SystemStartup.h"
#include "engine/EngineTypes.h"
#include "engine/device/SystemInfo.h"
#include "core/messaging/ScriptMessenger.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/Application.h"
#include "engine/object/TypeRegistry.h"
#include "engine/storage/StoredSettings.h"

namespace vg::core {

void RegisterCoreTypes() {
  engine::RegisterEngineTypes();
  // The process-wide state of the engine and of this area, reset together between tests.
  engine::RegisterProcessReset("StoredSettings", &engine::StoredSettings::ResetForTests);
  // Clears only the overrides, as the routine's name is bound to ResetOverrides and not to a full
  // reset.
  engine::RegisterProcessReset("SystemInfo", &engine::SystemInfo::ResetOverrides);
  engine::RegisterProcessReset("GLog", &GLog::ResetForTests);
  // A reset routine is called without arguments, so setters that need one are wrapped in a lambda;
  // here an empty dispatcher replaces the current one.
  engine::RegisterProcessReset("ScriptMessenger", [] { ScriptMessenger::SetDispatcher({}); });
  engine::RegisterProcessReset("Messenger", &Messenger::ResetForTests);
  engine::RegisterProcessReset("BuiltinConfig", &BuiltinConfig::ResetForTests);
  // nullopt means no override, which differs from overriding the switch with false.
  engine::RegisterProcessReset("SystemSettings", [] { SystemSettings::OverrideUseRemoteAsset(std::nullopt); });
  // Runtime state (the application's and the root's events, the reset routines) lives in each
  // runtime; only what is used without one, and the finisher installed by registration, is here.
  engine::RegisterProcessReset("Application", &engine::Application::ClearEventsWithoutRuntime);
  // Both steps share one name, so the state and the startup finisher are dropped together.
  engine::RegisterProcessReset("GameManager", [] {
    GameManager::ClearStateWithoutRuntime();
    GameManager::SetStartupFinisher(nullptr);
  });
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();

  // The second template argument names the base type. m_Order is bound once here, and the derived
  // SystemStartup below binds only what it adds.
  types.Register<StartupBase, engine::DataObject>("StartupBase").Field("m_Order", &StartupBase::m_Order);
  types.Register<SystemStartup, StartupBase>("SystemStartup")
      .Field("m_WakeupState", &SystemStartup::m_WakeupState);
  types.Register<ProcedureBase, StartupBase>("ProcedureBase");
  types.Register<SystemBase, engine::DataObject>("SystemBase");

  // The quoted key and the member pointer are independent: renaming a member changes only the
  // pointer, while changing the string changes the key that stored data has to use.
  types.Register<SystemSettings, engine::DataObject>("SystemSettings")
      .Field("m_RunInBackground", &SystemSettings::m_RunInBackground)
      .Field("m_ScreenSleepTime", &SystemSettings::m_ScreenSleepTime)
      .Field("m_TargetFrameRate", &SystemSettings::m_TargetFrameRate)
      .Field("m_AutoPhysics", &SystemSettings::m_AutoPhysics)
      .Field("m_ChannelId", &SystemSettings::m_ChannelId)
      .Field("m_UseRemoteAsset", &SystemSettings::m_UseRemoteAsset)
      .Field("m_EnableProboSdk", &SystemSettings::m_EnableProboSdk);

  // m_DomainEnv is bound as plain text, so a misspelt environment passes through loading and is
  // settled only when ParseDomainEnv reads it.
  types.Register<BuiltinConfig, engine::DataObject>("BuiltinConfig")
      .Field("m_Tag", &BuiltinConfig::m_Tag)
      .Field("m_UpdateUrl", &BuiltinConfig::m_UpdateUrl)
      .Field("m_PreloadUrl", &BuiltinConfig::m_PreloadUrl)
      .Field("m_Channel", &BuiltinConfig::m_Channel)
      .Field("m_GdprIpCheckUrl", &BuiltinConfig::m_GdprIpCheckUrl)
      .Field("m_UpdateUrls", &BuiltinConfig::m_UpdateUrls)
      .Field("m_DomainEnv", &BuiltinConfig::m_DomainEnv)
      .Field("m_StoreUrl", &BuiltinConfig::m_StoreUrl)
      .Field("m_PackageDownloadUrl", &BuiltinConfig::m_PackageDownloadUrl);

  // Derives from Behaviour and not DataObject, unlike the settings types above.
  types.Register<GameManager, engine::Behaviour>("GameManager")
      .Field("m_SettingsPath", &GameManager::m_SettingsPath)
      .Field("m_GameConfig", &GameManager::m_GameConfig);

  RegisterLogTypes();
  RegisterSaveTypes();
  RegisterLogUploadTypes();
}

}  // namespace vg::core
