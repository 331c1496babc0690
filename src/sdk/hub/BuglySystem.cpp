/*
 * Connects the game to the crash-report agent. BuglyStartup creates a BuglySystem, whose OnStart
 * makes it current in BuglyManager, sets up the agent and installs a handler that supplies device
 * facts. The static BuglyManager calls go to the current system and do nothing when there is none.
 * The facts are the one thing shared with the agent's thread, and a mutex guards them.
 */
#include "sdk/hub/BuglySystem.h"

#include "core/log/GLog.h"
#include "core/log/LogPrivacy.h"
#include "core/runtime/PerRuntime.h"
#include "core/startup/GameManager.h"
#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Application.h"
#include "engine/storage/StoredSettings.h"
#include "platform/sdk/BuglyAgent.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::sdk {

using core::GLog;

namespace {

// The current crash-report system belongs to the runtime it lives in. It is an engine object,
// held by Ref: once destroyed it is no longer current, even if it never detached itself.
class BuglyManagerState final : public core::PerRuntime<BuglyManagerState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() {
    object.Reset();
    system = nullptr;
  }
  // Testing the Ref first keeps the raw interface pointer from being used after its object is
  // destroyed.
  IBuglySystem* Current() const { return object ? system : nullptr; }

  engine::Ref<engine::Object> object;
  IBuglySystem* system = nullptr;  // the interface of `object`, valid while it lives
};

// TryGet may give null, which counts as having no current system.
IBuglySystem* Current() {
  BuglyManagerState* state = BuglyManagerState::TryGet();
  return state ? state->Current() : nullptr;
}

// A function-local static, so the provider belongs to the process and not to a runtime; clearing
// BuglyManagerState does not remove it.
std::function<std::string()>& ResVersionProvider() {
  static std::function<std::string()> provider;
  return provider;
}
}  // namespace

IBuglySystem* BuglyManager::buglySystem() { return Current(); }

void BuglyManager::SetBuglySystem(IBuglySystem* system) {
  IBuglySystem* previous = Current();
  // Setting the current system again must do nothing, or it would be disposed while still in use.
  if (system == previous) return;
  // IBuglySystem is not itself an engine object, hence the cross-cast. A null system also gives a
  // null object, which is the accepted way to clear the slot.
  auto* object = dynamic_cast<engine::Object*>(system);
  if (system != nullptr && object == nullptr) {
    GLog::Error("[Bugly] a crash-report system must be an engine object; ignored");
    return;
  }
  BuglyManagerState& state = BuglyManagerState::Get();
  state.object = engine::Ref<engine::Object>(object);
  state.system = system;
  // Disposed only after the new system is in place. When the old one reaches OnDestroyed, Detach
  // then finds it is no longer current, so the handler of its successor is not removed.
  if (previous != nullptr) previous->Dispose();
}

// Only the current system can clear the slot; a replaced one gets false and changes nothing.
bool BuglyManager::Detach(IBuglySystem* system) {
  if (system == nullptr || system != Current()) return false;
  BuglyManagerState::Get().Clear();
  return true;
}

bool BuglyManager::IsInitialized() {
  IBuglySystem* system = Current();
  return system != nullptr && system->isInitialized();
}
// With no current system the value is dropped, not kept for later; the same holds for the scene
// and the user data.
void BuglyManager::SetUserId(const std::string& userId) {
  if (IBuglySystem* system = Current()) system->SetUserId(userId);
}
void BuglyManager::SetScene(int sceneId) {
  if (IBuglySystem* system = Current()) system->SetScene(sceneId);
}
void BuglyManager::SetUserData(const std::string& key, const std::string& value) {
  if (IBuglySystem* system = Current()) system->SetUserData(key, value);
}
void BuglyManager::InitBuglyResVersion() {
  if (IBuglySystem* system = Current()) system->ReportResVersionOnStartup();
}

void BuglyManager::ClearStateWithoutRuntime() { BuglyManagerState::ClearDetached(); }

void BuglyManager::SetInstalledResVersionProvider(std::function<std::string()> provider) {
  ResVersionProvider() = std::move(provider);
}

// An unset provider is tested for because calling an empty std::function throws.
std::string BuglyManager::InstalledResVersion() {
  const auto& provider = ResVersionProvider();
  return provider ? provider() : std::string();
}

void BuglySystem::OnStart() {
  // Comes first, so a system that this one replaces is disposed before the agent is set up below.
  BuglyManager::SetBuglySystem(this);
  platform::IBuglyAgent& agent = platform::BuglyAgent::Current();
  agent.EnableExceptionHandler();
  const std::string deviceId = platform::SdkHelper::GetDeviceId();
  GLog::DebugFormat("deviceId: {0}  m_iOSAppId:  {1}", core::IdentifierPresence(deviceId), m_iOSAppId);
  agent.SetUserId(deviceId);

  // Captured before the handler is installed, so even the first report finds the facts filled in.
  CaptureDeviceFacts();
  // The flag keeps a repeated OnStart from subscribing twice, and tells OnDestroyed whether there
  // is anything to remove.
  if (!m_ResolutionSubscribed) {
    core::GameManager::onResolutionChanged().Add(
        engine::Delegate<void(int, int)>::Bind(*this, &BuglySystem::OnResolutionChanged));
    m_ResolutionSubscribed = true;
  }
  // The agent's thread: no engine call, only the facts captured on the main thread.
  agent.SetReportExtrasHandler([extras = m_Extras] {
    platform::BuglyAgent::Current().PrintLog(platform::BuglyLogSeverity::Info, "extra data");
    // The handler holds its own shared pointer to the extras and not the system. The returned map
    // is a copy made while the lock is held.
    std::lock_guard lock(extras->lock);
    return extras->values;
  });
}

void BuglySystem::OnDestroyed() {
  // The delegate is built anew for removal, so its object and method must stay the same as in
  // OnStart.
  if (m_ResolutionSubscribed) {
    core::GameManager::onResolutionChanged().Remove(
        engine::Delegate<void(int, int)>::Bind(*this, &BuglySystem::OnResolutionChanged));
    m_ResolutionSubscribed = false;
  }
  // A replaced system leaves the agent's handler to the system that replaced it.
  if (BuglyManager::Detach(this)) platform::BuglyAgent::Current().SetReportExtrasHandler(nullptr);
}

// The sizes passed in are ignored; the capture reads the screen again along with the other facts.
void BuglySystem::OnResolutionChanged(int, int) { CaptureDeviceFacts(); }

void BuglySystem::CaptureDeviceFacts() {
  using engine::SystemInfo;
  // Collected in a local map without the lock, so the agent's thread waits only for the final move
  // and never sees a half-filled set.
  std::map<std::string, std::string> extras;
  // Width comes first, as in "1920x1080".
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

// Returns a copy, so the caller can read it without holding the lock.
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

// The provider's version is preferred, and the stored one is used only when that is empty. If both
// are empty nothing is sent, so no blank version reaches the reports.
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

// The ids are copied before the system is handed over, because OnStart reads m_iOSAppId.
engine::Ref<core::SystemBase> BuglyStartup::CreateSystem(core::GameManager&) {
  engine::Ref<BuglySystem> system = engine::Object::Create<BuglySystem>();
  system->m_AndroidAppId = m_AndroidAppId;
  system->m_iOSAppId = m_iOSAppId;
  return system;
}

}  // namespace vg::sdk
