#include "core/log/LogFileWriter.h"

#include <pthread.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/log/GLog.h"
#include "core/util/SensitiveDataMaskerUtil.h"
#include "engine/storage/FileUtil.h"
#include "engine/threading/BlockingQueue.h"

namespace vg::core {

// Everything the thread touches lives here, so a thread that outlives a timed-out Stop never
// reaches a destroyed writer.
struct LogFileWriter::Shared {
  std::string path;
  ErrorReporter onError;
  engine::BlockingQueue<LogItem> queue;

  // Writer thread only.
  engine::AppendFileWriter file;
  int batchCount = 0;
  bool failing = false;  // a failure was reported and no line has succeeded since

  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;  // guarded by doneMutex
  std::thread thread;
};

namespace {

bool FlushesAtOnce(LogLevel level) {
  return level != LogLevel::Debug && level != LogLevel::Warning && level != LogLevel::Info;
}

}  // namespace

LogFileWriter::LogFileWriter(std::string path, ErrorReporter onError)
    : m_Shared(std::make_shared<Shared>()) {
  m_Shared->path = std::move(path);
  m_Shared->onError = std::move(onError);
}

LogFileWriter::~LogFileWriter() { Stop(std::chrono::milliseconds(3000)); }

const std::string& LogFileWriter::path() const { return m_Shared->path; }

bool LogFileWriter::Start() {
  if (m_Started) return !m_Stopped;
  try {
    std::shared_ptr<Shared> shared = m_Shared;
    m_Shared->thread = std::thread([shared] { Consume(shared); });
  } catch (const std::system_error&) {
    m_Shared->queue.Close();
    return false;
  }
  m_Started = true;
  return true;
}

bool LogFileWriter::IsRunning() const { return m_Started && !m_Stopped; }

bool LogFileWriter::Enqueue(LogItem item) {
  // The queue refuses lines once closed; before Start nothing would consume them.
  if (!m_Started) return false;
  return m_Shared->queue.Push(std::move(item));
}

bool LogFileWriter::Stop(std::chrono::milliseconds timeout) {
  if (!m_Started || m_Stopped) return true;
  m_Stopped = true;
  m_Shared->queue.Close();
  bool ended;
  {
    std::unique_lock lock(m_Shared->doneMutex);
    ended = m_Shared->doneSignal.wait_for(lock, timeout, [&] { return m_Shared->done; });
  }
  if (ended) {
    m_Shared->thread.join();
  } else {
    m_Shared->thread.detach();
  }
  return ended;
}

void LogFileWriter::Consume(const std::shared_ptr<Shared>& shared) {
  pthread_setname_np(pthread_self(), "LogWriter");
  Shared& s = *shared;

  auto fail = [&s](const std::string& what) {
    s.file.Close();  // a close error is of no further interest
    s.batchCount = 0;
    if (s.failing) return;
    s.failing = true;
    if (!s.onError) return;
    try {
      s.onError("[LogSystem] Failed to write log file: " + s.path + ", Error: " + what);
    } catch (...) {
    }
  };

  while (std::optional<LogItem> item = s.queue.Pop()) {
    try {
      if (!s.file.IsOpen()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(s.path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (!s.file.Open(s.path)) {
          fail(s.file.lastError());
          continue;
        }
      }
      if (!SensitiveDataMaskerUtil::MaskSensitiveInformation(item->Content, &s.file)) {
        fail(s.file.lastError());
        continue;
      }
      bool flushNow = FlushesAtOnce(item->Level) || GLog::ImmediateWriteLog();
      if (!flushNow) flushNow = ++s.batchCount >= MAX_TEMP_CACHE_COUNT;
      if (flushNow) {
        s.batchCount = 0;
        if (!s.file.Flush()) {
          fail(s.file.lastError());
          continue;
        }
      }
      s.failing = false;
    } catch (const std::exception& e) {
      fail(e.what());
    } catch (...) {
      fail("unknown exception");
    }
  }
  s.file.Close();

  std::lock_guard lock(s.doneMutex);
  s.done = true;
  s.doneSignal.notify_all();
}

}  // namespace vg::core
