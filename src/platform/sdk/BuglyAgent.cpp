/*
 * Holds the current crash-report agent in an atomic pointer that starts at an inert one, so
 * callers need no null check.
 */
#include "platform/sdk/BuglyAgent.h"

#include <atomic>

namespace vg::platform {
namespace {

class AbsentAgent final : public IBuglyAgent {
 public:
  bool IsInitialized() override { return false; }
  void EnableExceptionHandler() override {}
  void SetUserId(const std::string&) override {}
  void SetScene(int) override {}
  void AddSceneData(const std::string&, const std::string&) override {}
  void PrintLog(BuglyLogSeverity, const std::string&) override {}
  void SetReportExtrasHandler(ExtrasHandler) override {}
};

AbsentAgent s_Absent;
std::atomic<IBuglyAgent*> s_Current{&s_Absent};

}  // namespace

IBuglyAgent& BuglyAgent::Current() { return *s_Current.load(std::memory_order_acquire); }
// The release store pairs with the acquire load in Current: a thread that sees the agent also sees
// what was written before Install.
void BuglyAgent::Install(IBuglyAgent* agent) { s_Current.store(agent ? agent : &s_Absent, std::memory_order_release); }

}  // namespace vg::platform
