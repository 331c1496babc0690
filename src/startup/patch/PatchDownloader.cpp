#include "startup/patch/PatchDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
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
std::atomic<int> s_runningTransfers{0};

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

// ---- PatchFileStream ----

PatchFileStream::PatchFileStream(const std::string& path, std::int64_t position) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (position > 0 ? 0 : O_TRUNC);
  m_Fd = ::open(path.c_str(), flags, 0644);
  if (m_Fd < 0) ThrowFileError(errno, "open " + path);
  if (position > 0 && ::lseek(m_Fd, position, SEEK_SET) < 0) {
    const int error = errno;
    ::close(m_Fd);
    m_Fd = -1;
    ThrowFileError(error, "seek " + path);
  }
}

PatchFileStream::~PatchFileStream() { Close(); }

void PatchFileStream::Write(const char* data, std::size_t size) {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) throw engine::IoFailure("Cannot access a closed file.", 0);
  while (size > 0) {
    const ssize_t written = ::write(m_Fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, "write");
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void PatchFileStream::Flush() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) throw engine::IoFailure("Cannot access a closed file.", 0);
}

void PatchFileStream::Close() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = -1;
}

// ---- PatchDownloader ----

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
  RefreshGlobalDownloadSpeedLimit();
  if (!engine::HttpClient::IsValidUrl(_url)) {
    throw engine::InvalidArgumentFailure("Invalid URI: The format of the URI could not be determined.", "url");
  }
  _httpClient = std::make_shared<engine::HttpClient>();
  _httpClient->AddDefaultHeader("User-Agent", "mrkt");
  _httpClient->AddDefaultHeader("Accept", "*/*");
}

PatchDownloader::~PatchDownloader() { ReleaseActiveResources(); }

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
  const WaitArg args[] = {url, savePath, static_cast<std::int32_t>(errorCode)};
  result->SetCompleted(success, errorMessage, args);
  return result;
}

std::string PatchDownloader::TempPathOf(const std::string& savePath, const std::string& md5) {
  return savePath + "_" + md5 + ".tmp";
}

void PatchDownloader::Cancel() {
  WaitableObject::Cancel();
  if (_cts) _cts->Cancel();
  ReleaseActiveResources();
}

void PatchDownloader::Dispose() {
  WaitableObject::Dispose();
  if (_cts) _cts->Cancel();
  ReleaseActiveResources();
  _cts.reset();
  std::lock_guard lock(_resourceLock);
  _httpClient.reset();
}

// Step 1: the wait starts the attempt loop, which reports when it ends.
void PatchDownloader::WaitInternal() {
  _cts = std::make_shared<engine::CancellationTokenSource>();
  m_LoopRunning = true;
  m_LoopResult.reset();
  m_FallbackText = "Unknown error";
  NextAttempt();
}

void PatchDownloader::NextAttempt() {
  const engine::CancellationToken token = _cts ? _cts->Token() : engine::CancellationToken();
  const int remembered = m_RetryCount++;
  if (!(remembered < _slienceRetyCount) || token.IsCancellationRequested()) {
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
      fs::create_directories(folder, error);
      if (error) ThrowFileError(error.value(), "create folder " + folder.string());
    }
    if (fs::exists(temp, error)) {
      const auto length = static_cast<std::int64_t>(fs::file_size(temp, error));
      if (!error && length == _remoteFileSize) {
        immediate = AfterDownloadComplete(temp, true);
      } else {
        if (error || length < 1 || length > _remoteFileSize) {
          fs::remove(temp, error);
        } else {
          resume = length;
        }
        GLog::DebugFormat("[PATCH] [PatchDownloader] Existing temp file found when down {0}. Resuming from {1} bytes.",
                          _downloadFileName, resume);
      }
    }
    if (!immediate) {
      if (_callbackCfg.OnStartDownload) _callbackCfg.OnStartDownload(_url, m_RetryCount + 1);
      auto file = std::make_shared<PatchFileStream>(temp, resume);
      SetActiveFileStream(file);
      auto self = shared_from_this();
      ++m_RunningTransfers;
      ++s_runningTransfers;
      engine::TaskPool::Shared().Run([self, temp, resume, file, token](const engine::CancellationToken&) {
        auto result = self->Transfer(temp, resume, file, token);
        engine::MainThreadDispatcher::Main().Post([self, result] { self->OnAttemptEnded(result); });
        // Counted down only after the last touch of shared state, so a waiter that sees zero
        // knows this worker is done with it.
        --self->m_RunningTransfers;
        --s_runningTransfers;
      });
      return;
    }
  } catch (...) {
    immediate = FailureResult(std::current_exception(), token);
  }
  OnAttemptEnded(immediate);
}

