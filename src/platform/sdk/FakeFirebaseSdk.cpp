/*
 * Answers token and dependency requests from values set beforehand and records each request by
 * name. A request copies its answer under the mutex and posts the completion to the fake's own
 * thread, where callbacks run with the mutex free.
 */
#include "platform/sdk/FakeFirebaseSdk.h"

namespace vg::platform {

FakeFirebaseSdk::~FakeFirebaseSdk() {
  if (&FirebaseSdk::Current() == this) FirebaseSdk::Install(nullptr);
  // Posted token events use this object's members, so they finish before those are destroyed.
  m_Thread.WaitIdle();
}

void FakeFirebaseSdk::Record(std::string call) {
  std::lock_guard lock(m_Mutex);
  m_Calls.push_back(std::move(call));
}

void FakeFirebaseSdk::SetDependencyStatus(FirebaseDependencyStatus status) {
  std::lock_guard lock(m_Mutex);
  m_Status = status;
}

void FakeFirebaseSdk::SetToken(std::optional<std::string> token) {
  std::lock_guard lock(m_Mutex);
  m_Token = std::move(token);
}

void FakeFirebaseSdk::PushToken(const std::string& token) {
  m_Thread.Post([this, token] {
    // The handler is looked up on delivery, so one registered after PushToken but before this
    // action runs still gets the token.
    TokenHandler handler;
    {
      std::lock_guard lock(m_Mutex);
      handler = m_Handler;
    }
    if (handler) handler(token);
  });
}

void FakeFirebaseSdk::CheckAndFixDependenciesAsync(DependencyDone done) {
  Record("CheckAndFixDependenciesAsync");
  FirebaseDependencyStatus status;
  {
    std::lock_guard lock(m_Mutex);
    // The status is fixed at the time of the call; a later SetDependencyStatus affects the next
    // request, not this one.
    status = m_Status;
  }
  m_Thread.Post([done = std::move(done), status] {
    if (done) done(FirebaseTaskStatus::RanToCompletion, status, "");
  });
}

void FakeFirebaseSdk::GetTokenAsync(TokenDone done) {
  Record("GetTokenAsync");
  std::optional<std::string> token;
  {
    std::lock_guard lock(m_Mutex);
    token = m_Token;
  }
  m_Thread.Post([done = std::move(done), token] {
    if (!done) return;
    // Having no token, which is also the initial state, is reported as a faulted task with an
    // error text.
    if (token) {
      done(FirebaseTaskStatus::RanToCompletion, *token, "");
    } else {
      done(FirebaseTaskStatus::Faulted, "", "SERVICE_NOT_AVAILABLE");
    }
  });
}

void FakeFirebaseSdk::SetTokenReceivedHandler(TokenHandler handler) {
  // Record locks the mutex itself and the mutex is not recursive, so this must come before the
  // lock below.
  Record("SetTokenReceivedHandler");
  std::lock_guard lock(m_Mutex);
  m_Handler = std::move(handler);
}

void FakeFirebaseSdk::LogEvent(const std::string& name) { Record("LogEvent:" + name); }

std::vector<std::string> FakeFirebaseSdk::Calls() const {
  std::lock_guard lock(m_Mutex);
  return m_Calls;
}

int FakeFirebaseSdk::CallCount(const std::string& call) const {
  std::lock_guard lock(m_Mutex);
  int count = 0;
  for (const std::string& c : m_Calls) count += c == call ? 1 : 0;
  return count;
}

bool FakeFirebaseSdk::HasTokenHandler() const {
  std::lock_guard lock(m_Mutex);
  return static_cast<bool>(m_Handler);
}

}  // namespace vg::platform
