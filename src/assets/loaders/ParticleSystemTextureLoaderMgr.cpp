/*
 * Loads textures onto named material properties of particle renderers, with the trimmed property
 * name serving both as the load argument and as the binding slot. SetTexture checks the material,
 * halts the particle system and hands the request to LoadAsset; the overrides then read the name
 * back from the arguments to find the slot, set the texture and restart the effect. RemoveRef
 * undoes this for one property. Both public methods pass the name through NormalizePropertyName,
 * so that they reach the same slot.
 */
#include "assets/loaders/ParticleSystemTextureLoaderMgr.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/UIParticleHost.h"

namespace vg::assets {

namespace {
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

// Moves two indices inward past white space and copies what lies between: " _Mask " gives "_Mask",
// while "" and "  " leave begin equal to end and give the default.
std::string ParticleSystemTextureLoaderMgr::NormalizePropertyName(std::string_view propName) {
  std::size_t begin = 0;
  std::size_t end = propName.size();
  while (begin < end && IsWhiteSpace(propName[begin])) ++begin;
  while (end > begin && IsWhiteSpace(propName[end - 1])) --end;
  if (begin == end) return kDefaultProperty;
  return std::string(propName.substr(begin, end - begin));
}

void ParticleSystemTextureLoaderMgr::SetTexture(
    const engine::Ref<engine::ParticleSystemRenderer>& psr, const std::string& address,
    const std::string& propName) {
  engine::ParticleSystemRenderer* renderer = psr.Get();
  if (renderer == nullptr) return;
  const std::string property = NormalizePropertyName(propName);
  if (address.empty()) {
    RemoveRef(psr, property);
    return;
  }
  // Both material checks come before the particle system is stopped, so a skipped request leaves
  // the running effect and the earlier binding alone.
  const engine::Material* shared = renderer->sharedMaterial().Get();
  if (shared == nullptr) {
    engine::Debug::LogWarning(
        "[ParticleSystemTextureLoaderMgr] material 为空，已跳过加载 address=" + address);
    return;
  }
  if (!shared->HasProperty(property)) {
    engine::Debug::LogWarning("[ParticleSystemTextureLoaderMgr] 材质缺少贴图属性 '" + property +
                              "'，已跳过加载 address=" + address);
    return;
  }
  if (auto* system = renderer->GetComponent<engine::ParticleSystem>()) {
    system->Stop(true);
    system->Clear(true);
  }
  // The property must go in as a std::string at index 0: GetBindingSlot asks for exactly that
  // type, and another one would send the texture to the default property.
  LoadAsset(psr, address, {property});
}

void ParticleSystemTextureLoaderMgr::RemoveRef(
    const engine::Ref<engine::ParticleSystemRenderer>& psr, const std::string& propName) {
  // Passing this test does not mean that the renderer lives. For a destroyed one the pending load
  // and the binding still go, and the null from Get() below ends the method before the material.
  if (IsAbsent(psr)) return;
  const std::string property = NormalizePropertyName(propName);
  CancelLoading(psr, property);
  RemoveBinding(psr, property);
  engine::ParticleSystemRenderer* renderer = psr.Get();
  if (renderer == nullptr) return;
  const engine::Material* shared = renderer->sharedMaterial().Get();
  if (shared == nullptr || !shared->HasProperty(property)) return;
  if (engine::Material* material = renderer->material().Get())
    material->SetTexture(property, nullptr);
}

std::string ParticleSystemTextureLoaderMgr::GetBindingSlot(const LoaderArgs& args) {
  const std::string* property = LoaderArg<std::string>(args, 0);
  return property != nullptr ? NormalizePropertyName(*property) : std::string(kDefaultProperty);
}

ParticleSystemTextureLoaderMgr::AssetRef ParticleSystemTextureLoaderMgr::GetCurrentAsset(
    const TargetRef& targetObj, const std::string& bindingSlot) {
  // The shared material is the renderer's own instance once a texture was applied; reading it
  // makes no new instance.
  const engine::Material* material = targetObj->sharedMaterial().Get();
  if (material == nullptr) return nullptr;
  return material->GetTexture(bindingSlot).As<engine::Texture2D>();
}

bool ParticleSystemTextureLoaderMgr::TryApplyAsset(const TargetRef& targetObj,
                                                   const AssetRef& asset, const LoaderArgs& args) {
  engine::ParticleSystemRenderer* renderer = targetObj.Get();
  if (renderer == nullptr) return false;
  const std::string property = GetBindingSlot(args);
  // Unlike sharedMaterial(), material() gives the renderer its own instance, so the texture stays
  // off other renderers that use the same material.
  engine::Material* material = renderer->material().Get();
  if (material == nullptr || !material->HasProperty(property)) return false;
  material->SetTexture(property, asset);
  return true;
}

void ParticleSystemTextureLoaderMgr::OnAssetCommitted(const TargetRef& targetObj, const AssetRef&,
                                                      const LoaderArgs&) {
  engine::ParticleSystemRenderer* renderer = targetObj.Get();
  if (renderer == nullptr || renderer->node() == nullptr) return;
  if (auto* host = renderer->node()->GetComponentInParent<engine::UIParticleHost>(true)) {
    host->RefreshParticles();
    host->Play();
  } else if (auto* system = renderer->GetComponent<engine::ParticleSystem>()) {
    system->Play(true);
  }
}

}  // namespace vg::assets
