/*
 * Fetches a file on a pool worker while a main-thread routine waits for its end. DownloadFile
 * registers the URL under a new generation and starts Transfer, which copies the body into the
 * side file, moves it into place and posts progress and one outcome through the report queue. The
 * queued reports run on the main thread, where stale generations are dropped and m_Finished is
 * set, which releases the waiting routine. Cancelling only signals the worker, so the registry of
 * active URLs and the record of who holds a file are kept apart. The worker reaches the component
 * only through those reports and otherwise uses the Shared block.
 */
#include "startup/download/HttpDownloader.h"

#include <fmt/format.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/threading/TaskPool.h"
#include "platform/android/JavaBridge.h"
#include "assets/patch/ResumableFile.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

namespace {
// Atomic because the main thread raises it and the workers lower it.
std::atomic<int> s_runningTransfers{0};
// Workers read this without a lock, which is why it may change only while no transfer runs.
std::function<void()> s_beforeWrite;
}

int HttpDownloader::RunningTransfersTotal() { return s_runningTransfers.load(); }

void HttpDownloader::SetBeforeWriteForTests(std::function<void()> hook) { s_beforeWrite = std::move(hook); }

void HttpDownloader::Awake() { OnAwake(); }

void HttpDownloader::OnAwake() {
  // The client gets its headers before it is put into the shared block, where each transfer finds
  // it. A transfer that finds no client there fails with an IoFailure.
  auto client = std::make_shared<engine::HttpClient>();
  client->AddDefaultHeader("User-Agent", "mrkt");
  client->AddDefaultHeader("Accept", "*/*");
  m_Shared->client = std::move(client);
}

void HttpDownloader::OnDestroy() {
  GLog::Info("[HttpDownloader] OnDestroy");
  Clearup();
}

void HttpDownloader::OnApplicationQuit() {
  GLog::Info("[HttpDownloader] OnApplicationQuit");
  // Set before the clean-up, so that a pause arriving during the quit does not start the
  // background service again.
  _isApplicationQuitting = true;
  Clearup();
}

void HttpDownloader::Clearup() {
  GLog::InfoFormat("[HttpDownloader] Clearup {0}", _isBackgroundServiceStarted ? "True" : "False");
  // Runs before the mutex is taken, so the platform call is not made under the lock.
  if (_isBackgroundServiceStarted) OnStopBackgroundService();
  std::lock_guard lock(m_Mutex);
  for (auto& [url, active] : _activeDownloads) active.source->Cancel();
  _activeDownloads.clear();
}

std::size_t HttpDownloader::ActiveDownloadCount() const {
  std::lock_guard lock(m_Mutex);
  return _activeDownloads.size();
}

