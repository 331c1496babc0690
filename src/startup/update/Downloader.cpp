#include "startup/update/Downloader.h"

#include "assets/patch/DLZipFileOperation.h"
#include "core/log/GLog.h"

namespace vg::startup {

engine::Routine Downloader::Download(std::string url, std::string savePath, std::string fileName) {
  core::GLog::Info("[HotfixDownloader] DownloadPkgZip from " + url + " to " + savePath);
  assets::ZipDownloaderConfig config;
  config.FailedTryAgain = _downloaderConfig->FailedTryAgain;
  config.Timeout = _downloaderConfig->Timeout;
  config.FileCode = _downloaderConfig->FileCode;
  config.FileSize = _downloaderConfig->FileSize;
  config.DownloadFileBeginCallback = _downloaderConfig->DownloadFileBeginCallback;
  config.DownloadUpdateCallback = _downloaderConfig->DownloadUpdateCallback;
  config.DownloadFinishCallback = [this](const assets::DownloadFinishRecord& data) { OnDownloadFinish(data); };
  config.DownloadErrorCallback = [this](const assets::DownloadErrorRecord& data) { OnDownloadErrorCallback(data); };
  auto operation = std::make_shared<assets::DLZipFileOperation>(url, savePath, fileName, "", std::move(config));
  operation->Start();
  while (!operation->IsDone()) {
    co_await engine::NextFrame{};
    operation->Update();
  }
}

void Downloader::OnDownloadFinish(const assets::DownloadFinishRecord& data) {
  DownloadSuccess = data.succeeded;
  if (_downloaderConfig->DownloadFinishCallback) _downloaderConfig->DownloadFinishCallback(data);
}

void Downloader::OnDownloadErrorCallback(const assets::DownloadErrorRecord& data) {
  DownloadStep = data.step;
  ErrorInfo = data.errorText;
  ErrorCode = data.errorCode;
  if (_downloaderConfig->DownloadErrorCallback) _downloaderConfig->DownloadErrorCallback(data);
}

}  // namespace vg::startup
