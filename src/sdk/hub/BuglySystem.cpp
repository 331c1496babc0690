#include "sdk/hub/BuglySystem.h"

#include "core/log/GLog.h"
#include "core/log/LogPrivacy.h"
#include "core/startup/GameManager.h"
#include "engine/app/Application.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/StoredSettings.h"
#include "platform/sdk/BuglyAgent.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::sdk {

using core::GLog;

namespace {
IBuglySystem* s_System = nullptr;
std::function<std::string()>& ResVersionProvider() {
  static std::function<std::string()> provider;
  return provider;
}
}  // namespace

IBuglySystem* BuglyManager::buglySystem() { return s_System; }

void BuglyManager::SetBuglySystem(IBuglySystem* system) {
  if (system == s_System) return;
  IBuglySystem* previous = s_System;
  s_System = system;
  if (previous != nullptr) previous->Dispose();
}

bool BuglyManager::Detach(IBuglySystem* system) {
  if (system == nullptr || system != s_System) return false;
  s_System = nullptr;
  return true;
}

bool BuglyManager::IsInitialized() { return s_System != nullptr && s_System->isInitialized(); }
void BuglyManager::SetUserId(const std::string& userId) {
  if (s_System) s_System->SetUserId(userId);
}
void BuglyManager::SetScene(int sceneId) {
  if (s_System) s_System->SetScene(sceneId);
}
void BuglyManager::SetUserData(const std::string& key, const std::string& value) {
  if (s_System) s_System->SetUserData(key, value);
}
void BuglyManager::InitBuglyResVersion() {
  if (s_System) s_System->ReportResVersionOnStartup();
}

void BuglyManager::SetInstalledResVersionProvider(std::function<std::string()> provider) {
  ResVersionProvider() = std::move(provider);
}

std::string BuglyManager::InstalledResVersion() {
  const auto& provider = ResVersionProvider();
  return provider ? provider() : std::string();
}

void BuglySystem::OnStart() {
  BuglyManager::SetBuglySystem(this);
  platform::IBuglyAgent& agent = platform::BuglyAgent::Current();
  agent.EnableExceptionHandler();
  const std::string deviceId = platform::SdkHelper::GetDeviceId();
  GLog::DebugFormat("deviceId: {0}  m_iOSAppId:  {1}", core::IdentifierPresence(deviceId), m_iOSAppId);
  agent.SetUserId(deviceId);

  CaptureDeviceFacts();
  if (!m_ResolutionSubscribed) {
    core::GameManager::onResolutionChanged().Add(
        engine::Delegate<void(int, int)>::Bind(this, &BuglySystem::OnResolutionChanged));
    m_ResolutionSubscribed = true;
  }
  // The agent's thread: no engine call, only the facts captured on the main thread.
  agent.SetReportExtrasHandler([extras = m_Extras] {
    platform::BuglyAgent::Current().PrintLog(platform::BuglyLogSeverity::Info, "extra data");
    std::lock_guard lock(extras->lock);
    return extras->values;
  });
}

void BuglySystem::OnDestroyed() {
  if (m_ResolutionSubscribed) {
    core::GameManager::onResolutionChanged().Remove(
        engine::Delegate<void(int, int)>::Bind(this, &BuglySystem::OnResolutionChanged));
    m_ResolutionSubscribed = false;
  }
  // A replaced system leaves the agent's handler to the system that replaced it.
  if (BuglyManager::Detach(this)) platform::BuglyAgent::Current().SetReportExtrasHandler(nullptr);
}

void BuglySystem::OnResolutionChanged(int, int) { CaptureDeviceFacts(); }

void BuglySystem::CaptureDeviceFacts() {
  using engine::SystemInfo;
  std::map<std::string, std::string> extras;
  extras["ScreenSolution"] = std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
  extras["deviceModel"] = SystemInfo::DeviceModel();
  extras["deviceName"] = SystemInfo::DeviceName();
  extras["deviceType"] = std::string(engine::DeviceTypeName(SystemInfo::GetDeviceType()));
  extras["deviceUId"] = SystemInfo::DeviceUniqueIdentifier();
  extras["gDId"] = std::to_string(SystemInfo::GraphicsDeviceID());
  extras["gDName"] = SystemInfo::GraphicsDeviceName();
  extras["gDVdr"] = SystemInfo::GraphicsDeviceVendor();
  extras["gDVer"] = SystemInfo::GraphicsDeviceVersion();
  extras["gDVdrID"] = std::to_string(SystemInfo::GraphicsDeviceVendorID());
  extras["systemMemorySize"] = std::to_string(SystemInfo::SystemMemorySize());
  extras["graphicsMemorySize"] = std::to_string(SystemInfo::GraphicsMemorySize());
  extras["briselVersion"] = SystemInfo::EngineVersion();
  std::lock_guard lock(m_Extras->lock);
  m_Extras->values = std::move(extras);
}

std::map<std::string, std::string> BuglySystem::ReportExtras() const {
  std::lock_guard lock(m_Extras->lock);
  return m_Extras->values;
}

bool BuglySystem::isInitialized() { return platform::BuglyAgent::Current().IsInitialized(); }
void BuglySystem::SetUserId(const std::string& userId) { platform::BuglyAgent::Current().SetUserId(userId); }
void BuglySystem::SetScene(int sceneId) { platform::BuglyAgent::Current().SetScene(sceneId); }
void BuglySystem::SetUserData(const std::string& key, const std::string& value) {
  platform::BuglyAgent::Current().AddSceneData(key, value);
}

void BuglySystem::ReportResVersionOnStartup() {
  std::string version = BuglyManager::InstalledResVersion();
  if (version.empty()) {
    version = engine::StoredSettings::GetString(AppResVersionKey);
    if (!version.empty()) GLog::Info("[Bugly] res version from stored settings " + std::string(AppResVersionKey) + ": " + version);
  }
  if (version.empty()) {
    GLog::Info("[Bugly] Skip reporting res version, current value is empty.");
    return;
  }
  platform::BuglyAgent::Current().AddSceneData(ResVersionKey, version);
  GLog::Info("[Bugly] Set res_version: " + version);
}

engine::Ref<core::SystemBase> BuglyStartup::CreateSystem(core::GameManager&) {
  engine::Ref<BuglySystem> system = engine::Object::Create<BuglySystem>();
  system->m_AndroidAppId = m_AndroidAppId;
  system->m_iOSAppId = m_iOSAppId;
  return system;
}

}  // namespace vg::sdk
