/*
 * Runs the engine's separate registration functions in one fixed sequence, so a new type whose
 * base lives in another folder has to be registered after that folder's call.
 */
#include "engine/EngineTypes.h"

#include "engine/LayerSettings.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camerarig/CameraRigTypes.h"
#include "engine/packages/PackageAssets.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/skeleton/SkeletonTypes.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/video/VideoTypes.h"

namespace vg::engine {

// Layer order: a type's base is registered before it.
void RegisterEngineTypes() {
  RegisterSceneTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterAnimationTypes();
  RegisterPackageTypes();
  RegisterAudioTypes();
  RegisterVideoTypes();
  RegisterTimelineTypes();
  RegisterCameraRigTypes();
  RegisterUiTypes();
  RegisterSkeletonTypes();
  // Adds a start-up hook besides its type; the layer names themselves are read later, when that
  // hook runs.
  RegisterLayerSettings();
}

}  // namespace vg::engine
