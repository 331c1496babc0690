/*
 * Passes each engine callback to the LoginManager singleton, which throws if no login is set; the
 * system keeps no state of its own.
 */
#include "sdk/login/LoginSystem.h"

#include "engine/object/Object.h"
#include "sdk/login/LoginManager.h"

namespace vg::sdk {

void LoginSystem::OnStart() { LoginManager::Instance().OnStart(); }
void LoginSystem::OnUpdate() { LoginManager::Instance().OnUpdate(); }
void LoginSystem::OnLateUpdate() { LoginManager::Instance().OnLateUpdate(); }

engine::Ref<core::SystemBase> LoginStarup::CreateSystem(core::GameManager&) {
  return engine::Object::Create<LoginSystem>();
}

}  // namespace vg::sdk
