/*
 * Passes the system's life-cycle calls on to the event hub, the domains manager and the analytics
 * listener; a hub registration that fails in OnCreate is tried again by the pump in OnUpdate.
 */
#include "sdk/hub/PreSdkSystem.h"

#include "core/config/BuiltinConfig.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/AnalyticsBusListener.h"
#include "sdk/hub/VantelEventHub.h"

namespace vg::sdk {

void PreSdkSystem::OnCreate() {
  VantelEventHub::EnsureRegistered();
  DomainsMgr::Instance().Regist();
}

void PreSdkSystem::OnStart() {
  // The environment is set before the pull is started.
  DomainsMgr::Instance().SetEnv(core::BuiltinConfig::GetDomainEnv());
  DomainsMgr::Instance().PullSdkDomains();
  AnalyticsBusListener::Listen();
}

void PreSdkSystem::OnUpdate() {
  VantelEventHub::PumpMainThread();
  DomainsMgr::Instance().Tick();
}

void PreSdkSystem::OnDestroyed() {
  // Instance() is used here only when initialized() already holds.
  if (DomainsMgr::initialized()) DomainsMgr::Instance().CancelSdkPull();
  AnalyticsBusListener::StopListening();
}

engine::Ref<core::SystemBase> PreSdkStartup::CreateSystem(core::GameManager&) {
  return engine::Object::Create<PreSdkSystem>();
}

}  // namespace vg::sdk
