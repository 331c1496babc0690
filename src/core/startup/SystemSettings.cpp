/*
 * Pushes the asset's values into the engine's application, screen and physics settings, and keeps
 * one process-wide override beside the per-asset remote flag.
 */
#include "core/startup/SystemSettings.h"

#include "core/log/GLog.h"
#include "engine/app/Screen.h"
#include "engine/loop/Application.h"

namespace vg::core {

namespace {
// Empty until set, so the asset's own flag counts; a stored false also overrides.
std::optional<bool> s_UseRemoteAssetOverride;
}  // namespace

void SystemSettings::OverrideUseRemoteAsset(std::optional<bool> value) { s_UseRemoteAssetOverride = value; }
std::optional<bool> SystemSettings::UseRemoteAssetOverride() { return s_UseRemoteAssetOverride; }

void SystemSettings::Apply() const {
  engine::Application::SetRunInBackground(m_RunInBackground);
  engine::Screen::SetSleepTimeout(m_ScreenSleepTime);
  engine::Application::SetTargetFrameRate(m_TargetFrameRate);
  engine::PhysicsSettings::SetAutoSimulation(m_AutoPhysics);
  // The reverse of the line before: with m_AutoPhysics false, simulation is manual and transform
  // syncing is on.
  engine::PhysicsSettings::SetAutoSyncTransforms(!m_AutoPhysics);
  engine::PhysicsSettings::SetSimulationMode2D(engine::SimulationMode2D::Script);
}

// Changes the asset's field only; while an override is set, UseRemoteAsset() still returns the
// override.
void SystemSettings::SetUseRemoteAsset(bool value) {
  m_UseRemoteAsset = value;
  GLog::Debug(std::string("[SystemSettings] UseRemoteAsset:") + (value ? "True" : "False"));
}

void SystemSettings::SetProboSdkState(bool value) {
  m_EnableProboSdk = value;
  GLog::Debug(std::string("[SystemSettings] isEnableProboSdk:") + (value ? "True" : "False"));
}

}  // namespace vg::core
