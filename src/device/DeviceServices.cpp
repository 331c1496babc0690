/*
 * Wires the device services into the engine at start-up. RegisterDeviceServices hands behaviour
 * types to the type registry, calls the registration functions of several sub-areas, and registers
 * process resets that clear static state. It then resets and initialises tracking authorisation on
 * the spot, but leaves a finisher with GameManager, so the performance suggestion and the fold
 * manager are initialised at the end of start-up and not during registration.
 */
#include "device/FlexModeMgr.h"

#include "core/startup/GameManager.h"
#include "device/info/DeviceInfo.h"
#include "device/info/FrameRateCounter.h"
#include "device/info/TrackingAuthorizationService.h"
#include "device/performance/PerformanceAdaptiveRenderer.h"
#include "device/performance/PerformanceLevelHider.h"
#include "device/performance/PerformanceSplitLOD.h"
#include "device/performance/PerformanceSuggestion.h"
#include "device/performance/StreamingBiasController.h"
#include "device/settings/AndroidCpuNameCache.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/ShaderPrecompileManager.h"
#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"

namespace vg::device {

void RegisterDeviceServices() {
  engine::TypeRegistry::Instance().Register<FlexModeMgr, engine::Behaviour>("FlexModeMgr");
  RegisterSettingTypes();
  engine::RegisterProcessReset("PerformanceSuggestion", &PerformanceSuggestion::ResetForTests);
  // The lambda adapts a setter that takes an argument to a reset callback that takes none.
  engine::RegisterProcessReset("AndroidCpuSpecCacler", [] { AndroidCpuSpecCacler::SetCpuInfoPath({}); });
  RegisterFrameRateCounterTypes();
  RegisterPerformanceAdaptiveTypes();
  RegisterStreamingBiasTypes();
  RegisterPerformanceSplitLODTypes();
  engine::TypeRegistry::Instance()
      .Register<PerformanceLevelHider, engine::Behaviour>("PerformanceLevelHider")
      .Field("midHiddenObjects", &PerformanceLevelHider::midHiddenObjects)
      .Field("lowHiddenObjects", &PerformanceLevelHider::lowHiddenObjects);
  engine::TypeRegistry::Instance().Register<ShaderPrecompileManager, engine::Behaviour>("ShaderPrecompileManager");
  engine::RegisterProcessReset("DeviceInfo", &DeviceInfo::ResetForTests);
  // Once the lookup is dropped, the manager finds its canvas scaler by a scene search until a new
  // lookup is installed.
  engine::RegisterProcessReset("FlexModeMgr", [] { FlexModeMgr::SetUiRootScalerLookup({}); });
  // The tracking authorisation's start-up hooks: its state is back to the initial values
  // whenever the client starts.
  engine::RegisterProcessReset("TrackingAuthorizationService",
                               &TrackingAuthorizationService::ResetStaticsForNewDomainOrPlayCycle);
  // The reset has to come before RuntimeInit; in the opposite order it would undo the state
  // RuntimeInit had just set up.
  TrackingAuthorizationService::ResetStaticsForNewDomainOrPlayCycle();
  TrackingAuthorizationService::RuntimeInit();
  core::GameManager::SetStartupFinisher([](core::GameManager&) {
    PerformanceSuggestion::Initialize();
    FlexModeMgr::Instance()->Initialize();
  });
}

}  // namespace vg::device