engine::Routine HttpDownloader::DownloadFile(DownloadInfo info, DownloaderCfg cfg) {
  // A cancelled transfer of the same file may still be on its worker with a buffer to write: the
  // new one starts only after that worker has let the ".tmp" go.
  std::erase_if(m_FileHolders, [](const auto& holder) { return holder.second.IsDone(); });
  if (m_FileHolders.count(info.LocalPath) > 0) {
    GLog::Info("[HttpDownloader] Waiting for the former transfer of " + info.LocalPath + " to end.");
    // Looks the path up again on each check instead of keeping an iterator, since the map may
    // change while the routine is suspended. A missing entry counts as released.
    const engine::WaitUntil released{[this, path = info.LocalPath] {
      const auto holder = m_FileHolders.find(path);
      return holder == m_FileHolders.end() || holder->second.IsDone();
    }};
    co_await released;
    m_FileHolders.erase(info.LocalPath);
  }
  m_Shared->timeout = cfg.Timeout;
  std::uint64_t generation = 0;
  engine::CancellationToken token;
  {
    // The check for a running download and the registration of the new one share one lock. The
    // scope ends before the co_await below, so the mutex is never held across a suspension.
    std::lock_guard lock(m_Mutex);
    if (_activeDownloads.count(info.Url) > 0) {
      GLog::Warning("[HttpDownloader] Download task already exist, url: " + info.Url);
      co_return;
    }
    _allDownloadInfos[info.Url] = {info, cfg};
    // Generations are unique across all URLs of this downloader. Recording the newest one per URL
    // is what lets IsSuperseded reject reports of earlier ones.
    generation = m_NextGeneration++;
    m_LatestGeneration[info.Url] = generation;
    auto source = std::make_shared<engine::CancellationTokenSource>();
    token = source->Token();
    _activeDownloads[info.Url] = Active{generation, source};
  }
  // Must be false before the wait below, which would otherwise end at once on the value left by
  // the former download.
  m_Finished = false;
  // Raised before the task is queued, so a transfer still waiting for a worker is counted too.
  ++s_runningTransfers;
  // The closure owns all that the worker needs, including the hooks, which are made here on the
  // main thread. Cancellation comes from the token registered above; the pool's own token is not
  // used. The stored handle lets a later download of this path wait for the worker.
  m_FileHolders[info.LocalPath] = engine::TaskPool::Shared().Run(
      [shared = m_Shared, owner = engine::Ref<HttpDownloader>(this), info, generation, token,
       hooks = CreateTransferHooks()](const engine::CancellationToken&) {
        Transfer(shared, owner, info, generation, token, *hooks);
        --s_runningTransfers;
      });
  const engine::WaitUntil finished{[this] { return m_Finished; }};
  co_await finished;
}

// Signals the worker and forgets the URL without waiting. The file holder and the latest
// generation stay: a new download still waits for the file, and the cancelled transfer's own
// report still counts until a newer one starts, so its waiting routine is released.
void HttpDownloader::CancelDownload(const std::string& url) {
  std::lock_guard lock(m_Mutex);
  if (const auto found = _activeDownloads.find(url); found != _activeDownloads.end()) {
    found->second.source->Cancel();
    _activeDownloads.erase(found);
  }
  _allDownloadInfos.erase(url);
}

void HttpDownloader::CancelAllDownloads() {
  std::lock_guard lock(m_Mutex);
  for (auto& [url, active] : _activeDownloads) active.source->Cancel();
  _activeDownloads.clear();
  _allDownloadInfos.clear();
}

// A report of a download older than the latest one started for its URL.
bool HttpDownloader::IsSuperseded(const std::string& url, std::uint64_t generation) const {
  std::lock_guard lock(m_Mutex);
  // Entries outlive their downloads. If generation 4 is cancelled and 5 starts for the same URL, a
  // late report of 4 finds 5 here and is dropped; a URL without an entry is not superseded.
  const auto found = m_LatestGeneration.find(url);
  return found != m_LatestGeneration.end() && found->second != generation;
}

void HttpDownloader::Post(Shared& shared, engine::Ref<HttpDownloader> owner, Report report) {
  // Without a queue the report is dropped, and DownloadFile would then wait on, so the queue has
  // to be set before the first download.
  const auto queue = shared.reports;
  if (!queue) return;
  queue->Post([owner, report = std::move(report)] {
    // The owner is looked up when the queue is drained, not when the report is posted, so a
    // component destroyed in between is skipped.
    if (HttpDownloader* downloader = owner.Get()) report(*downloader);
  });
}

void HttpDownloader::ReportComplete(const std::string& url, const std::string& path, std::uint64_t generation) {
  if (IsSuperseded(url, generation)) return;
  // Set before the callback: if the callback starts another download, that one's false must not be
  // overwritten afterwards.
  m_Finished = true;
  if (OnDownloadComplete) OnDownloadComplete(url, path);
  // Taken only after the callback, which may itself call CancelDownload and lock this
  // non-recursive mutex. The generation is compared again because the callback may have registered
  // a newer download of the URL.
  std::lock_guard lock(m_Mutex);
  if (const auto found = _activeDownloads.find(url); found != _activeDownloads.end() && found->second.generation == generation) {
    _activeDownloads.erase(found);
    _allDownloadInfos.erase(url);
  }
}

