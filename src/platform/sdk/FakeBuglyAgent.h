#pragma once
// A crash-report agent stand-in for tests; installs itself while it lives. BuildReport asks the
// extras handler from the agent's own thread, as the real agent does when a report is made.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/BuglyAgent.h"
#include "platform/sdk/FakeSdkThread.h"

namespace vg::platform {

class FakeBuglyAgent final : public IBuglyAgent {
 public:
  FakeBuglyAgent() { BuglyAgent::Install(this); }
  ~FakeBuglyAgent() override;
  FakeBuglyAgent(const FakeBuglyAgent&) = delete;
  FakeBuglyAgent& operator=(const FakeBuglyAgent&) = delete;

  void SetInitialized(bool initialized);
  // The extras of one report, built on the agent's thread; empty without a handler.
  std::map<std::string, std::string> BuildReport();

  bool ExceptionHandlerEnabled() const;
  std::string UserId() const;
  int Scene() const;
  std::map<std::string, std::string> SceneData() const;
  std::vector<std::string> Logs() const;

  bool IsInitialized() override;
  void EnableExceptionHandler() override;
  void SetUserId(const std::string& userId) override;
  void SetScene(int sceneId) override;
  void AddSceneData(const std::string& key, const std::string& value) override;
  void PrintLog(BuglyLogSeverity severity, const std::string& message) override;
  void SetReportExtrasHandler(ExtrasHandler handler) override;

 private:
  mutable std::mutex m_Mutex;
  bool m_Initialized = true;
  bool m_HandlerEnabled = false;
  std::string m_UserId;
  int m_Scene = 0;
  std::map<std::string, std::string> m_SceneData;
  std::vector<std::string> m_Logs;
  ExtrasHandler m_Extras;
  FakeSdkThread m_Thread;
};

}  // namespace vg::platform
