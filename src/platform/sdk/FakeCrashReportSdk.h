#pragma once
// A crash-report SDK that records what it is given, for tests; installs itself while it lives.
//
//   FakeCrashReportSdk sdk;
//   CrashlyticsHelper::Log("x");
//   EXPECT_EQ(sdk.Logs(), std::vector<std::string>{"x"});

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/CrashReportSdk.h"

namespace vg::platform {

class FakeCrashReportSdk final : public ICrashReportSdk {
 public:
  FakeCrashReportSdk() { CrashReportSdk::Install(this); }
  ~FakeCrashReportSdk() override { CrashReportSdk::Install(nullptr); }
  FakeCrashReportSdk(const FakeCrashReportSdk&) = delete;
  FakeCrashReportSdk& operator=(const FakeCrashReportSdk&) = delete;

  void Log(std::string_view message) override;
  void SetCustomKey(std::string_view key, std::string_view value) override;

  std::vector<std::string> Logs() const;
  std::map<std::string, std::string> CustomKeys() const;
  // Every call, in order: "log:<message>" or "key:<key>=<value>".
  std::vector<std::string> Calls() const;
  // While set, every call is recorded and then throws, as a failing SDK would.
  void SetThrowing(bool throwing);

 private:
  mutable std::mutex m_Mutex;
  std::vector<std::string> m_Logs;
  std::map<std::string, std::string> m_Keys;
  std::vector<std::string> m_Calls;
  bool m_Throwing = false;
};

}  // namespace vg::platform
