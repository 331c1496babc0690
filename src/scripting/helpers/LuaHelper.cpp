/*
 * Passes script calls on to the device settings, the shader warm-up and the UI windows, keeping no
 * state of its own. Arguments come in as plain numbers, texts and flags; each method turns them
 * into an enum value or looks up a panel, then hands over to a static service or a singleton's
 * instance. No method here calls another, so what a call leaves behind lives in those services.
 */
#include "scripting/helpers/LuaHelper.h"

#include "core/log/GLog.h"
#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/ShaderPrecompileManager.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIPanel.h"

namespace vg::scripting {

using device::PerformanceSuggestion;
using Level = PerformanceSuggestion::PerformanceLevel;

void LuaHelper::OverridePerformanceSettings_High() { PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::High)); }
void LuaHelper::OverridePerformanceSettings_Mid() { PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::Mid)); }
void LuaHelper::OverridePerformanceSettings_Low() { PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::Low)); }

std::string LuaHelper::GetPerformanceLevel() {
  return std::string(device::PerformanceLevelName(PerformanceSuggestion::GetPerformanceLevel()));
}

void LuaHelper::SetFrameRateLevelOption(int groupId, int optionId, int type) {
  device::GameSettingSystem* settings = device::GameSettingSystem::Instance();
  if (settings == nullptr) {
    core::GLog::Debug("LuaHelper SetFrameRateLevelOption GameSettingSystem Instance is null");
    return;
  }
  // The number reaches the enum by a plain cast, so `type` has to be the numeric value of an
  // EFrameLevel entry.
  settings->SetOption<device::EFrameLevel>(groupId, optionId, static_cast<device::EFrameLevel>(type));
}

void LuaHelper::PrecompileShaderAddSvc(const std::string& svcPath) {
  device::ShaderPrecompileManager::Instance()->AddSvcToQueue(svcPath);
}
void LuaHelper::PrecompileShaderAddSvcList(const std::vector<std::string>& svcPaths) {
  device::ShaderPrecompileManager::Instance()->AddSvcListToQueue(svcPaths);
}
void LuaHelper::SetPrecompileShaderEnable(bool enable) { device::ShaderPrecompileManager::Instance()->isPreCompiled = enable; }
void LuaHelper::SetPrecompileShaderStepFrame(bool enable) { device::ShaderPrecompileManager::Instance()->isStepFrame = enable; }

void LuaHelper::SetViewAsynLoadByName(const std::string& viewName, bool isAsynLoad) {
  // FindView's result need not be a panel. dynamic_cast gives null for a null view as well as for
  // another kind of view, so this one test covers both cases.
  if (auto* panel = dynamic_cast<ui::UIPanel*>(ui::UIManager::FindView(viewName))) panel->SetAsynLoad(isAsynLoad);
}

void LuaHelper::SetWaitRecyleViewAsynLoadByName(const std::string& viewName, bool isAsynLoad) {
  if (ui::UIPanel* panel = ui::UIManager::FindWaitRecyleView(viewName)) panel->SetAsynLoad(isAsynLoad);
}

}  // namespace vg::scripting
