/*
 * Drives an operation from not started through processing to succeeded or failed, and calls its
 * subscribers once at the end. Begin sets the status, starts the children and calls OnStart; each
 * later Step calls OnUpdate until a hook calls Succeed or Fail. Both lead to Finish, where the
 * first result wins and later ones are ignored. Waiting and aborting reach the children before the
 * operation itself.
 */
#include "engine/packages/AsyncOperation.h"

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/packages/OperationRunner.h"

namespace vg::engine {

bool AsyncOperation::OnCompleted(std::function<void()> complete) {
  if (m_Released) {
    Debug::LogError("[AsyncOperation] The operation has been released; completion not subscribed.");
    return false;
  }
  if (!complete) return true;
  if (IsDone()) {
    GuardedCall(nullptr, complete);
  } else {
    m_Subscribers.push_back(std::move(complete));
  }
  return true;
}

void AsyncOperation::WaitForAsyncComplete() {
  if (IsDone() || m_Released) return;
  // An operation not yet handed to the runner is started here, and may already finish inside
  // OnStart.
  if (m_Status == OperationStatus::None) {
    OperationRunner::Get().Start(shared_from_this());
    if (IsDone()) return;
  }
  for (auto& child : m_Children) child->WaitForAsyncComplete();
  Guarded(&AsyncOperation::OnWaitForAsyncComplete);
  // A hook that returns without a result, or runs out of steps, counts as a failure.
  if (!IsDone()) Fail("the operation did not finish synchronously");
}

void AsyncOperation::OnWaitForAsyncComplete() {
  for (int i = 0; i < kMaxSynchronousSteps && !IsDone(); ++i) Step();
}

void AsyncOperation::Abort() {
  if (IsDone()) return;
  for (auto& child : m_Children) child->Abort();
  Guarded(&AsyncOperation::OnAbort);
  if (!IsDone()) Fail("aborted");
}

void AsyncOperation::Release() {
  if (m_Released) return;
  // The caller is done with it: a release while running tells no subscriber.
  m_Subscribers.clear();
  // An operation that was never started has nothing to abort and keeps the status None.
  if (!IsDone() && m_Status != OperationStatus::None) Abort();
  Guarded(&AsyncOperation::OnRelease);
  m_Released = true;
}

void AsyncOperation::AddChild(std::shared_ptr<AsyncOperation> child) {
  if (!child || child.get() == this) return;
  m_Children.push_back(child);
  if (m_Status == OperationStatus::Processing && child->m_Status == OperationStatus::None) {
    OperationRunner::Get().Start(std::move(child));
  }
}

void AsyncOperation::Succeed() { Finish(OperationStatus::Succeeded, {}); }
void AsyncOperation::Fail(std::string error) { Finish(OperationStatus::Failed, std::move(error)); }

void AsyncOperation::Begin(std::int64_t frame) {
  m_StartFrame = frame;
  // Set before OnStart, so that a child added there starts at once.
  m_Status = OperationStatus::Processing;
  for (auto& child : m_Children) {
    if (child->m_Status == OperationStatus::None) OperationRunner::Get().Start(child);
  }
  Guarded(&AsyncOperation::OnStart);
}

void AsyncOperation::Step() {
  if (m_Status != OperationStatus::Processing) return;
  Guarded(&AsyncOperation::OnUpdate);
}

void AsyncOperation::Finish(OperationStatus status, std::string error) {
  if (IsDone()) return;
  // Set before the calls below, so a subscriber that subscribes again is called at once.
  m_Status = status;
  m_Error = std::move(error);
  m_Progress = 1.0f;
  // Subscribers may subscribe again or release; take them first.
  auto subscribers = std::move(m_Subscribers);
  m_Subscribers.clear();
  auto keepAlive = weak_from_this().lock();  // a subscriber may drop the last owner
  for (auto& subscriber : subscribers) GuardedCall(nullptr, subscriber);
}

void AsyncOperation::Guarded(void (AsyncOperation::*hook)()) {
  try {
    (this->*hook)();
  } catch (const std::exception& e) {
    // Has no effect when the hook had already called Succeed or Fail before it threw.
    Fail(e.what());
  } catch (...) {
    Fail("unknown exception");
  }
}

}  // namespace vg::engine