std::shared_ptr<DownloadResult2> PatchDownloader::Transfer(const std::string& temp, std::int64_t resume,
                                                           std::shared_ptr<PatchFileStream> file,
                                                           const engine::CancellationToken& token) {
  std::shared_ptr<engine::HttpResponse> response;
  try {
    engine::HttpHeaders headers;
    if (resume >= 1) headers.emplace_back("Range", fmt::format("bytes={0}-", resume));
    const int t1 = OrDefault(_downloaderCfg.RequestTimeout, DEFAULT_REQUEST_TIMEOUT);
    std::shared_ptr<engine::HttpClient> client;
    {
      std::lock_guard lock(_resourceLock);
      client = _httpClient;
    }
    if (!client) throw engine::IoFailure("The downloader was disposed.", 0);
    response = client->Send(_url, headers);
    if (!SetActiveResponse(response)) throw engine::TaskCanceledFailure("A task was canceled.", true);
    switch (response->WaitForHeaders(t1, token)) {
      case engine::HttpWait::Cancelled:
        throw engine::TaskCanceledFailure("A task was canceled.", true);
      case engine::HttpWait::TimedOut:
        throw engine::TimeoutFailure(fmt::format(
            "[PatchDownloader] Download {0} timed out waiting for response headers after {1}s", _downloadFileName, t1));
      case engine::HttpWait::Ready:
        break;
    }
    response->EnsureSuccessStatusCode();
    std::vector<char> buffer(static_cast<std::size_t>(_bufferSize));
    std::int64_t total = resume;
    double sampleTime = engine::CurrentClock().UnixMicros() / 1000.0;
    std::int64_t sampleBytes = total;
    for (;;) {
      const int t2 = OrDefault(_downloaderCfg.ReadTimeout, DEFAULT_READ_TIMEOUT);
      std::size_t n = 0;
      switch (response->Read(buffer.data(), buffer.size(), t2, token, n)) {
        case engine::HttpWait::Cancelled:
          throw engine::TaskCanceledFailure("A task was canceled.", true);
        case engine::HttpWait::TimedOut:
          throw engine::TimeoutFailure(fmt::format("[PatchDownloader] Download {0} timeout after on read data after {1}s",
                                                   _downloadFileName, t2));
        case engine::HttpWait::Ready:
          break;
      }
      if (n == 0) break;
      file->Write(buffer.data(), n);
      SpeedLimiter().WaitAsync(static_cast<int>(n), token);
      total += static_cast<std::int64_t>(n);
      const double now = engine::CurrentClock().UnixMicros() / 1000.0;
      const double elapsed = now - sampleTime;
      float speed = 1048576.0f;
      if (elapsed > 100.0) {
        speed = static_cast<float>(static_cast<double>(total - sampleBytes) / elapsed);
        sampleTime = now;
        sampleBytes = total;
      }
      if (_callbackCfg.OnDownloadProgress) _callbackCfg.OnDownloadProgress(_url, {total, _remoteFileSize, speed});
    }
    TryDisposeOwnedResponse(response);
    file->Flush();
    TryDisposeOwnedFileStream(file);
    return AfterDownloadComplete(temp, false);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (response) TryDisposeOwnedResponse(response);
    TryDisposeOwnedFileStream(file);
    return FailureResult(failure, token);
  }
}