// Follows the order of ReportComplete, but leaves the URL's entry in _allDownloadInfos.
void HttpDownloader::ReportError(const std::string& url, int code, const std::string& text, std::uint64_t generation) {
  if (IsSuperseded(url, generation)) return;
  m_Finished = true;
  if (OnDownloadError) OnDownloadError(url, code, text);
  std::lock_guard lock(m_Mutex);
  if (const auto found = _activeDownloads.find(url); found != _activeDownloads.end() && found->second.generation == generation) {
    found->second.source->Cancel();
    _activeDownloads.erase(found);
  }
}

// Static, so that it can go on after the component is gone. Failures derived from std::exception,
// a cancellation included, are turned into an error report here and do not reach the pool.
void HttpDownloader::Transfer(const std::shared_ptr<Shared>& shared, engine::Ref<HttpDownloader> owner,
                              const DownloadInfo& info, std::uint64_t generation,
                              const engine::CancellationToken& token, TransferHooks& hooks) {
  const std::string url = info.Url;
  const std::string side = info.LocalPath + ".tmp";
  const std::int64_t expected = info.FileSize;
  GLog::DebugFormat("[HttpDownloader] Downloading from {0} to {1}, file size: {2}", url, side, expected);
  auto progressReport = [&](float progress, std::int64_t current, std::int64_t total) {
    // The inner closure copies its values because it runs later on the main thread, when this
    // frame may have ended. Speed is not measured and is passed as 0.
    Post(*shared, owner, [url, progress, current, total, generation](HttpDownloader& d) {
      if (d.IsSuperseded(url, generation) || !d.OnDownloadProgress) return;
      d.OnDownloadProgress(url, progress, current, total, 0.0f);
    });
  };
  try {
    bool alreadyComplete = false;
    std::error_code error;
    const fs::path folder = fs::path(side).parent_path();
    if (!folder.empty()) fs::create_directories(folder, error);
    if (fs::exists(side, error)) {
      const auto length = static_cast<std::int64_t>(fs::file_size(side, error));
      // Without a known size a left-over side file is only ever resumed: an empty one from a
      // failed attempt must not count as the finished download.
      if (expected > 0 && length == expected) {
        // Skips the request and also the final 1.0 progress report; only the completion is posted.
        alreadyComplete = true;
      } else if (expected > 0 && length > expected) {
        GLog::WarningFormat("[HttpDownloader] Temp file size ({0}) exceeds expected size ({1}), deleting temp file.",
                            length, expected);
        fs::remove(side, error);
      } else if (length > 0) {
        GLog::InfoFormat("[HttpDownloader] Existing temp file found. Resuming from {0} bytes.", length);
      } else {
        GLog::Warning("[HttpDownloader] Temp file exists but size is 0. This may indicate a flush failure. Will resume from 0 bytes.");
      }
    }
    if (!alreadyComplete) {
      assets::ResumableFile file(side);
      engine::HttpHeaders headers;
      if (const auto range = file.RangeHeader()) headers.emplace_back("Range", *range);
      const int timeout = shared->timeout.load() > 0 ? shared->timeout.load() : DEFAULT_TIMEOUT;
      // Thrown inside the try, so it is reported like other failures: system error 0 maps to code
      // 500 with an "IO error: " text.
      if (!shared->client) throw engine::IoFailure("The downloader was destroyed.", 0);
      auto response = shared->client->Send(url, headers);
      // The header wait is bounded like every read.
      switch (response->WaitForHeaders(timeout, token)) {
        case engine::HttpWait::Cancelled:
          throw engine::TaskCanceledFailure("A task was canceled.", true);
        case engine::HttpWait::TimedOut:
          throw engine::TimeoutFailure(fmt::format("[HttpDownloader] Download file timed out after {0} s.", timeout));
        case engine::HttpWait::Ready:
          break;
      }
      response->EnsureSuccessStatusCode();
      // Has to precede the reading of file.Length() below, since accepting the answer may start
      // the side file over.
      file.AcceptOrThrow(response->StatusCode(), response->Header("Content-Range"));
      std::int64_t total = 0;
      if (expected >= 1) {
        total = expected;
        GLog::InfoFormat("[HttpDownloader] Download File Size: {0}", expected);
      } else {
        const std::string length = response->Header("Content-Length");
        // A total of 0 stands for an unknown size; progress is then reported as 0 until the end.
        total = length.empty() ? 0 : std::atoll(length.c_str());
      }
      std::vector<char> buffer(65536);
      // Starts at the bytes already present, so progress covers the whole file: 400 resumed bytes
      // plus 100 new ones of 1000 give 0.5.
      std::int64_t written = file.Length();
      try {
        for (;;) {
          std::size_t n = 0;
          const auto wait = response->Read(buffer.data(), buffer.size(), timeout, token, n);
          // Both interrupted outcomes are checked before n, which is preset to 0 and would
          // otherwise be taken for the end of the body.
          if (wait == engine::HttpWait::TimedOut) {
            hooks.OnBeforeTimeout(file, written, token);
            response->Close();
            throw engine::TimeoutFailure(fmt::format("ReadAsync timeout after {0} s", timeout));
          }
          if (wait == engine::HttpWait::Cancelled) throw engine::TaskCanceledFailure("A task was canceled.", true);
          if (n == 0) break;
          if (s_beforeWrite) s_beforeWrite();
          file.Write(buffer.data(), n);
          written += static_cast<std::int64_t>(n);
          hooks.OnAfterWrite(file, written, token);
          const float progress = total > 0 ? static_cast<float>(written) / static_cast<float>(total) : 0.0f;
          // While paused the bytes are still written, and only the progress reports are left out.
          if (!shared->paused.load()) progressReport(progress, written, total);
        }
      } catch (const engine::OperationCanceledFailure&) {
        // A failing hook is caught here so that the rethrow below still passes on the cancellation
        // and not the hook's error.
        try {
          hooks.OnBeforeCancel(file, written);
        } catch (const std::exception& failure) {
          GLog::Error(std::string("[HttpDownloader] Failed to flush before cancel: ") + failure.what());
        }
        response->Close();
        throw;
      }
      // The hook needs the file open, so it comes before Close; the size is then read from the
      // closed file, and the move follows once this scope has released it.
      hooks.OnBeforeComplete(file, written, token);
      response->Close();
      file.Close();
      progressReport(1.0f, static_cast<std::int64_t>(fs::file_size(side, error)),
                     static_cast<std::int64_t>(fs::file_size(side, error)));
    }
    GLog::Debug("[HttpDownloader] Download completed: " + url + ", temp file: " + side + ", save path: " + info.LocalPath);
    // The result of this removal is overwritten by the rename, so a destination that does not
    // exist yet is no error and the rename alone decides.
    fs::remove(info.LocalPath, error);
    fs::rename(side, info.LocalPath, error);
    if (error) throw engine::IoFailure("move " + side + ": " + error.message(), error.value());
    Post(*shared, owner, [url, path = info.LocalPath, generation](HttpDownloader& d) {
      d.ReportComplete(url, path, generation);
    });
  } catch (const std::exception& failure) {
    GLog::Error("[DownloadFileAsync] Download error: " + url + "\n" + failure.what() + "\n");
    const auto [code, text] = ParseExceptionToError(std::current_exception());
    Post(*shared, owner, [url, code = code, text = text, generation](HttpDownloader& d) {
      d.ReportError(url, code, text, generation);
    });
  }
}

