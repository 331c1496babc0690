/*
 * Makes the world-render module known to the engine: first its component types go into the type
 * registry, then AssetLoaderMgr receives a hook for each loader manager of this module. The
 * registration functions live beside their components, and this function is the one place that
 * calls them in turn.
 */
#include "worldrender/WorldRenderServices.h"

#include "assets/loaders/AssetLoaderMgr.h"
#include "worldrender/cameras/CameraAttachments.h"
#include "worldrender/cameras/CameraController.h"
#include "worldrender/cameras/CameraController2.h"
#include "worldrender/cameras/CullingMaskManager.h"
#include "worldrender/cameras/LensrigRTSTypes.h"
#include "worldrender/cameras/VirtualCameraController.h"
#include "worldrender/lines/InstancingLineManager.h"
#include "worldrender/renderers/LineAdvanceRendererLoaderMgr.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"
#include "worldrender/renderers/LowSpriteAdvancedRendererLoaderMgr.h"
#include "worldrender/renderers/QuadMeshSpriteLoaderMgr.h"
#include "worldrender/renderers/RendererTypes.h"
#include "worldrender/renderers/TextRendererTypes.h"
#include "worldrender/sprites/SpriteComponentTypes.h"
#include "worldrender/sprites/BillboardTypes.h"
#include "worldrender/sprites/VisibilityLODRuntime.h"

namespace vg::worldrender {

void RegisterWorldRenderServices() {
  using assets::AssetLoaderMgr;
  RegisterCullingMaskTypes();
  RegisterRendererTypes();
  RegisterLineRendererTypes();
  RegisterTextRendererTypes();
  RegisterLensrigRTSTypes();
  RegisterCameraControllerTypes();
  // Also registers the setting data, CameraHFovAdaptor and LensrigSwirlPath types and a process
  // reset, which is why those have no line of their own here.
  RegisterPlaneCameraTypes();
  RegisterCameraStackTypes();
  RegisterVirtualCameraControllerTypes();
  RegisterInstancingLineTypes();
  RegisterVisibilityLODTypes();
  RegisterSpriteComponentTypes();
  RegisterBillboardTypes();
  // Ins() is called when the hook runs, not while it is installed, so these lines touch no manager
  // at start-up.
  AssetLoaderMgr::SetLoaderHook(AssetLoaderMgr::LoaderSlot::QuadMeshSprite,
                                [] { return &QuadMeshSpriteLoaderMgr::Ins(); });
  AssetLoaderMgr::SetLoaderHook(AssetLoaderMgr::LoaderSlot::LowSpriteAdvancedRenderer,
                                [] { return &LowSpriteAdvancedRendererLoaderMgr::Ins(); });
  AssetLoaderMgr::SetLoaderHook(AssetLoaderMgr::LoaderSlot::LineAdvanceRenderer,
                                [] { return &LineAdvanceRendererLoaderMgr::Ins(); });
}

}  // namespace vg::worldrender
