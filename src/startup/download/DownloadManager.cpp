/*
 * Runs a download as a main-thread routine that calls the HTTP downloader until it succeeds or the
 * attempts run out. Awake hands the downloader the action queue that Update drains, so the
 * downloader's callbacks run inside that drain, where they fill m_Result and then inform the
 * caller's config. The retry loop reads m_Result after each attempt. Config, result and callbacks
 * are single members, so one Download call should end before the next begins.
 */
#include "startup/download/DownloadManager.h"

#include "core/log/GLog.h"
#include "engine/scene/Scenode.h"

namespace vg::startup {

using core::GLog;

engine::Ref<DownloadManager> DownloadManager::_instance;

DownloadManager* DownloadManager::Instance() {
  if (DownloadManager* live = _instance.Get()) return live;
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("DownloadManager");
  node->DontDestroyOnLoad();
  auto* manager = node->AddComponent<DownloadManager>();
  _instance = engine::Ref<DownloadManager>(manager);
  return manager;
}

void DownloadManager::Awake() {
  auto* downloader = node()->AddComponent<AndroidHttpDownloader>();
  downloader->SetReportQueue(_actions);
  _downloader = engine::Ref<HttpDownloader>(downloader);
}

void DownloadManager::Update() { _actions->Drain(); }

void DownloadManager::OnDestroy() {
  if (HttpDownloader* downloader = _downloader.Get()) downloader->CancelAllDownloads();
  // Clears the static only while it still refers to this object, so a late destroy leaves a newer
  // manager in place.
  if (_instance.GetInstanceID() == GetInstanceID()) _instance = nullptr;
}

engine::Routine DownloadManager::Download(std::string url, std::string localPath, std::int64_t fileSize,
                                          DownloadConfig config) {
  _config = std::move(config);
  _retryCount = 0;
  // Counts all attempts, the first included: 0 gives 3 tries, 1 gives a single try without a
  // retry.
  const int retryTimes = _config.RetryTimes == 0 ? 3 : _config.RetryTimes;
  const float retryInterval = _config.RetryInterval == 0.0f ? 1.0f : _config.RetryInterval;
  HttpDownloader* downloader = _downloader.Get();
  if (downloader == nullptr) co_return;
  downloader->OnDownloadProgress = [this](const std::string&, float progress, std::int64_t current,
                                          std::int64_t total, float speed) {
    if (_config.OnDownloadProgress) _config.OnDownloadProgress(progress, current, total, speed);
  };
  downloader->OnDownloadComplete = [this](const std::string&, const std::string& filePath) {
    m_Result.Success = true;
    if (_config.OnDownloadSuccess) _config.OnDownloadSuccess(filePath);
  };
  downloader->OnDownloadError = [this](const std::string&, int code, const std::string& error) {
    m_Result.ErrorMsg = error;
    m_Result.Success = false;
    m_Result.ErrorCode = code;
    if (_config.OnDownloadFailed) _config.OnDownloadFailed(code, error);
  };
  // An entry left for this URL would make DownloadFile return at once without a transfer, so it is
  // dropped first.
  downloader->CancelDownload(url);
  m_Result = DownloadResult{};
  m_Result.Info = DownloadInfo{url, localPath, fileSize};
  const DownloaderCfg cfg{_config.Timeout};
  while (_retryCount < retryTimes) {
    ++_retryCount;
    GLog::DebugFormat("[DownloadManager] Start downloading {0} at {1} of {2} attempts.", url, _retryCount, retryTimes);
    co_await downloader->DownloadFile(m_Result.Info, cfg);
    GLog::DebugFormat("[DownloadManager] Finished downloading {0} at {1} of {2} attempts.", url, _retryCount, retryTimes);
    // Already up to date here: the report that ends the wait also runs the callback above, in the
    // same drain.
    if (m_Result.Success) co_return;
    co_await engine::WaitForSeconds{retryInterval};
  }
}

}  // namespace vg::startup
