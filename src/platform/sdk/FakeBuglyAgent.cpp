/*
 * Stores what the application hands the agent under one mutex and gives it back as copies, so
 * setters and observers may run on different threads. A report is a round trip: BuildReport posts
 * to the agent's thread, waits for it to go idle and returns what the handler produced there.
 */
#include "platform/sdk/FakeBuglyAgent.h"

namespace vg::platform {

FakeBuglyAgent::~FakeBuglyAgent() {
  // Uninstalling comes before the wait, so new lookups through Current no longer find an agent
  // that is going away.
  if (&BuglyAgent::Current() == this) BuglyAgent::Install(nullptr);
  m_Thread.WaitIdle();
}

void FakeBuglyAgent::SetInitialized(bool initialized) {
  std::lock_guard lock(m_Mutex);
  m_Initialized = initialized;
}

std::map<std::string, std::string> FakeBuglyAgent::BuildReport() {
  std::map<std::string, std::string> extras;
  m_Thread.Post([this, &extras] {
    ExtrasHandler handler;
    {
      std::lock_guard lock(m_Mutex);
      // Copied under the lock and called outside it, so the handler may use the agent's setters,
      // which take the same non-recursive mutex.
      handler = m_Extras;
    }
    if (handler) extras = handler();
  });
  // The action writes to the local map by reference, so it must have run before this returns. The
  // handler must not call BuildReport, as the wait would then be for itself.
  m_Thread.WaitIdle();
  return extras;
}

bool FakeBuglyAgent::ExceptionHandlerEnabled() const {
  std::lock_guard lock(m_Mutex);
  return m_HandlerEnabled;
}
std::string FakeBuglyAgent::UserId() const {
  std::lock_guard lock(m_Mutex);
  return m_UserId;
}
int FakeBuglyAgent::Scene() const {
  std::lock_guard lock(m_Mutex);
  return m_Scene;
}
std::map<std::string, std::string> FakeBuglyAgent::SceneData() const {
  std::lock_guard lock(m_Mutex);
  return m_SceneData;
}
std::vector<std::string> FakeBuglyAgent::Logs() const {
  std::lock_guard lock(m_Mutex);
  return m_Logs;
}

bool FakeBuglyAgent::IsInitialized() {
  std::lock_guard lock(m_Mutex);
  return m_Initialized;
}
void FakeBuglyAgent::EnableExceptionHandler() {
  std::lock_guard lock(m_Mutex);
  m_HandlerEnabled = true;
}
void FakeBuglyAgent::SetUserId(const std::string& userId) {
  std::lock_guard lock(m_Mutex);
  m_UserId = userId;
}
void FakeBuglyAgent::SetScene(int sceneId) {
  std::lock_guard lock(m_Mutex);
  m_Scene = sceneId;
}
void FakeBuglyAgent::AddSceneData(const std::string& key, const std::string& value) {
  std::lock_guard lock(m_Mutex);
  m_SceneData[key] = value;
}
void FakeBuglyAgent::PrintLog(BuglyLogSeverity, const std::string& message) {
  std::lock_guard lock(m_Mutex);
  m_Logs.push_back(message);
}
void FakeBuglyAgent::SetReportExtrasHandler(ExtrasHandler handler) {
  std::lock_guard lock(m_Mutex);
  m_Extras = std::move(handler);
}

}  // namespace vg::platform
