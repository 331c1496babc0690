/*
 * Holds non-owning pointers to the loader managers and sweeps them on request. Hooks wait in a
 * process-wide table until Regist() calls them and stores the results, so a hook installed
 * afterwards has no effect until Regist() runs again. Before the first Regist() the pointers are
 * null and a sweep does nothing.
 */
#include "assets/loaders/AssetLoaderMgr.h"

#include <array>
#include <memory>

#include "assets/loaders/AudioClipLoaderMgr.h"
#include "assets/loaders/ImageLoaderMgr.h"
#include "assets/loaders/ParticleSystemTextureLoaderMgr.h"
#include "assets/loaders/RawImageLoaderMgr.h"
#include "assets/loaders/SpriteRendererLoaderMgr.h"
#include "assets/loaders/VideoClipLoaderMgr.h"
#include "engine/loop/Runtime.h"

namespace vg::assets {

namespace {

// Must equal the number of LoaderSlot values, which index the array unchecked: a fifth value would
// be index 4, past the end.
constexpr std::size_t kSlotCount = 4;

std::array<AssetLoaderMgr::LoaderHook, kSlotCount>& Hooks() {
  // A local static is built on first use, so a hook can be installed even during static
  // initialisation.
  static std::array<AssetLoaderMgr::LoaderHook, kSlotCount> hooks;
  return hooks;
}

IResLoader* FromHook(AssetLoaderMgr::LoaderSlot slot) {
  const AssetLoaderMgr::LoaderHook& hook = Hooks()[static_cast<std::size_t>(slot)];
  return hook ? hook() : nullptr;
}

class RegistryExtension final : public engine::RuntimeExtension {
 public:
  explicit RegistryExtension(engine::Runtime&) {}
  std::unique_ptr<AssetLoaderMgr> registry;
};

}  // namespace

std::mutex AssetLoaderMgr::obj;

AssetLoaderMgr& AssetLoaderMgr::Ins() {
  // Looked up on every call, so after a change of runtime the new registry starts with null
  // pointers and needs its own Regist().
  auto& holder = engine::Runtime::Current().Extension<RegistryExtension>();
  if (!holder.registry) {
    std::lock_guard<std::mutex> lock(obj);
    if (!holder.registry) holder.registry = std::make_unique<AssetLoaderMgr>();
  }
  return *holder.registry;
}

AssetLoaderMgr::LoaderHook AssetLoaderMgr::SetLoaderHook(LoaderSlot slot, LoaderHook hook) {
  // Moved out before the slot is overwritten, so the caller can put the old hook back later.
  LoaderHook previous = std::move(Hooks()[static_cast<std::size_t>(slot)]);
  Hooks()[static_cast<std::size_t>(slot)] = std::move(hook);
  return previous;
}

void AssetLoaderMgr::Regist() {
  m_audioClipLoaderMgr = &AudioClipLoaderMgr::Ins();
  m_imageLoaderMgr = &ImageLoaderMgr::Ins();
  m_rawImageLoaderMgr = &RawImageLoaderMgr::Ins();
  m_spriteRendererLoaderMgr = &SpriteRendererLoaderMgr::Ins();
  m_videoClipLoaderMgr = &VideoClipLoaderMgr::Ins();
  m_particleSystemTextureLoaderMgr = &ParticleSystemTextureLoaderMgr::Ins();
  // A missing hook stores null here, which also clears a pointer left by an earlier Regist().
  m_quadMeshSpriteLoaderMgr = FromHook(LoaderSlot::QuadMeshSprite);
  m_lowSpriteAdvancedRendererLoaderMgr = FromHook(LoaderSlot::LowSpriteAdvancedRenderer);
  m_lineAdvanceRendererLoaderMgr = FromHook(LoaderSlot::LineAdvanceRenderer);
  m_spriteAnimationClipLoaderMgr = FromHook(LoaderSlot::SpriteAnimationClip);
}

void AssetLoaderMgr::UnloadUnusedAssets() {
  for (IResLoader* loader :
       {m_audioClipLoaderMgr, m_imageLoaderMgr, m_rawImageLoaderMgr, m_spriteRendererLoaderMgr,
        m_videoClipLoaderMgr, m_particleSystemTextureLoaderMgr, m_quadMeshSpriteLoaderMgr,
        m_lowSpriteAdvancedRendererLoaderMgr, m_lineAdvanceRendererLoaderMgr,
        m_spriteAnimationClipLoaderMgr}) {
    // Null means an empty slot or a registry that was not filled yet.
    if (loader != nullptr) loader->CheckUnUsingRef();
  }
}

}  // namespace vg::assets
