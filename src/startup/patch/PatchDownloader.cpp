/*
 * Downloads one archive into a temporary file named after its MD5 and moves it to the save path
 * when the transfer ends, retrying and resuming as configured. Control swings between two sides:
 * the attempt loop (NextAttempt, OnAttemptEnded, Pause, FinishLoop) belongs to the main thread,
 * while ContinueTransfer does the blocking reads on a pool worker. When the shared speed limit
 * asks for a wait, the worker gives its thread back and ResumeTransferAt polls on the main thread
 * until a worker may continue the same TransferRun. The open file and response are also registered
 * under _resourceLock, so that Cancel and Dispose can close them under a blocked worker.
 * Exceptions within an attempt become failed results, which feed the retry decision.
 */
#include "startup/patch/PatchDownloader.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"
#include "engine/device/NetworkReachability.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/threading/TaskPool.h"
#include "engine/time/Clock.h"
#include "startup/patch/ExceptionParseUtil.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

namespace {

std::atomic<bool> s_globalDownloadSpeedLimitEnabled{true};
// Counts transfers of all downloaders, including those paused by the speed limit: it goes up when
// an attempt is handed to a worker and down only in EndTransfer.
std::atomic<int> s_runningTransfers{0};

// Zero and negative settings both mean that the default applies.
int OrDefault(int value, int fallback) { return value > 0 ? value : fallback; }

std::string FileNameOfUrl(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto scheme = path.find("://");
  if (scheme != std::string::npos) {
    const auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  const auto last = path.find_last_of('/');
  return last == std::string::npos ? path : path.substr(last + 1);
}

[[noreturn]] void ThrowFileError(int error, const std::string& what) { std::rethrow_exception(engine::FailureFromErrno(error, what)); }

}  // namespace

// ---- PatchDownloader ----

// One attempt's transfer, handed from worker to worker across speed-limit waits.
struct PatchDownloader::TransferRun {
  std::string temp;
  std::shared_ptr<assets::ResumableFile> file;
  engine::CancellationToken token;
  // Null until BeginTransfer has sent the request, which is how ContinueTransfer tells a fresh
  // attempt from one resumed after a speed-limit wait.
  std::shared_ptr<engine::HttpResponse> response;
  std::vector<char> buffer;
  // Size of the temporary file so far, including bytes kept from earlier attempts.
  std::int64_t total = 0;
  // Time and byte total at the start of the current speed sample; both move together in
  // ReadChunks.
  double sampleMillis = 0.0;
  std::int64_t sampleBytes = 0;
};

// Several initialisers read _url and _downloaderCfg rather than the moved-from parameters, so
// those two members have to be declared before the ones derived from them. Throws for an invalid
// URL, so a caller has to expect failure before any wait begins.
PatchDownloader::PatchDownloader(std::string url, std::string savePath, DownloadConfig2 config,
                                 DownloadCallbackConfig callbackCfg)
    : _url(std::move(url)),
      _savePath(std::move(savePath)),
      _callbackCfg(std::move(callbackCfg)),
      _downloaderCfg(std::move(config)),
      _slienceRetyCount(OrDefault(_downloaderCfg.SilenceRetryCount, DEFAULT_SILENCE_RETRY_COUNT)),
      _bufferSize(OrDefault(_downloaderCfg.ReadBufferSize, DEFAULT_READ_BUFFER_SIZE)),
      _remoteFileSize(_downloaderCfg.RemoteFileSize),
      _remoteFileMD5(_downloaderCfg.RemoteFileMD5),
      _downloadFileName(FileNameOfUrl(_url)) {
  // Each new downloader re-reads the kind of network, so the shared rate follows a change between
  // Wi-Fi and other connections at the next download.
  RefreshGlobalDownloadSpeedLimit();
  if (!engine::HttpClient::IsValidUrl(_url)) {
    throw engine::InvalidArgumentFailure("Invalid URI: The format of the URI could not be determined.", "url");
  }
  _httpClient = std::make_shared<engine::HttpClient>();
  _httpClient->AddDefaultHeader("User-Agent", "mrkt");
  _httpClient->AddDefaultHeader("Accept", "*/*");
}

PatchDownloader::~PatchDownloader() { ReleaseActiveResources(); }

// One limiter for the whole process, so simultaneous transfers share a single rate instead of
// getting one each. The local static is initialised once even if several threads arrive together.
DownloadSpeedLimiter& PatchDownloader::SpeedLimiter() {
  static DownloadSpeedLimiter limiter(DEFAULT_GLOBAL_DOWNLOAD_SPEED_LIMIT_BYTES_PER_SECOND);
  return limiter;
}

void PatchDownloader::RefreshGlobalDownloadSpeedLimit() {
  int rate = 0;
  if (s_globalDownloadSpeedLimitEnabled.load()) {
    rate = engine::InternetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork
               ? WIFI_GLOBAL_DOWNLOAD_SPEED_LIMIT_BYTES_PER_SECOND
               : DEFAULT_GLOBAL_DOWNLOAD_SPEED_LIMIT_BYTES_PER_SECOND;
  }
  SpeedLimiter().SetBytesPerSecond(rate);
}

void PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(bool enabled) {
  // Stored before the refresh, which reads the flag to choose the rate.
  s_globalDownloadSpeedLimitEnabled.store(enabled);
  RefreshGlobalDownloadSpeedLimit();
  GLog::InfoFormat("[PATCH] [PatchDownloader] Global download speed limit enabled: {0}", enabled ? "True" : "False");
}

int PatchDownloader::RunningTransfersTotal() { return s_runningTransfers.load(); }

bool PatchDownloader::IsGlobalDownloadSpeedLimitEnabled() { return s_globalDownloadSpeedLimitEnabled.load(); }

std::shared_ptr<DownloadResult2> PatchDownloader::BuildResult(bool success, const std::string& url,
                                                              const std::string& savePath, int errorCode,
                                                              const std::string& errorMessage) {
  auto result = std::make_shared<DownloadResult2>();
  // The order matters, since the values are passed by position: URL, save path, error code.
  const WaitArg args[] = {url, savePath, static_cast<std::int32_t>(errorCode)};
  result->SetCompleted(success, errorMessage, args);
  return result;
}

// For save path a.zip and hash H this gives a.zip_H.tmp. With the hash in the name, a partial file
// is only ever continued for the same archive content, not for a newer archive saved under the
// same name.
std::string PatchDownloader::TempPathOf(const std::string& savePath, const std::string& md5) {
  return savePath + "_" + md5 + ".tmp";
}

bool PatchDownloader::IsWellFormedMd5(std::string_view md5) {
  // The length is tested along with the digits, so an empty hash is refused too. The unsigned char
  // parameter matters because isxdigit is undefined for negative values.
  return md5.size() == 32 &&
         std::all_of(md5.begin(), md5.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The base class is told first, then the token, then the resources are closed. A worker that opens
// something afterwards finds the cancelled state in SetActiveFileStream or SetActiveResponse and
// closes it itself.
void PatchDownloader::Cancel() {
  WaitableObject::Cancel();
  if (_cts) _cts->Cancel();
  ReleaseActiveResources();
}

void PatchDownloader::Dispose() {
  WaitableObject::Dispose();
  if (_cts) _cts->Cancel();
  ReleaseActiveResources();
  // Without a source LoopCancelled returns true, so a retry still pending on the main thread ends
  // the loop.
  _cts.reset();
  // The client is dropped under the lock because BeginTransfer copies the pointer on a worker
  // thread.
  std::lock_guard lock(_resourceLock);
  _httpClient.reset();
}

// Step 1: the wait starts the attempt loop, which reports when it ends.
void PatchDownloader::WaitInternal() {
  _cts = std::make_shared<engine::CancellationTokenSource>();
  m_LoopRunning = true;
  m_LoopResult.reset();
  // Used by FinishLoop when the loop ends without any attempt having left a result.
  m_FallbackText = "Unknown error";
  if (!IsWellFormedMd5(_remoteFileMD5)) {
    // The hash becomes part of a file name: anything but hex digits could reach outside the
    // folder. No attempt is made and nothing is written; the failure is final, not retried.
    const std::string shown = _remoteFileMD5.substr(0, 64);
    m_LoopResult = FailureResult(
        std::make_exception_ptr(engine::InvalidArgumentFailure(
            fmt::format("The archive MD5 \"{0}\" ({1} characters) is not 32 hexadecimal digits.", shown,
                        _remoteFileMD5.size()),
            "RemoteFileMD5")),
        _cts->Token());
    // ReportFailure stays silent while the count is below the limit, so the count is set to the
    // limit to make this failure reach the waiter and the callback.
    m_RetryCount = _slienceRetyCount;
    FinishLoop();
    return;
  }
  NextAttempt();
}

void PatchDownloader::NextAttempt() {
  const engine::CancellationToken token = _cts ? _cts->Token() : engine::CancellationToken();
  // Counted before the test. With a limit of 3, the values 0, 1 and 2 each start an attempt and 3
  // ends the loop; the count is then 4, which lets ReportFailure through.
  const int remembered = m_RetryCount++;
  if (!(remembered < _slienceRetyCount) || LoopCancelled()) {
    FinishLoop();
    return;
  }
  std::shared_ptr<DownloadResult2> immediate;
  try {
    const std::string temp = TempPathOf(_savePath, _remoteFileMD5);
    GLog::DebugFormat("[PATCH] [PatchDownloader] Start download {0}, remote file size: {1}", _downloadFileName,
                      _remoteFileSize);
    std::int64_t resume = 0;
    const fs::path folder = fs::path(temp).parent_path();
    std::error_code error;
    if (!folder.empty() && fs::is_directory(folder, error)) {
      // Partial files of the same archive name with another hash are stale and are deleted. When
      // a.zip is wanted with hash H2, a.zip_H1.tmp goes and a.zip_H2.tmp stays for resuming.
      const std::string prefix = fs::path(_savePath).filename().string() + "_";
      const std::string ownSuffix = _remoteFileMD5 + ".tmp";
      for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != ".tmp") continue;
        const std::string name = entry.path().filename().string();
        const std::string path = entry.path().string();
        if (name.rfind(prefix, 0) == 0 &&
            (path.size() < ownSuffix.size() || path.compare(path.size() - ownSuffix.size(), ownSuffix.size(), ownSuffix) != 0)) {
          GLog::Debug("[PATCH] [PatchDownloader] Found existing temp file with same name but different MD5: " + path +
                      ". Deleting it.");
          fs::remove(entry.path(), error);
        }
      }
    } else if (!folder.empty()) {
      // Unlike the cleanup above, whose errors are ignored, a folder that cannot be created fails
      // the attempt.
      fs::create_directories(folder, error);
      if (error) ThrowFileError(error.value(), "create folder " + folder.string());
    }
    if (fs::exists(temp, error)) {
      const auto length = static_cast<std::int64_t>(fs::file_size(temp, error));
      // The length decides what a leftover is worth. For a remote size of 1000 bytes, 1000 goes
      // straight to completion without a request, 400 is kept and continued, and 0 or 1200 is
      // deleted so the transfer starts over.
      if (!error && length == _remoteFileSize) {
        immediate = AfterDownloadComplete(temp, true);
      } else {
        if (error || length < 1 || length > _remoteFileSize) {
          fs::remove(temp, error);
        } else {
          // Feeds only the log line; the actual resume position comes from the ResumableFile
          // through its Range header.
          resume = length;
        }
        GLog::DebugFormat("[PATCH] [PatchDownloader] Existing temp file found when down {0}. Resuming from {1} bytes.",
                          _downloadFileName, resume);
      }
    }
    if (!immediate) {
      if (_callbackCfg.OnStartDownload) _callbackCfg.OnStartDownload(_url, m_RetryCount + 1);
      auto run = std::make_shared<TransferRun>();
      run->temp = temp;
      run->file = std::make_shared<assets::ResumableFile>(temp);
      run->token = token;
      // Registered before the worker starts, so a cancel can close the file at any later moment.
      SetActiveFileStream(run->file);
      // The worker's closure keeps the downloader alive even if its owner lets go of it meanwhile.
      // This requires the downloader to be owned by a shared_ptr.
      auto self = shared_from_this();
      // Raised before the task is queued, so a waiter cannot read zero between queueing and the
      // worker's start.
      ++m_RunningTransfers;
      ++s_runningTransfers;
      engine::TaskPool::Shared().Run([self, run](const engine::CancellationToken&) { self->ContinueTransfer(run); });
      return;
    }
  } catch (...) {
    // Covers preparation as well as an already complete file, so a disk error here is retried like
    // a network error.
    immediate = FailureResult(std::current_exception(), token);
  }
  OnAttemptEnded(immediate);
}

// Runs on a pool worker, once per stretch between speed-limit waits. Each call ends in one of two
// ways: a result goes to EndTransfer, or the same run is scheduled to continue later.
void PatchDownloader::ContinueTransfer(const std::shared_ptr<TransferRun>& run) {
  std::shared_ptr<DownloadResult2> result;
  std::optional<double> wait;
  try {
    // ResumeTransferAt also sends a cancelled run back here, so throwing takes it through the
    // common cleanup and its result is still posted.
    if (run->token.IsCancellationRequested()) throw engine::TaskCanceledFailure("A task was canceled.", true);
    if (!run->response) BeginTransfer(*run);
    wait = ReadChunks(*run);
    if (!wait) {
      TryDisposeOwnedResponse(run->response);
      run->file->Flush();
      // The file is flushed and closed before AfterDownloadComplete renames it, since some
      // platforms refuse to move a file that is still open.
      TryDisposeOwnedFileStream(run->file);
      result = AfterDownloadComplete(run->temp, false);
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (run->response) TryDisposeOwnedResponse(run->response);
    TryDisposeOwnedFileStream(run->file);
    result = FailureResult(failure, run->token);
  }
  if (result) {
    EndTransfer(std::move(result));
    return;
  }
  // The worker returns instead of sleeping, so a throttled download does not occupy a pool thread.
  // The run keeps its response, file and buffer open for the next stretch.
  ResumeTransferAt(run, engine::CurrentClock().MonotonicSeconds() + *wait);
}

void PatchDownloader::BeginTransfer(TransferRun& run) {
  engine::HttpHeaders headers;
  // Present only when the file offers a range to ask for; otherwise the request is for the whole
  // archive.
  if (const auto range = run.file->RangeHeader()) headers.emplace_back("Range", *range);
  const int t1 = OrDefault(_downloaderCfg.RequestTimeout, DEFAULT_REQUEST_TIMEOUT);
  std::shared_ptr<engine::HttpClient> client;
  {
    std::lock_guard lock(_resourceLock);
    // The copy keeps the client alive through the request even if Dispose drops the member right
    // after the lock is released.
    client = _httpClient;
  }
  if (!client) throw engine::IoFailure("The downloader was disposed.", 0);
  run.response = client->Send(_url, headers);
  // A cancel may have come while the request was being sent; the response has then already been
  // closed and the attempt stops here.
  if (!SetActiveResponse(run.response)) throw engine::TaskCanceledFailure("A task was canceled.", true);
  switch (run.response->WaitForHeaders(t1, run.token)) {
    case engine::HttpWait::Cancelled:
      throw engine::TaskCanceledFailure("A task was canceled.", true);
    case engine::HttpWait::TimedOut:
      throw engine::TimeoutFailure(fmt::format(
          "[PatchDownloader] Download {0} timed out waiting for response headers after {1}s", _downloadFileName, t1));
    case engine::HttpWait::Ready:
      break;
  }
  run.response->EnsureSuccessStatusCode();
  // The status and Content-Range are put to the file before any body byte is written, because
  // appending a reply that starts at another offset would corrupt the partial file.
  run.file->AcceptOrThrow(run.response->StatusCode(), run.response->Header("Content-Range"));
  run.buffer.resize(static_cast<std::size_t>(_bufferSize));
  // Read after the reply was accepted, so progress includes the resumed part: with 400 of 1000
  // bytes on disk, a first chunk of 100 is reported as 500.
  run.total = run.file->Length();
  run.sampleMillis = engine::CurrentClock().MonotonicSeconds() * 1000.0;
  run.sampleBytes = run.total;
}

// Returns an empty optional at the end of the body, or the seconds to wait before the next read.
// Timeouts and cancellation leave as exceptions. Because all progress is kept in the run, a later
// call simply reads on.
std::optional<double> PatchDownloader::ReadChunks(TransferRun& run) {
  for (;;) {
    const int t2 = OrDefault(_downloaderCfg.ReadTimeout, DEFAULT_READ_TIMEOUT);
    std::size_t n = 0;
    switch (run.response->Read(run.buffer.data(), run.buffer.size(), t2, run.token, n)) {
      case engine::HttpWait::Cancelled:
        throw engine::TaskCanceledFailure("A task was canceled.", true);
      case engine::HttpWait::TimedOut:
        throw engine::TimeoutFailure(fmt::format("[PatchDownloader] Download {0} timeout after on read data after {1}s",
                                                 _downloadFileName, t2));
      case engine::HttpWait::Ready:
        break;
    }
    if (n == 0) return std::nullopt;
    // Written before the limiter is asked, so the chunk is already in the file when a wait begins
    // and is not lost if the run is cancelled during it.
    run.file->Write(run.buffer.data(), n);
    const double wait = SpeedLimiter().Acquire(static_cast<int>(n));
    run.total += static_cast<std::int64_t>(n);
    const double now = engine::CurrentClock().MonotonicSeconds() * 1000.0;
    const double elapsed = now - run.sampleMillis;
    float speed = 1048576.0f;
    // The sample restarts only after more than 100 ms, so chunks arriving faster accumulate in it:
    // 30000 bytes over 120 ms give 250 bytes per millisecond.
    if (elapsed > 100.0) {
      speed = static_cast<float>(static_cast<double>(run.total - run.sampleBytes) / elapsed);
      run.sampleMillis = now;
      run.sampleBytes = run.total;
    }
    // Called on the worker thread, so a handler must not touch main-thread state directly. It also
    // precedes the wait, so the chunk is reported without delay.
    if (_callbackCfg.OnDownloadProgress) _callbackCfg.OnDownloadProgress(_url, {run.total, _remoteFileSize, speed});
    if (wait > 0.0) return wait;
  }
}

// Main thread: checked once per frame until the limit lets the next chunk go (or the attempt is
// cancelled); then a worker takes the transfer up again.
void PatchDownloader::ResumeTransferAt(std::shared_ptr<TransferRun> run, double deadline) {
  auto self = shared_from_this();
  engine::MainThreadDispatcher::Main().Post([self, run = std::move(run), deadline]() mutable {
    if (!run->token.IsCancellationRequested() && engine::CurrentClock().MonotonicSeconds() < deadline) {
      self->ResumeTransferAt(std::move(run), deadline);
      return;
    }
    // A cancelled run is handed to a worker as well, rather than dropped, because ContinueTransfer
    // closes its resources and lowers the running counts.
    engine::TaskPool::Shared().Run([self, run](const engine::CancellationToken&) { self->ContinueTransfer(run); });
  });
}

void PatchDownloader::EndTransfer(std::shared_ptr<DownloadResult2> result) {
  auto self = shared_from_this();
  // Posted rather than called, so that the retry count and the other loop state are touched only
  // on the main thread.
  engine::MainThreadDispatcher::Main().Post([self, result = std::move(result)] { self->OnAttemptEnded(result); });
  // Counted down only after the last touch of shared state, so a waiter that sees zero knows
  // this worker is done with it.
  --m_RunningTransfers;
  --s_runningTransfers;
}

// Runs on a worker after a transfer, but on the main thread when NextAttempt finds a finished
// temporary file. No chunk is read in that second case, so one full progress report is sent in
// place of the usual ones.
std::shared_ptr<DownloadResult2> PatchDownloader::AfterDownloadComplete(const std::string& temp, bool alreadyComplete) {
  if (alreadyComplete && _callbackCfg.OnDownloadProgress) {
    _callbackCfg.OnDownloadProgress(_url, {_remoteFileSize, _remoteFileSize, 0.0f});
  }
  GLog::Debug("[PATCH] [PatchDownloader] Download completed: " + _url + ", temp file: " + temp +
              ", save path: " + _savePath);
  std::error_code error;
  // A missing old file is no problem: the error of this removal is overwritten by the rename, and
  // only the rename decides success.
  fs::remove(_savePath, error);
  fs::rename(temp, _savePath, error);
  if (error) ThrowFileError(error.value(), "move " + temp + " to " + _savePath);
  return BuildResult(true, _url, _savePath, 0, "");
}

// Turns any exception into a result, so that the loop sees a single kind of outcome. The failure
// is rethrown locally only to learn its kind and text for the log; the code and text in the result
// come from ExceptionParseUtil.
std::shared_ptr<DownloadResult2> PatchDownloader::FailureResult(const std::exception_ptr& failure,
                                                                const engine::CancellationToken& token) {
  // A cancel closes the open response, so a transfer blocked in a read may end with the closed
  // stream's failure instead of the token's (quitting during a download): once the token is
  // cancelled, either is a cancellation.
  if (token.IsCancellationRequested()) {
    GLog::Debug("[PATCH] [PatchDownloader] Download " + _downloadFileName + " canceled.");
    return BuildResult(false, _url, _savePath, 0, "Canceled");
  }
  std::string kind = "unknown";
  std::string message = "unknown";
  try {
    std::rethrow_exception(failure);
  } catch (const engine::OperationCanceledFailure& error) {
    kind = error.KindName();
    message = error.what();
  } catch (const std::exception& error) {
    kind = engine::FailureKindName(error);
    message = error.what();
  } catch (...) {
  }
  const auto [code, text] = ExceptionParseUtil::ParseExceptionError(failure);
  GLog::ErrorFormat("[PATCH] [PatchDownloader] Download {0} failed | ErrorCode: {1} | {2}\nURL: {3}\nException: {4}\n{5}\n{6}",
                    _downloadFileName, code, text, _url, kind, message, "");
  return BuildResult(false, _url, _savePath, code, text);
}

void PatchDownloader::OnAttemptEnded(std::shared_ptr<DownloadResult2> result) {
  // An attempt may end after the loop was finished; its posted result is then ignored instead of
  // starting another attempt.
  if (!m_LoopRunning) return;
  m_LoopResult = std::move(result);
  if (m_LoopResult && m_LoopResult->Success()) {
    FinishLoop();
    return;
  }
  // With a single permitted attempt there is nothing to wait for, and NextAttempt goes directly to
  // FinishLoop.
  if (_slienceRetyCount > 1) {
    const int interval = OrDefault(_downloaderCfg.SilenceRetryInterval, DEFAULT_SILENCE_RETRY_INTERVAL);
    Pause(engine::CurrentClock().MonotonicSeconds() + interval);
    return;
  }
  NextAttempt();
}

// Waits without blocking by posting itself again until the deadline, in seconds of the monotonic
// clock, so changes to the system time do not affect it. Cancellation is tested first and cuts the
// wait short.
void PatchDownloader::Pause(double deadline) {
  if (!m_LoopRunning) return;
  if (LoopCancelled()) {
    // A stop, or the client quitting, while the loop pauses: a cancellation like one during the
    // transfer, and the loop test below ends the loop without another attempt.
    m_FallbackText = "A task was canceled.";
    GLog::Debug("[PATCH] [PatchDownloader] Download " + _downloadFileName + " canceled.");
    NextAttempt();
    return;
  }
  if (engine::CurrentClock().MonotonicSeconds() >= deadline) {
    NextAttempt();
    return;
  }
  auto self = shared_from_this();
  engine::MainThreadDispatcher::Main().Post([self, deadline] { self->Pause(deadline); });
}

bool PatchDownloader::LoopCancelled() const {
  // Dispose empties the source, so a disposed downloader has none left to ask.
  return _cts == nullptr || _cts->IsCancellationRequested() || IsCanceled() || IsDisposed();
}

void PatchDownloader::FinishLoop() {
  // Cleared first, so that a late OnAttemptEnded or Pause finds the loop closed while the result
  // is being reported.
  m_LoopRunning = false;
  std::shared_ptr<DownloadResult2> result = m_LoopResult;
  // Happens when no attempt ever delivered a result, for example after a cancel before the first
  // one.
  if (!result) result = BuildResult(false, _url, _savePath, 0, m_FallbackText);
  try {
    if (result->Success()) {
      ReportSuccess(result->URL, result->FilePath);
    } else {
      ReportFailure(result->URL, result->FilePath, result->ErrorCode, result->ErrorMsg());
    }
  } catch (const std::exception& error) {
    GLog::Error("[PATCH] [PatchDownloader] Download " + _downloadFileName + " exception: " + error.what());
    ReportFailure(_url, _savePath, 0, error.what());
  }
  _cts.reset();
}

void PatchDownloader::ReportSuccess(const std::string& url, const std::string& filePath) {
  // Set before the callback, which passes on the stored Result.
  SetResult(BuildResult(true, url, filePath, 0, ""));
  if (!_callbackCfg.OnDownloadFinished) return;
  try {
    _callbackCfg.OnDownloadFinished(url, Result());
  } catch (const std::exception& error) {
    GLog::Error(std::string("[PATCH] [PatchDownloader] OnDownloadFinished callback exception: ") + error.what());
  }
}

void PatchDownloader::ReportFailure(const std::string& url, const std::string& savePath, int code,
                                    const std::string& text) {
  // Silent while attempts remain. After a limit of 3 is used up the count is 4 and the failure is
  // published; a loop stopped by a cancel during the first attempts publishes nothing here.
  if (m_RetryCount < _slienceRetyCount) return;
  SetResult(BuildResult(false, url, savePath, code, text));
  if (!_callbackCfg.OnDownloadFinished) return;
  try {
    _callbackCfg.OnDownloadFinished(url, Result());
  } catch (const std::exception& error) {
    GLog::Error(std::string("[PATCH] [PatchDownloader] Download failed callback invoke error: ") + error.what());
  }
}

// ---- ownership of the open resources ----

bool PatchDownloader::SetActiveFileStream(const std::shared_ptr<assets::ResumableFile>& file) {
  {
    // The state is tested under the lock that ReleaseActiveResources takes. Either the file is
    // stored in time to be closed there, or the cancelled state is seen here and the file is
    // closed below.
    std::lock_guard lock(_resourceLock);
    if (!IsCanceled() && !IsDisposed()) {
      _activeFileStream = file;
      return true;
    }
  }
  file->Close();
  return false;
}

// Follows the same protocol as SetActiveFileStream; false tells the caller that the response is
// already closed and must not be read.
bool PatchDownloader::SetActiveResponse(const std::shared_ptr<engine::HttpResponse>& response) {
  {
    std::lock_guard lock(_resourceLock);
    if (!IsCanceled() && !IsDisposed()) {
      _activeResponse = response;
      return true;
    }
  }
  response->Close();
  return false;
}

// Closes the file only if it is still the registered one. If a cancel has taken it already, that
// side closes it, so the two do not both call Close.
void PatchDownloader::TryDisposeOwnedFileStream(const std::shared_ptr<assets::ResumableFile>& file) {
  {
    std::lock_guard lock(_resourceLock);
    if (_activeFileStream != file) return;
    _activeFileStream.reset();
  }
  file->Close();
}

void PatchDownloader::TryDisposeOwnedResponse(const std::shared_ptr<engine::HttpResponse>& response) {
  {
    std::lock_guard lock(_resourceLock);
    if (_activeResponse != response) return;
    _activeResponse.reset();
  }
  response->Close();
}

// Empties both members under the lock but closes afterwards. Closing the response can wake a
// worker blocked in a read, and that worker then needs the same lock for its own cleanup. Repeated
// calls find null pointers and do nothing.
void PatchDownloader::ReleaseActiveResources() {
  std::shared_ptr<assets::ResumableFile> file;
  std::shared_ptr<engine::HttpResponse> response;
  {
    std::lock_guard lock(_resourceLock);
    file = std::move(_activeFileStream);
    response = std::move(_activeResponse);
    _activeFileStream.reset();
    _activeResponse.reset();
  }
  if (file) file->Close();
  if (response) response->Close();
}

}  // namespace vg::startup
