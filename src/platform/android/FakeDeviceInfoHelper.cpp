/*
 * Answers the static Java calls of a device-info class from a table of strings. The constructor
 * installs a forwarding class that hands each call to OnCall(), which records it and then answers
 * or throws under one mutex.
 */
#include "platform/android/FakeDeviceInfoHelper.h"

namespace vg::platform {

FakeDeviceInfoHelper::FakeDeviceInfoHelper()
    : m_Answers{{"InitContext", std::nullopt}, {"InitOAID", std::nullopt},
                {"getOAID", std::nullopt}, {"getMCF", std::nullopt}, {"getIPV6", std::nullopt}},
      m_Class(std::make_shared<ForwardingJavaClass>(
          kClassName,
          [this](const std::string& method, const std::vector<JavaValue>& args) { return OnCall(method, args); })) {
  // The names listed above exist from the start with a null answer; other names throw until
  // Answer() adds them.
  JavaClasses::Install(kClassName, m_Class);
}

FakeDeviceInfoHelper::~FakeDeviceInfoHelper() {
  if (JavaClasses::Find(kClassName) == m_Class) JavaClasses::Install(kClassName, nullptr);
  // The class is shared and may outlive this object, while its handler holds a bare this, so it is
  // detached before the members go.
  m_Class->Detach();
}

void FakeDeviceInfoHelper::Answer(const std::string& method, std::optional<std::string> answer) {
  std::lock_guard lock(m_Mutex);
  // Also makes a method exist that the table did not have.
  m_Answers[method] = std::move(answer);
}

void FakeDeviceInfoHelper::Fail(const std::string& method, bool fail) {
  std::lock_guard lock(m_Mutex);
  m_Fails[method] = fail;
}

int FakeDeviceInfoHelper::CallCount(const std::string& method) const {
  std::lock_guard lock(m_Mutex);
  auto it = m_Calls.find(method);
  return it == m_Calls.end() ? 0 : it->second;
}

std::vector<std::string> FakeDeviceInfoHelper::LastArgs(const std::string& method) const {
  std::lock_guard lock(m_Mutex);
  auto it = m_LastArgs.find(method);
  return it == m_LastArgs.end() ? std::vector<std::string>{} : it->second;
}

JavaValue FakeDeviceInfoHelper::OnCall(const std::string& method,
                                       const std::vector<JavaValue>& args) {
  std::lock_guard lock(m_Mutex);
  // Recorded before the outcome is known, so calls that throw are counted too.
  ++m_Calls[method];
  auto& recorded = m_LastArgs[method];
  recorded.clear();
  for (const JavaValue& arg : args) recorded.push_back(JavaValueText(arg));
  auto it = m_Answers.find(method);
  if (it == m_Answers.end()) {
    throw JavaException("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
  }
  // A failure wins over the answer, which stays stored and returns after Fail(method, false).
  if (m_Fails[method]) throw JavaException("java.lang.RuntimeException: " + method + " failed");
  if (!it->second) return std::monostate{};
  return *it->second;
}

}  // namespace vg::platform