std::pair<int, std::string> HttpDownloader::ParseExceptionToError(const std::exception_ptr& failure) {
  // The innermost error decides.
  std::exception_ptr innermost = failure;
  // Follows the chain of inner failures for at most 16 steps, so a very long or circular chain
  // still ends. An exception that is not an engine Failure has no inner one and stops the walk.
  for (int depth = 0; depth < 16; ++depth) {
    std::exception_ptr inner;
    try {
      std::rethrow_exception(innermost);
    } catch (const engine::Failure& error) {
      inner = error.inner();
    } catch (...) {
    }
    if (!inner) break;
    innermost = inner;
  }
  try {
    std::rethrow_exception(innermost);
  } catch (const engine::HttpRequestFailure& error) {
    const std::string message = error.what();
    std::smatch match;
    // The word boundaries demand a number standing alone: "404 (Not Found)" gives 404, while
    // "1404" does not match. Other statuses, such as 503, fall through to 500 with a prefixed
    // text.
    static const std::regex kNamed(R"(\b(404|403|500)\b)");
    if (std::regex_search(message, match, kNamed)) return {std::stoi(match[1].str()), message};
    return {500, "Http request error: " + message};
  } catch (const engine::WebFailure& error) {
    // An answer from the server takes precedence over the status, so its own code is passed on.
    if (error.response()) return {error.response()->statusCode, fmt::format("Web response error: {0}", error.response()->statusDescription)};
    if (error.status() == engine::WebStatus::Timeout) return {408, "Timeout"};
    return {499, fmt::format("Web error: {0}", engine::WebStatusName(error.status()))};
  } catch (const engine::SocketFailure& error) {
    const int number = static_cast<int>(error.code());
    // 10060 becomes 408, 10061 becomes 502, and any other number, 10054 for example, becomes 503.
    const int code = number == 10060 ? 408 : number == 10061 ? 502 : 503;
    return {code, fmt::format("Network connect error: ({0})", number)};
  } catch (const engine::IoFailure& error) {
    // Keeps the low 16 bits, so a code with extra high bits matches as well: 0x80070020 gives
    // 0x20, which is 32 and maps to 423.
    const int system = error.SystemError() & 0xFFFF;
    if (system == 32) return {423, "File is locked"};
    if (system == 39) return {507, "Not enough disk space"};
    return {500, std::string("IO error: ") + error.what()};
  } catch (const std::exception& error) {
    return {500, "Unhandled exception type: " + engine::FailureKindName(error)};
  } catch (...) {
    return {500, "Unhandled exception type: unknown"};
  }
}

