#pragma once
// The thread of a fake vendor SDK: the fake queues its answers here and they run on this thread,
// one after the other, the way a real SDK calls back from a thread of its own. WaitIdle lets a
// test wait until every queued answer has been delivered, without sleeping.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vg::platform {

class FakeSdkThread {
 public:
  FakeSdkThread();
  // Delivers what is still queued, then joins.
  ~FakeSdkThread();
  FakeSdkThread(const FakeSdkThread&) = delete;
  FakeSdkThread& operator=(const FakeSdkThread&) = delete;

  // Any thread.
  void Post(std::function<void()> action);
  // Returns once everything posted before the call (and what that posted) has run.
  void WaitIdle();
  bool IsSdkThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

 private:
  void Run();

  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<std::function<void()>> m_Queue;
  bool m_Running = false;
  bool m_Stopping = false;
  std::thread m_Thread;
};

}  // namespace vg::platform
