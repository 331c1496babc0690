#pragma once
// A one-shot awaitable worker that owns one result: the common shape of the download, checksum
// and unpacking steps of a patch. The patch task runner, inside a routine:
//
//   auto worker = std::make_shared<MD5Verifier>(...);
//   co_await worker->Wait();            // starts the work; resumes in the first frame it has ended
//   if (!worker->IsTaskSuccess()) Report(worker->Result()->ErrorMsg());
//
// The wait ends with the first of: a result set (SetResult, SetDone, SetFailed), Cancel, Dispose.
// Cancel and Dispose are accepted in any state and hide a stored result from then on: Result
// is then a fresh cancelled (State Canceled) or disposed (Completed, "Operation disposed") one,
// cancellation taking precedence. A result set after either is dropped. One object serves one
// wait; a second Wait is refused.
//
// Threads: Wait, the wait query, Result and IsTaskSuccess belong to the main thread; the flags
// may be set and read from worker threads (sequentially consistent), and the stored result is
// written before the done flag, so a reader that sees done sees the result. The result slot
// itself is guarded by a small lock, so a Result read that races a worker's SetResult is safe.

#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "startup/patch/WaitResult.h"

namespace vg::startup {

// An operation refused in the object's current state.
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
concept WaitResultKind = std::derived_from<T, WaitResult> && std::default_initializable<T>;

template <WaitResultKind T>
class IWaiter {
 public:
  virtual ~IWaiter() = default;
  virtual IWaiter& Wait() = 0;
  virtual std::shared_ptr<T> Result() const = 0;
  virtual void Cancel() = 0;
};

template <WaitResultKind T>
class WaitableObject : public IWaiter<T> {
 public:
  static constexpr const char* kWaitTwiceMessage =
      "Can't wait twice! Please release current object first, then create a new one.";
  static constexpr const char* kDisposedMessage = "Operation disposed";

  ~WaitableObject() override = default;

  // The routine scheduler's query: whether the waiting routine must keep waiting.
  virtual bool KeepWaiting() const { return !m_IsDone && !m_IsCanceled && !m_IsDisposed; }
  // For `co_await`: the wait has ended.
  bool IsDone() const { return !KeepWaiting(); }

  // Starts the work (WaitInternal returns at its first wait for background work) and returns
  // this object to wait on. A second call throws InvalidOperationError and changes nothing.
  WaitableObject& Wait() override {
    if (m_IsStarted) throw InvalidOperationError(kWaitTwiceMessage);
    m_IsStarted = true;
    WaitInternal();
    return *this;
  }

  // The cancelled form, else the disposed form (both made anew at every read), else the stored
  // result (none while nothing was set).
  std::shared_ptr<T> Result() const override {
    if (m_IsCanceled) {
      auto canceled = std::make_shared<T>();
      canceled->SetCanceled("");
      return canceled;
    }
    if (m_IsDisposed) {
      auto disposed = std::make_shared<T>();
      disposed->SetCompleted(false, kDisposedMessage);
      return disposed;
    }
    std::lock_guard lock(m_ResultMutex);
    return m_Result;
  }

  void Cancel() override { m_IsCanceled = true; }
  virtual void Dispose() { m_IsDisposed = true; }

  bool IsCanceled() const { return m_IsCanceled; }
  bool IsDisposed() const { return m_IsDisposed; }
  bool IsStarted() const { return m_IsStarted; }
  // Result is Completed with success: never for a cancelled or disposed object, and false while
  // no result exists.
  bool IsTaskSuccess() const {
    const std::shared_ptr<T> result = Result();
    return result && result->State() == EWaitState::Completed && result->Success();
  }

 protected:
  WaitableObject() = default;

  // Starts the worker's job, which ends by calling SetResult.
  virtual void WaitInternal() = 0;

  // Ignored once cancelled or disposed; otherwise stores the result, then marks the wait done.
  virtual void SetResult(std::shared_ptr<T> result) {
    if (m_IsCanceled || m_IsDisposed) return;
    {
      std::lock_guard lock(m_ResultMutex);
      m_Result = std::move(result);
    }
    m_IsDone = true;
  }
  virtual void SetDone() {
    if (m_IsCanceled || m_IsDisposed) return;
    auto result = std::make_shared<T>();
    result->SetCompleted(true, "");
    SetResult(std::move(result));
  }
  virtual void SetFailed(const std::string& errorMsg) {
    if (m_IsCanceled || m_IsDisposed) return;
    auto result = std::make_shared<T>();
    result->SetCompleted(false, errorMsg);
    SetResult(std::move(result));
  }

 private:
  std::atomic<bool> m_IsDone{false};
  std::atomic<bool> m_IsCanceled{false};
  std::atomic<bool> m_IsDisposed{false};
  bool m_IsStarted = false;  // main thread only
  mutable std::mutex m_ResultMutex;
  std::shared_ptr<T> m_Result;
};

}  // namespace vg::startup
