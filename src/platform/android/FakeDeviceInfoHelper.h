#pragma once
// The app's own Android plug-in class "com.deviceinfo.DeviceInfoHelper" for tests: installed
// under its Java class name while it lives, answering its static methods from set values. A
// method set to fail throws JavaException, as a failing Java call does; a nullopt answer is a
// Java null. Calls are counted per method. Thread-safe.
//
//   FakeDeviceInfoHelper helper;
//   helper.Answer("getOAID", "A1B2");

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/ForwardingJavaClass.h"
#include "platform/android/JavaInterop.h"

namespace vg::platform {

class FakeDeviceInfoHelper {
 public:
  static constexpr const char* kClassName = "com.deviceinfo.DeviceInfoHelper";

  FakeDeviceInfoHelper();
  ~FakeDeviceInfoHelper();
  FakeDeviceInfoHelper(const FakeDeviceInfoHelper&) = delete;
  FakeDeviceInfoHelper& operator=(const FakeDeviceInfoHelper&) = delete;

  // The getters ("getOAID", "getMCF", "getIPV6") answer null until set; "InitContext" and
  // "InitOAID" return nothing.
  void Answer(const std::string& method, std::optional<std::string> answer);
  void Fail(const std::string& method, bool fail = true);
  int CallCount(const std::string& method) const;
  // The arguments of the last call of the method, as JavaValueText.
  std::vector<std::string> LastArgs(const std::string& method) const;

 private:
  JavaValue OnCall(const std::string& method, const std::vector<JavaValue>& args);

  mutable std::mutex m_Mutex;
  std::map<std::string, std::optional<std::string>> m_Answers;
  std::map<std::string, bool> m_Fails;
  std::map<std::string, int> m_Calls;
  std::map<std::string, std::vector<std::string>> m_LastArgs;
  std::shared_ptr<ForwardingJavaClass> m_Class;
};

}  // namespace vg::platform
