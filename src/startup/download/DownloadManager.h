#pragma once
// The main-thread entry for whole-file downloads: one object that survives scene loads, carrying
// the HTTP downloader, running a download with a fixed number of attempts a fixed interval apart
// and draining once per frame the reports the downloader's workers queue.
//
//   auto* manager = DownloadManager::Instance();
//   co_await manager->Download(url, path, size, config);
//   if (manager->Result().Success) ...

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "startup/download/HttpDownloader.h"

namespace vg::startup {

struct DownloadConfig {
  int RetryTimes = 0;          // 0 means 3
  float RetryInterval = 0.0f;  // seconds; 0 means 1
  int Timeout = 0;             // per body wait; 0 or less means 10
  std::function<void(int code, const std::string& error)> OnDownloadFailed;
  std::function<void(float progress, std::int64_t current, std::int64_t total, float speed)> OnDownloadProgress;
  std::function<void(const std::string& filePath)> OnDownloadSuccess;
};

class DownloadManager final : public engine::Behaviour {
 public:
  // Creates the "DownloadManager" object on first use (or after it was destroyed).
  static DownloadManager* Instance();

  engine::Routine Download(std::string url, std::string localPath, std::int64_t fileSize, DownloadConfig config);
  const DownloadResult& Result() const { return m_Result; }
  void SetResult(DownloadResult result) { m_Result = std::move(result); }
  // Any thread.
  void Enqueue(std::function<void()> action) { _actions->Post(std::move(action)); }

  HttpDownloader* Downloader() const { return _downloader.Get(); }
  int RetryCount() const { return _retryCount; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::MainThreadDispatcher> _actions = std::make_shared<engine::MainThreadDispatcher>();
  engine::Ref<HttpDownloader> _downloader;
  int _retryCount = 0;
  DownloadConfig _config;
  DownloadResult m_Result;
  static engine::Ref<DownloadManager> _instance;
};

}  // namespace vg::startup
