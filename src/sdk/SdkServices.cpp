/*
 * Wires the SDK area into the engine at start-up and undoes its process-wide state on request.
 * RegisterSdkServices enters the start-up and system types in the type registry, adds the script
 * bindings, connects the localisation manager to the login facade and finally hands
 * ResetSdkProcessState to the engine as a process reset. The reset goes through static state owned
 * by several classes, so a class that gains such state needs its own line there.
 */
#include "sdk/SdkServices.h"

#include "core/startup/StartupBase.h"
#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "platform/sdk/SdkHelper.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/AnalyticsBusListener.h"
#include "sdk/hub/BuglySystem.h"
#include "sdk/hub/PreSdkSystem.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/login/DeviceLanguageManager.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/LoginSystem.h"
#include "sdk/login/PushMessagingManager.h"
#include "sdk/login/PushMsgSystem.h"
#include "widgets/text/L10NMgr.h"

namespace vg::sdk {

void RegisterSdkServices() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<PreSdkStartup, core::SystemStartup>("PreSdkStartup");
  types.Register<PreSdkSystem, core::SystemBase>("PreSdkSystem");
  types.Register<LoginStarup, core::SystemStartup>("LoginStarup");
  types.Register<LoginSystem, core::SystemBase>("LoginSystem");
  types.Register<PushMsgStarup, core::SystemStartup>("PushMsgStarup");
  types.Register<PushMsgSystem, core::SystemBase>("PushMsgSystem");
  types.Register<BuglyStartup, core::SystemStartup>("BuglyStartup")
      .Field("m_AndroidAppId", &BuglyStartup::m_AndroidAppId)
      .Field("m_iOSAppId", &BuglyStartup::m_iOSAppId);
  types.Register<BuglySystem, core::SystemBase>("BuglySystem");
  BindSdkTypes();
  // The localisation manager tells the login SDK the language it starts with.
  widgets::L10NMgr::SetLanguageReporter([](const std::string& code) { LoginManager::Instance().SetLanguage(code); });
  // The reset is registered by function pointer under the name "Sdk"; nothing in this function
  // runs it.
  engine::RegisterProcessReset("Sdk", &ResetSdkProcessState);
}

void ResetSdkProcessState() {
  LoginManager::UnInitialize();
  DomainsMgr::UnInitialize();
  // The listed-URLs switch is a process-wide flag outside the DomainsMgr instance, so dropping the
  // instance leaves it set and it needs its own reset.
  DomainsMgr::UseListedUrls(false);
  LoginManager::ResetEventsForTests();
  VantelEventHub::ResetForTests();
  PushMessagingManager::ResetForTests();
  DeviceLanguageManager::ResetForTests();
  BuglyManager::ClearStateWithoutRuntime();
  BuglyManager::SetInstalledResVersionProvider(nullptr);
  platform::SdkHelper::ResetForTests();
  AnalyticsBusListener::ResetForTests();
}

}  // namespace vg::sdk
