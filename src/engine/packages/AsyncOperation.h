#pragma once
// An asynchronous operation of the package system, run by the OperationRunner once per frame.
// Load operations and custom operations (downloads, extractions) share it.
//
//   auto op = std::make_shared<MyOperation>();
//   OperationRunner::Get().Start(op);     // OnStart at once, OnUpdate in each later frame
//   op->OnCompleted([op] { Use(*op); });  // called at once when op has already finished
//   op->WaitForAsyncComplete();           // or finish it now
//   op->Release();                        // done with it; later subscriptions are refused
//
// A subclass calls Succeed() or Fail(text) from its hooks; an exception from a hook fails the
// operation with its message. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vg::engine {

enum class OperationStatus { None = 0, Processing = 1, Succeeded = 2, Failed = 3 };

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  // Bounds the loop of the default WaitForAsyncComplete.
  static constexpr int kMaxSynchronousSteps = 100000;

  virtual ~AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  OperationStatus Status() const { return m_Status; }
  bool IsDone() const { return m_Status == OperationStatus::Succeeded || m_Status == OperationStatus::Failed; }
  // The failure text ("" when none).
  const std::string& Error() const { return m_Error; }
  // 0..1; 1 once done.
  float Progress() const { return IsDone() ? 1.0f : m_Progress; }
  // Higher runs first within a frame.
  int Priority() const { return m_Priority; }
  void SetPriority(int priority) { m_Priority = priority; }

  // False once released.
  bool IsValid() const { return !m_Released; }
  // Calls `complete` once when the operation finishes, at once when it has already. Refused
  // (false, error logged) after Release.
  bool OnCompleted(std::function<void()> complete);

  // Finishes the operation now (children first).
  void WaitForAsyncComplete();
  // Ends a running operation as failed with "aborted"; its running children are aborted too.
  void Abort();
  // Ends the caller's use: a running operation is aborted, pending subscribers are dropped.
  void Release();

  // Children start with their parent's runner and are aborted and waited for with it.
  void AddChild(std::shared_ptr<AsyncOperation> child);
  const std::vector<std::shared_ptr<AsyncOperation>>& Children() const { return m_Children; }

 protected:
  AsyncOperation() = default;

  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnAbort() {}
  // Called by Release before the caller's use ends.
  virtual void OnRelease() {}
  // Default: OnUpdate repeatedly until done, at most kMaxSynchronousSteps times.
  virtual void OnWaitForAsyncComplete();

  void Succeed();
  void Fail(std::string error);
  void SetProgress(float progress) { m_Progress = progress; }

 private:
  friend class OperationRunner;
  void Begin(std::int64_t frame);
  void Step();
  void Finish(OperationStatus status, std::string error);
  void Guarded(void (AsyncOperation::*hook)());

  OperationStatus m_Status = OperationStatus::None;
  std::string m_Error;
  float m_Progress = 0.0f;
  int m_Priority = 0;
  bool m_Released = false;
  std::int64_t m_StartFrame = -1;
  std::vector<std::function<void()>> m_Subscribers;
  std::vector<std::shared_ptr<AsyncOperation>> m_Children;
};

}  // namespace vg::engine
