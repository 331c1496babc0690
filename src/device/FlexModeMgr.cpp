/*
 * Registers a set of device services with the engine: the fold manager, the setting and frame-rate
 * types, two process resets and a start-up finisher.
 */
#include "device/FlexModeMgr.h"

#include "core/startup/GameManager.h"
#include "device/settings/AndroidCpuNameCache.h"
#include "engine/base/ProcessReset.h"
#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/GameSettingSystem.h"
#include "device/info/FrameRateCounter.h"
#include "engine/resources/TypeRegistry.h"

namespace vg::device {

void RegisterDeviceServices() {
  engine::TypeRegistry::Instance().Register<FlexModeMgr, engine::Behaviour>("FlexModeMgr");
  RegisterSettingTypes();
  engine::RegisterProcessReset("PerformanceSuggestion", &PerformanceSuggestion::ResetForTests);
  engine::RegisterProcessReset("AndroidCpuSpecCacler", [] { AndroidCpuSpecCacler::SetCpuInfoPath({}); });
  RegisterFrameRateCounterTypes();
  // The finisher initialises the performance suggestion before it obtains the fold manager;
  // neither happens while registration itself runs.
  core::GameManager::SetStartupFinisher([](core::GameManager&) {
    PerformanceSuggestion::Initialize();
    FlexModeMgr::Instance()->Initialize();
  });
}

}  // namespace vg::device
