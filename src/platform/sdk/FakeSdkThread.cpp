/*
 * Runs posted actions on one worker thread in posting order. Post, WaitIdle and the loop share one
 * mutex and one condition variable, which signals new work, the end of an action and the stop
 * request alike.
 */
#include "platform/sdk/FakeSdkThread.h"

#include <cstdio>
#include <exception>

namespace vg::platform {

FakeSdkThread::FakeSdkThread() : m_Thread([this] { Run(); }) {}

FakeSdkThread::~FakeSdkThread() {
  {
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
  }
  m_Changed.notify_all();
  m_Thread.join();
}

void FakeSdkThread::Post(std::function<void()> action) {
  if (!action) return;
  {
    std::lock_guard lock(m_Mutex);
    m_Queue.push_back(std::move(action));
  }
  m_Changed.notify_all();
}

void FakeSdkThread::WaitIdle() {
  std::unique_lock lock(m_Mutex);
  // m_Running covers the action already taken off the queue; without it the wait could end in the
  // middle of one. An action must not call this, as it would wait for itself.
  m_Changed.wait(lock, [this] { return m_Queue.empty() && !m_Running; });
}

void FakeSdkThread::Run() {
  std::unique_lock lock(m_Mutex);
  for (;;) {
    m_Changed.wait(lock, [this] { return !m_Queue.empty() || m_Stopping; });
    // Stopping ends the loop only once the queue is empty, so queued actions still run.
    if (m_Queue.empty()) return;
    std::function<void()> action = std::move(m_Queue.front());
    m_Queue.pop_front();
    m_Running = true;
    // Unlocked so that the action can itself call Post.
    lock.unlock();
    try {
      action();
    } catch (const std::exception& error) {
      // A callback of the client that throws on the SDK thread; a real SDK would swallow it too.
      std::fprintf(stderr, "[FakeSdkThread] callback threw: %s\n", error.what());
    }
    lock.lock();
    m_Running = false;
    m_Changed.notify_all();
  }
}

}  // namespace vg::platform
