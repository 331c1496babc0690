#pragma once
// Settings of one zip patch download and the records its callbacks receive.

#include <cstdint>
#include <functional>
#include <string>

namespace vg::assets {

struct DownloadFinishRecord {
  std::string packageName;
  bool succeeded = false;
  std::string fileName;
};

struct DownloadUpdateRecord {
  std::string packageName;
  float progress = 0.0f;
  std::int32_t totalDownloadCount = 0;
  std::int32_t currentDownloadCount = 0;
  std::int64_t totalDownloadBytes = 0;
  std::int64_t currentDownloadBytes = 0;
};

struct DownloadErrorRecord {
  std::string packageName;
  std::string fileName;
  std::string errorText;
  std::int64_t errorCode = 0;  // the last HTTP status code
  std::int32_t step = 0;       // 0 downloading, 1 verifying, 2 extracting
};

struct DownloadFileBeginRecord {
  std::string packageName;
  std::string fileName;
  std::int64_t fileSize = 0;
};

class ZipDownloaderConfig {
 public:
  // Retries after a failed download.
  std::int32_t FailedTryAgain = 5;
  // Seconds without a new downloaded byte after which the request is aborted.
  std::int32_t Timeout = 5;
  // Expected MD5 of the whole archive, 32 lower-case hexadecimal characters. Required: an
  // archive that cannot be checked is never applied.
  std::string FileCode;
  // Expected size of the archive in bytes.
  std::int32_t FileSize = 0;

  std::function<void(const DownloadFinishRecord&)> DownloadFinishCallback;
  std::function<void(const DownloadUpdateRecord&)> DownloadUpdateCallback;
  std::function<void(const DownloadErrorRecord&)> DownloadErrorCallback;
  std::function<void(const DownloadFileBeginRecord&)> DownloadFileBeginCallback;
};

}  // namespace vg::assets
