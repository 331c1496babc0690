#pragma once
// Sends today's log files to a collection server, each file at most once a day. Files are read,
// gzip-compressed and Base64-encoded on a reader thread of their own; the posts go out one after
// the other from a routine on the main thread.
//
//   UploadLocalLogFilesToServer::Instance().logFilePath = folder;     // the log system
//   UploadLocalLogFilesToServer::Instance().SetUploadUrl(white, any); // uploads to `white` now
//   UploadLocalLogFilesToServer::Instance().ManualUploadLogToServer();  // to `any`
//
// A component on a node of its own that survives scene changes, created on first use. Main
// thread only.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/log/upload/LogUploadTask.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"

namespace vg::core {

struct LogUploadRun;

class UploadLocalLogFilesToServer : public engine::Behaviour {
 public:
  using UploadTask = LogUploadTask;

  static constexpr int MAX_UPLOAD_FILES = 10;
  static constexpr char SPLIT_SYMBOL = ';';
  static constexpr int UPLOAD_TIMEOUT = 5;         // seconds
  static constexpr int THREAD_JOIN_TIMEOUT = 50;   // ms
  static constexpr int FILE_RETRY_COUNT = 3;
  static constexpr int FILE_RETRY_DELAY = 100;     // ms
  static constexpr const char* kNodeName = "UploadLocalLogFilesToServer";

  UploadLocalLogFilesToServer() = default;
  ~UploadLocalLogFilesToServer() override;

  // The one instance: one found in the loaded scenes, or a new one on its own node.
  static UploadLocalLogFilesToServer& Instance();

  // The device identifier sent with each file, normally the analytics SDK's; installed by the
  // layer that owns the SDK. Until then the engine's device identifier is used.
  static void SetDeviceIdProvider(std::function<std::string()> provider);

  std::string logFilePath;       // log folder (set by the log system)
  std::string white_uploadUrl;   // the automatic upload after the version check
  std::string common_uploadUrl;  // the upload from the customer-support view

  void SetLogFilePath(std::string url);
  // Stores both URLs, then uploads to `whiteUrl` (an empty URL uploads nothing).
  void SetUploadUrl(std::string whiteUrl, std::string anyUrl);
  void ManualUploadLogToServer();
  // Uploads to the test endpoint of the LogUploadSettings asset.
  void ManualTestLogToServer();
  // Starts an upload run to `url`; ignored while a run is still preparing or reading files.
  void Send(const std::string& url);
  // Stops a run that is preparing or reading files; a post in flight is aborted.
  void StopFileProcessingThread();

  // A run is preparing or reading files.
  bool isProcessingFiles() const;
  // The upload routine is running (posts may still be pending after reading has ended).
  bool isUploading() const { return m_UploadRoutine.IsRunning(); }

  void OnDestroy() override;

 private:
  int PrepareTasks(LogUploadRun& run, const std::string& url, const std::string& deviceId,
                   const std::string& deviceName, const std::string& puid, const std::string& today);
  engine::Routine UploadRoutine(std::shared_ptr<LogUploadRun> run);
  engine::Routine PostTask(std::shared_ptr<LogUploadRun> run, UploadTask task);
  // Joins a reader that has ended, or lets go of one that has not.
  void ReleaseReaderThread(int waitMs);

  std::shared_ptr<LogUploadRun> m_Run;
  std::thread m_FileProcessingThread;
  engine::RoutineHandle m_UploadRoutine;

  static inline std::mutex s_Lock;
  static inline engine::Ref<UploadLocalLogFilesToServer> s_Instance;
};

}  // namespace vg::core
