#pragma once
// The state of one upload run, shared by the uploader, its routine and its reader thread. Each
// run has its own, so a reader thread that outlives a stopped run can only touch that run's
// queues, never a later run's.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/log/upload/LogUploadTask.h"
#include "engine/threading/BlockingQueue.h"

namespace vg::core {

struct LogUploadRun {
  engine::BlockingQueue<LogUploadTask> fileProcessingQueue;  // files waiting to be read
  engine::BlockingQueue<LogUploadTask> uploadQueue;          // read files waiting to be posted
  std::atomic<bool> isProcessingFiles{true};
  std::atomic<bool> isStopping{false};

  void RequestStop() {
    {
      std::lock_guard lock(m_Mutex);
      isStopping = true;
    }
    m_Changed.notify_all();
  }

  // The reader's pauses end early when the run is stopped.
  void SleepUnlessStopping(int milliseconds) {
    std::unique_lock lock(m_Mutex);
    m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return isStopping.load(); });
  }

  void MarkReaderEnded() {
    {
      std::lock_guard lock(m_Mutex);
      m_ReaderEnded = true;
    }
    m_Changed.notify_all();
  }

  bool WaitForReaderEnd(int milliseconds) {
    std::unique_lock lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_ReaderEnded; });
  }

  bool ReaderEnded() {
    std::lock_guard lock(m_Mutex);
    return m_ReaderEnded;
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_ReaderEnded = false;
};

}  // namespace vg::core