std::shared_ptr<DownloadResult2> PatchDownloader::AfterDownloadComplete(const std::string& temp, bool alreadyComplete) {
  if (alreadyComplete && _callbackCfg.OnDownloadProgress) {
    _callbackCfg.OnDownloadProgress(_url, {_remoteFileSize, _remoteFileSize, 0.0f});
  }
  GLog::Debug("[PATCH] [PatchDownloader] Download completed: " + _url + ", temp file: " + temp +
              ", save path: " + _savePath);
  std::error_code error;
  fs::remove(_savePath, error);
  fs::rename(temp, _savePath, error);
  if (error) ThrowFileError(error.value(), "move " + temp + " to " + _savePath);
  return BuildResult(true, _url, _savePath, 0, "");
}

std::shared_ptr<DownloadResult2> PatchDownloader::FailureResult(const std::exception_ptr& failure,
                                                                const engine::CancellationToken& token) {
  bool cancellation = false;
  std::string kind = "unknown";
  std::string message = "unknown";
  try {
    std::rethrow_exception(failure);
  } catch (const engine::OperationCanceledFailure& error) {
    cancellation = true;
    kind = error.KindName();
    message = error.what();
  } catch (const std::exception& error) {
    kind = engine::FailureKindName(error);
    message = error.what();
  } catch (...) {
  }
  if (cancellation && token.IsCancellationRequested()) {
    GLog::Debug("[PATCH] [PatchDownloader] Download " + _downloadFileName + " canceled.");
    return BuildResult(false, _url, _savePath, 0, "Canceled");
  }
  const auto [code, text] = ExceptionParseUtil::ParseExceptionError(failure);
  GLog::ErrorFormat("[PATCH] [PatchDownloader] Download {0} failed | ErrorCode: {1} | {2}\nURL: {3}\nException: {4}\n{5}\n{6}",
                    _downloadFileName, code, text, _url, kind, message, "");
  return BuildResult(false, _url, _savePath, code, text);
}

void PatchDownloader::OnAttemptEnded(std::shared_ptr<DownloadResult2> result) {
  if (!m_LoopRunning) return;
  m_LoopResult = std::move(result);
  if (m_LoopResult && m_LoopResult->Success()) {
    FinishLoop();
    return;
  }
  if (_slienceRetyCount > 1) {
    const int interval = OrDefault(_downloaderCfg.SilenceRetryInterval, DEFAULT_SILENCE_RETRY_INTERVAL);
    Pause(engine::CurrentClock().MonotonicSeconds() + interval);
    return;
  }
  NextAttempt();
}

void PatchDownloader::Pause(double deadline) {
  if (!m_LoopRunning) return;
  const bool cancelled = _cts == nullptr || _cts->IsCancellationRequested();
  if (cancelled) {
    m_FallbackText = "A task was canceled.";
    GLog::Error("[PATCH] [PatchDownloader] Download " + _downloadFileName + " exception: " + m_FallbackText);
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

void PatchDownloader::FinishLoop() {
  m_LoopRunning = false;
  std::shared_ptr<DownloadResult2> result = m_LoopResult;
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

bool PatchDownloader::SetActiveFileStream(const std::shared_ptr<PatchFileStream>& file) {
  {
    std::lock_guard lock(_resourceLock);
    if (!IsCanceled() && !IsDisposed()) {
      _activeFileStream = file;
      return true;
    }
  }
  file->Close();
  return false;
}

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

void PatchDownloader::TryDisposeOwnedFileStream(const std::shared_ptr<PatchFileStream>& file) {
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

void PatchDownloader::ReleaseActiveResources() {
  std::shared_ptr<PatchFileStream> file;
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
