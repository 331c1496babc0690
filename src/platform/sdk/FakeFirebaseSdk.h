#pragma once
// A Firebase stand-in for tests and the demo client; installs itself while it lives. Completions
// and token events come from its own thread. Every call is recorded.
//
//   FakeFirebaseSdk firebase;
//   firebase.SetToken("tok-1");          // the answer of GetTokenAsync
//   firebase.PushToken("tok-1");         // a token event, as the SDK sends on its own
//   firebase.WaitIdle();

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/FakeSdkThread.h"
#include "platform/sdk/FirebaseSdk.h"

namespace vg::platform {

class FakeFirebaseSdk final : public IFirebaseSdk {
 public:
  FakeFirebaseSdk() { FirebaseSdk::Install(this); }
  ~FakeFirebaseSdk() override;
  FakeFirebaseSdk(const FakeFirebaseSdk&) = delete;
  FakeFirebaseSdk& operator=(const FakeFirebaseSdk&) = delete;

  void SetDependencyStatus(FirebaseDependencyStatus status);
  // nullopt makes the token request fail.
  void SetToken(std::optional<std::string> token);
  void PushToken(const std::string& token);
  void WaitIdle() { m_Thread.WaitIdle(); }

  // "CheckAndFixDependenciesAsync", "GetTokenAsync", "SetTokenReceivedHandler", "LogEvent:<name>".
  std::vector<std::string> Calls() const;
  int CallCount(const std::string& call) const;
  bool HasTokenHandler() const;

  void CheckAndFixDependenciesAsync(DependencyDone done) override;
  void GetTokenAsync(TokenDone done) override;
  void SetTokenReceivedHandler(TokenHandler handler) override;
  void LogEvent(const std::string& name) override;

 private:
  void Record(std::string call);

  mutable std::mutex m_Mutex;
  FirebaseDependencyStatus m_Status = FirebaseDependencyStatus::Available;
  std::optional<std::string> m_Token;
  TokenHandler m_Handler;
  std::vector<std::string> m_Calls;
  FakeSdkThread m_Thread;
};

}  // namespace vg::platform