// ---- the Android variant ----

void AndroidHttpDownloader::OnPause(bool paused) {
  // The base stores the flag that silences progress reports, so it is called whether or not the
  // service is needed.
  HttpDownloader::OnPause(paused);
  // A pause with active downloads starts the service, and a repeated pause changes nothing. A
  // resume, or a pause with nothing active, takes the other branch and stops a service that was
  // started.
  if (ActiveDownloadCount() > 0 && paused) {
    if (!_isBackgroundServiceStarted && !_isApplicationQuitting) {
      OnStartBackgroundService();
      _isBackgroundServiceStarted = true;
    }
  } else if (_isBackgroundServiceStarted) {
    OnStopBackgroundService();
    _isBackgroundServiceStarted = false;
  }
}

void AndroidHttpDownloader::OnStartBackgroundService() {
  GLog::Info("[HttpDownloader] Start background service");
  std::string error;
  if (!platform::JavaBridge::Current().CallStaticVoid(kServiceClass, "startService",
                                                      platform::JavaContext::ApplicationContext, error)) {
    // The error is logged and goes no further; the transfers do not depend on this call.
    GLog::Error("[HttpDownloader] Start background service error: " + error);
  }
}

void AndroidHttpDownloader::OnStopBackgroundService() {
  GLog::Info("[HttpDownloader] Stop background service");
  std::string error;
  if (!platform::JavaBridge::Current().CallStaticVoid(kServiceClass, "stopService",
                                                      platform::JavaContext::CurrentActivity, error)) {
    GLog::Error("[HttpDownloader] Stop background service error: " + error);
  }
}

}  // namespace vg::startup
