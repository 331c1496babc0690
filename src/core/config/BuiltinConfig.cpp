#include "core/config/BuiltinConfig.h"

#include "engine/resources/Resources.h"

namespace vg::core {

BuiltinConfig& BuiltinConfig::Instance() {
  static engine::Ref<BuiltinConfig> s_Instance;
  if (!s_Instance) {
    s_Instance = engine::Resources::Load<BuiltinConfig>(kAssetName);
    if (!s_Instance) s_Instance = engine::Object::Create<BuiltinConfig>();
  }
  s_Instance->SetHideFlags(engine::HideFlags::HideAndDontSave);
  return *s_Instance;
}

DomainEnv BuiltinConfig::GetDomainEnv() {
  const std::string& name = Instance().m_DomainEnv;
  if (name == "None") return DomainEnv::None;
  if (name == "Test") return DomainEnv::Test;
  if (name == "PreRelease") return DomainEnv::PreRelease;
  return DomainEnv::Release;
}

}  // namespace vg::core
