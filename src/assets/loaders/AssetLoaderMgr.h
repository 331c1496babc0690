#pragma once
// The registry of the ten loader managers, so that the memory manager can sweep them all for
// assets no target shows any more.
//
//   AssetLoaderMgr::Ins().Regist();              // once, right after AssetManager::Init
//   AssetLoaderMgr::Ins().UnloadUnusedAssets();  // by the memory clean stages
//
// Six managers serve engine components and live here; the other four serve game components of
// higher libraries, which install a hook for their slot when they register their services
// (worldrender::RegisterWorldRenderServices, widgets::RegisterWidgetServices). A slot whose hook
// is not installed stays empty and is skipped. The registry lives as long as the engine runtime;
// the hooks are process-wide. Main thread only.

#include <functional>
#include <mutex>

#include "assets/loaders/IResLoader.h"

namespace vg::assets {

class AssetLoaderMgr {
 public:
  // The slots filled from higher libraries.
  enum class LoaderSlot {
    QuadMeshSprite,
    LowSpriteAdvancedRenderer,
    LineAdvanceRenderer,
    SpriteAnimationClip
  };
  // Gives the current runtime's manager of the slot.
  using LoaderHook = std::function<IResLoader*()>;

  // Guards the creation of the registry.
  static std::mutex obj;

  // The registry of the current engine runtime, made on first use.
  static AssetLoaderMgr& Ins();

  // Installs (or, with an empty hook, removes) the hook of a slot. Returns the previous one.
  static LoaderHook SetLoaderHook(LoaderSlot slot, LoaderHook hook);

  // Stores the ten managers in the fields below, in their order.
  void Regist();
  // Sweeps every registered manager, in field order.
  void UnloadUnusedAssets();
  // Does nothing; kept for the scripts that call it.
  void CalculateTotalAssetsMemorySize() {}

  IResLoader* m_audioClipLoaderMgr = nullptr;
  IResLoader* m_imageLoaderMgr = nullptr;
  IResLoader* m_rawImageLoaderMgr = nullptr;
  IResLoader* m_spriteRendererLoaderMgr = nullptr;
  IResLoader* m_videoClipLoaderMgr = nullptr;
  IResLoader* m_particleSystemTextureLoaderMgr = nullptr;
  IResLoader* m_quadMeshSpriteLoaderMgr = nullptr;
  IResLoader* m_lowSpriteAdvancedRendererLoaderMgr = nullptr;
  IResLoader* m_lineAdvanceRendererLoaderMgr = nullptr;
  IResLoader* m_spriteAnimationClipLoaderMgr = nullptr;
};

}  // namespace vg::assets
