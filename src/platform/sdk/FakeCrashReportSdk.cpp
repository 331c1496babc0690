/*
 * Records each call twice: in a container for its kind, and in one merged list that keeps the
 * order across kinds.
 */
#include "platform/sdk/FakeCrashReportSdk.h"

#include <stdexcept>

namespace vg::platform {

void FakeCrashReportSdk::Log(std::string_view message) {
  std::lock_guard lock(m_Mutex);
  m_Logs.emplace_back(message);
  m_Calls.push_back("log:" + std::string(message));
  // Thrown after recording, so a test can still see the call that failed; the lock is released as
  // the exception leaves.
  if (m_Throwing) throw std::runtime_error("crash-report SDK failure");
}

void FakeCrashReportSdk::SetCustomKey(std::string_view key, std::string_view value) {
  std::lock_guard lock(m_Mutex);
  m_Keys[std::string(key)] = std::string(value);
  // Setting k to 1 and then to 2 leaves one entry in m_Keys, but both key:k=1 and key:k=2 in this
  // list.
  m_Calls.push_back("key:" + std::string(key) + "=" + std::string(value));
  if (m_Throwing) throw std::runtime_error("crash-report SDK failure");
}

std::vector<std::string> FakeCrashReportSdk::Logs() const {
  std::lock_guard lock(m_Mutex);
  return m_Logs;
}

std::map<std::string, std::string> FakeCrashReportSdk::CustomKeys() const {
  std::lock_guard lock(m_Mutex);
  return m_Keys;
}

std::vector<std::string> FakeCrashReportSdk::Calls() const {
  std::lock_guard lock(m_Mutex);
  return m_Calls;
}

void FakeCrashReportSdk::SetThrowing(bool throwing) {
  std::lock_guard lock(m_Mutex);
  m_Throwing = throwing;
}

}  // namespace vg::platform
