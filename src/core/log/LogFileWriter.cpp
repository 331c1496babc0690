#include "core/log/LogFileWriter.h"

#include <pthread.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/log/GLog.h"
#include "core/util/SensitiveDataMaskerUtil.h"
#include "engine/storage/FileUtil.h"

namespace vg::core {

// Everything the thread touches lives here, so a thread that outlives a timed-out Stop never
// reaches a destroyed writer.
struct LogFileWriter::Shared {
  std::string path;
  ErrorReporter onError;

  // The queue. The thread takes everything queued at once; a producer wakes it only when it
  // waits and the line needs it: the first line after a pause, a line that is flushed at once
  // (or any line in immediate mode), or a full batch. Other lines are gathered for a moment, so
  // a burst costs a few wake-ups instead of one per line.
  std::mutex queueMutex;
  std::condition_variable queueReady;
  std::vector<LogItem> queue;  // guarded by queueMutex
  bool closed = false;         // guarded by queueMutex
  bool writerWaiting = false;  // guarded by queueMutex
  bool urgentQueued = false;   // guarded by queueMutex
  std::vector<std::string> spareLines;  // written lines for the producers; guarded by queueMutex
  std::vector<std::string> recycled;    // writer thread: the last batch's lines, cleared

  bool Push(LogItem item, std::string* spare);
  // Writer thread: one line (masked, appended, flushed by the batching rule) and a failure.
  void WriteLine(const LogItem& item);
  void Fail(const std::string& what);
  // After a batch: the flush its lines asked for.
  void FlushPending();
  // Waits for lines and moves them all into `batch`; false once closed and empty. The lines of
  // the previous batch (still in `batch`) become spares first.
  bool TakeBatch(std::vector<LogItem>& batch);
  void Close();

  // Writer thread only.
  engine::AppendFileWriter file;
  int batchCount = 0;
  bool failing = false;  // a failure was reported and no line has succeeded since
  bool flushPending = false;  // a line of the batch asked for a flush

  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;  // guarded by doneMutex
  std::thread thread;
};

namespace {

bool FlushesAtOnce(LogLevel level) {
  return level != LogLevel::Debug && level != LogLevel::Warning && level != LogLevel::Info;
}

// Lines that can wait are gathered until this many are queued, or for this long at most.
constexpr std::size_t kWakeBatch = 1024;
constexpr std::chrono::milliseconds kGatherTime(5);
// Written lines kept for reuse (about a batch), and the longest kept.
constexpr std::size_t kMaxSpareLines = 1024;
constexpr std::size_t kMaxSpareLineBytes = 1024;

}  // namespace

bool LogFileWriter::Shared::Push(LogItem item, std::string* spare) {
  const bool urgent = FlushesAtOnce(item.Level) || GLog::ImmediateWriteLog();
  bool wake;
  {
    std::lock_guard lock(queueMutex);
    if (closed) return false;
    queue.push_back(std::move(item));
    if (spare != nullptr && !spareLines.empty()) {
      *spare = std::move(spareLines.back());
      spareLines.pop_back();
    }
    urgentQueued = urgentQueued || urgent;
    wake = writerWaiting && (urgent || queue.size() == 1 || queue.size() == kWakeBatch);
  }
  if (wake) queueReady.notify_one();
  return true;
}

bool LogFileWriter::Shared::TakeBatch(std::vector<LogItem>& batch) {
  // The written lines are sorted out before the lock is taken, so producers seldom wait for it.
  for (LogItem& written : batch) {
    if (recycled.size() >= kMaxSpareLines) break;
    if (written.Content.capacity() > kMaxSpareLineBytes) continue;
    written.Content.clear();
    recycled.push_back(std::move(written.Content));
  }
  batch.clear();
  std::unique_lock lock(queueMutex);
  if (spareLines.empty()) {
    spareLines.swap(recycled);
  } else {
    while (!recycled.empty() && spareLines.size() < kMaxSpareLines) {
      spareLines.push_back(std::move(recycled.back()));
      recycled.pop_back();
    }
  }
  recycled.clear();
  writerWaiting = true;
  queueReady.wait(lock, [this] { return closed || !queue.empty(); });
  if (!closed && !urgentQueued && queue.size() < kWakeBatch) {
    queueReady.wait_for(lock, kGatherTime,
                        [this] { return closed || urgentQueued || queue.size() >= kWakeBatch; });
  }
  writerWaiting = false;
  urgentQueued = false;
  // Both vectors keep their capacity, so a warm writer allocates nothing here.
  batch.swap(queue);
  return !batch.empty();
}

void LogFileWriter::Shared::Close() {
  {
    std::lock_guard lock(queueMutex);
    closed = true;
  }
  queueReady.notify_all();
}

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
    m_Shared->Close();
    return false;
  }
  m_Started = true;
  return true;
}

bool LogFileWriter::IsRunning() const { return m_Started && !m_Stopped; }

bool LogFileWriter::Enqueue(LogItem item, std::string* spare) {
  // The queue refuses lines once closed; before Start nothing would consume them.
  if (!m_Started) return false;
  return m_Shared->Push(std::move(item), spare);
}

bool LogFileWriter::Stop(std::chrono::milliseconds timeout) {
  if (!m_Started || m_Stopped) return true;
  m_Stopped = true;
  m_Shared->Close();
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

void LogFileWriter::Shared::Fail(const std::string& what) {
  file.Close();  // a close error is of no further interest
  batchCount = 0;
  if (failing) return;
  failing = true;
  if (!onError) return;
  try {
    onError("[LogSystem] Failed to write log file: " + path + ", Error: " + what);
  } catch (...) {
  }
}

void LogFileWriter::Shared::WriteLine(const LogItem& item) {
  try {
    if (!file.IsOpen()) {
      std::error_code ec;
      const std::filesystem::path folder = std::filesystem::path(path).parent_path();
      if (!folder.empty()) std::filesystem::create_directories(folder, ec);
      if (!file.Open(path)) return Fail(file.lastError());
    }
    if (!SensitiveDataMaskerUtil::MaskSensitiveInformation(item.Content, &file)) {
      return Fail(file.lastError());
    }
    bool flushNow = FlushesAtOnce(item.Level) || GLog::ImmediateWriteLog();
    if (!flushNow) flushNow = ++batchCount >= MAX_TEMP_CACHE_COUNT;
    if (flushNow) {
      // Flushed once the lines taken together are written (FlushPending), so a burst costs one
      // write to the file instead of one per line or per five lines.
      batchCount = 0;
      flushPending = true;
      return;
    }
    if (!flushPending) failing = false;
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unknown exception");
  }
}

void LogFileWriter::Shared::FlushPending() {
  if (!flushPending) return;
  flushPending = false;
  try {
    if (!file.IsOpen()) return;  // a failure after the flush was asked for closed it
    if (!file.Flush()) return Fail(file.lastError());
    failing = false;
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void LogFileWriter::Consume(const std::shared_ptr<Shared>& shared) {
  pthread_setname_np(pthread_self(), "LogWriter");
  Shared& s = *shared;
  std::vector<LogItem> batch;
  while (s.TakeBatch(batch)) {
    for (const LogItem& item : batch) s.WriteLine(item);
    s.FlushPending();
  }
  s.file.Close();

  std::lock_guard lock(s.doneMutex);
  s.done = true;
  s.doneSignal.notify_all();
}

}  // namespace vg::core
