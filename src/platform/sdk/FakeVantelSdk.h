#pragma once
// A stand-in for the publisher's SDK, for tests and the demo client: while it lives it is the
// Java class "com.quorlin.plugin.Vantel". It records every static call, and answers the calls
// the way its script says, with events sent from its own thread to the proxy registered through
// "setEventHandle" (events sent before a proxy is registered are lost, as with the real SDK).
//
//   FakeVantelSdk sdk;
//   sdk.AnswerNext("LoginSilent", 1051, R"({"openuserid":1})");   // the next call only
//   sdk.AnswerAlways("GetGameDomains", 1307, "timeout");            // every call without a next
//   sdk.SetResult("GetLanguage", "zhtc");                           // value of a call with a result
//   ... client calls ...
//   sdk.WaitIdle();                                                 // answers delivered
//   EXPECT_EQ(sdk.CallCount("LoginSilent"), 1);

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/android/ForwardingJavaClass.h"
#include "platform/sdk/FakeSdkThread.h"
#include "platform/sdk/VantelSdk.h"

namespace vg::platform {

class FakeVantelSdk {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;  // JavaValueText of each argument
  };
  struct Event {
    int code = 0;
    std::optional<std::string> msg;
  };

  FakeVantelSdk();
  ~FakeVantelSdk();
  FakeVantelSdk(const FakeVantelSdk&) = delete;
  FakeVantelSdk& operator=(const FakeVantelSdk&) = delete;

  // Script. Answers of one call are sent in the order given.
  void AnswerNext(const std::string& method, int code, std::optional<std::string> msg);
  void AnswerAlways(const std::string& method, int code, std::optional<std::string> msg);
  void SetResult(const std::string& method, std::optional<std::string> result);
  // Calls of the method throw a JavaException.
  void SetFailing(const std::string& method, bool failing);
  // Sends an event from the SDK thread now, as the SDK does on its own.
  void Emit(int code, std::optional<std::string> msg);

  void WaitIdle() { m_Thread.WaitIdle(); }

  std::vector<Call> Calls() const;
  std::vector<std::string> Methods() const;
  int CallCount(const std::string& method) const;
  bool HasEventHandle() const;
  void ClearCalls();

 private:
  JavaValue OnCall(const std::string& method, const std::vector<JavaValue>& args);
  void Send(Event event);

  mutable std::mutex m_Mutex;
  std::vector<Call> m_Calls;
  std::map<std::string, std::vector<std::vector<Event>>> m_Next;  // per method, per call
  std::map<std::string, std::vector<Event>> m_Always;
  std::map<std::string, std::optional<std::string>> m_Results;
  std::set<std::string> m_Failing;
  std::shared_ptr<VantelEventProxy> m_Handle;
  std::shared_ptr<ForwardingJavaClass> m_Class;
  FakeSdkThread m_Thread;
};

}  // namespace vg::platform
