#pragma once
// The crash-report agent's client interface: its exception handler, the user id, the scene id,
// scene data (key/value pairs sent with every report), its own log, and the report-extras
// handler that the agent calls, from a thread of its own, whenever it builds a report. Without an
// installed agent (this build) every call does nothing and the agent is not initialised.

#include <functional>
#include <map>
#include <string>

namespace vg::platform {

enum class BuglyLogSeverity { Verbose, Debug, Info, Warning, Error, Exception };

class IBuglyAgent {
 public:
  using ExtrasHandler = std::function<std::map<std::string, std::string>()>;

  virtual ~IBuglyAgent() = default;
  virtual bool IsInitialized() = 0;
  virtual void EnableExceptionHandler() = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetScene(int sceneId) = 0;
  virtual void AddSceneData(const std::string& key, const std::string& value) = 0;
  virtual void PrintLog(BuglyLogSeverity severity, const std::string& message) = 0;
  // Replaces the handler; an empty one removes it. The handler must be safe on any thread.
  virtual void SetReportExtrasHandler(ExtrasHandler handler) = 0;
};

class BuglyAgent {
 public:
  static IBuglyAgent& Current();
  // nullptr restores the absent agent. The agent must outlive its installation.
  static void Install(IBuglyAgent* agent);
};

}  // namespace vg::platform
