#pragma once
// Lets the scripts download one package zip archive through the asset side's zip download
// operation, keeping the outcome for later reading and forwarding the callbacks:
//
//   Downloader downloader(config);
//   co_await downloader.Download(url, savePath, "pkg.zip");
//   if (!downloader.DownloadSuccess) Show(downloader.ErrorInfo);
//
// The scripts name the archive's expected MD5 (FileCode, 32 hexadecimal digits) and size in
// bytes (FileSize); the operation then checks the download against them and unpacks it. Without
// a FileCode it refuses the archive (nothing unverified is applied): the download ends with
// DownloadSuccess false and the operation's error text "File code is empty, the archive cannot
// be verified". Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/patch/ZipDownloaderConfig.h"
#include "engine/routine/Routine.h"

namespace vg::startup {

class DownloaderConfig {
 public:
  std::int32_t FailedTryAgain = 5;
  std::int32_t Timeout = 5;
  bool ShowUrlDialog = true;  // kept for the scripts; not read here
  std::string FileCode;       // expected MD5 of the archive; empty: the archive is refused
  std::int32_t FileSize = 0;  // expected size of the archive in bytes
  std::function<void(const assets::DownloadFinishRecord&)> DownloadFinishCallback;
  std::function<void(const assets::DownloadUpdateRecord&)> DownloadUpdateCallback;
  std::function<void(const assets::DownloadErrorRecord&)> DownloadErrorCallback;
  std::function<void(const assets::DownloadFileBeginRecord&)> DownloadFileBeginCallback;
};

class Downloader {
 public:
  explicit Downloader(DownloaderConfig downloaderConfig)
      : _downloaderConfig(std::make_shared<DownloaderConfig>(std::move(downloaderConfig))) {}
  // Shares the configuration: later changes to it (a script setting a callback) take effect.
  explicit Downloader(std::shared_ptr<DownloaderConfig> downloaderConfig)
      : _downloaderConfig(downloaderConfig ? std::move(downloaderConfig) : std::make_shared<DownloaderConfig>()) {}

  bool DownloadSuccess = false;
  std::int32_t DownloadStep = 0;
  std::string ErrorInfo;
  std::int64_t ErrorCode = 0;

  // Ends when the operation is done. The downloader must outlive the routine.
  engine::Routine Download(std::string url, std::string savePath, std::string fileName);

  void OnDownloadFinish(const assets::DownloadFinishRecord& data);
  void OnDownloadErrorCallback(const assets::DownloadErrorRecord& data);

 private:
  std::shared_ptr<DownloaderConfig> _downloaderConfig;
};

}  // namespace vg::startup
