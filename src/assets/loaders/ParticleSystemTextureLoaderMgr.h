#pragma once
// Puts textures on named texture properties of particle renderers' materials. The property name
// is the binding's slot, so one renderer can carry a texture per property; a name that is empty
// or white space means "_BaseMap". Before the load the renderer's particle system is stopped and
// cleared; once the texture is on, the UI particle host above the renderer (or else the particle
// system itself) plays again. Renderers without a material, or whose material lacks the
// property, are skipped with a warning on the engine's console.

#include <string>
#include <string_view>

#include "assets/loaders/BaseResLoader.h"
#include "engine/animation/ParticleSystemRenderer.h"
#include "engine/render/Texture2D.h"

namespace vg::assets {

class ParticleSystemTextureLoaderMgr final
    : public BaseResLoader<ParticleSystemTextureLoaderMgr, engine::ParticleSystemRenderer,
                           engine::Texture2D> {
 public:
  static constexpr const char* kDefaultProperty = "_BaseMap";

  // An empty address removes the property's texture (RemoveRef).
  void SetTexture(const engine::Ref<engine::ParticleSystemRenderer>& psr,
                  const std::string& address, const std::string& propName = {});
  // Drops the property's binding and pending load and, when the renderer and its material live,
  // clears the property.
  void RemoveRef(const engine::Ref<engine::ParticleSystemRenderer>& psr,
                 const std::string& propName = {});

  // Null or white space becomes "_BaseMap"; anything else is trimmed.
  static std::string NormalizePropertyName(std::string_view propName);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const LoaderArgs& args) override;
  std::string GetBindingSlot(const LoaderArgs& args) override;
};

}  // namespace vg::assets
