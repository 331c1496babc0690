#include "core/log/UploadLocalLogFilesToServer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log/GLog.h"
#include "core/log/LogPrivacy.h"
#include "core/log/upload/LogFileEncoder.h"
#include "core/log/upload/LogUploadRun.h"
#include "core/log/upload/LogUploadSettings.h"
#include "core/log/upload/SentLogFiles.h"
#include "engine/device/SystemInfo.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"

namespace vg::core {

namespace fs = std::filesystem;

namespace {

std::function<std::string()>& DeviceIdProvider() {
  static std::function<std::string()> s_Provider;
  return s_Provider;
}

std::string DeviceId() {
  if (const auto& provider = DeviceIdProvider()) return provider();
  return engine::SystemInfo::DeviceUniqueIdentifier();
}

// The reader thread: reads and encodes the queued files of one run.
void RunFileProcessing(std::shared_ptr<LogUploadRun> run) {
  try {
    const LogFileEncoder encoder([&run](int ms) { run->SleepUnlessStopping(ms); });
    while (!run->isStopping) {
      std::optional<LogUploadTask> task = run->fileProcessingQueue.TryPop();
      if (!task) break;
      std::optional<std::string> content = encoder.ReadAndEncode(task->FilePath);
      if (!content) continue;
      task->FileContent = std::move(*content);
      run->uploadQueue.Push(std::move(*task));
      run->SleepUnlessStopping(10);
    }
  } catch (const std::exception& e) {
    GLog::Error(std::string("[FileProcessingThread] 线程异常: ") + e.what());
  }
  run->isProcessingFiles = false;
  run->MarkReaderEnded();
}

}  // namespace

UploadLocalLogFilesToServer::~UploadLocalLogFilesToServer() {
  if (m_Run) m_Run->RequestStop();
  ReleaseReaderThread(THREAD_JOIN_TIMEOUT);
}

UploadLocalLogFilesToServer& UploadLocalLogFilesToServer::Instance() {
  std::lock_guard lock(s_Lock);
  if (UploadLocalLogFilesToServer* live = s_Instance.Get()) return *live;
  s_Instance = engine::Object::FindObjectOfType<UploadLocalLogFilesToServer>();
  if (UploadLocalLogFilesToServer* found = s_Instance.Get()) {
    found->node()->DontDestroyOnLoad();
    return *found;
  }
  engine::Ref<engine::Scenode> node = engine::Scenode::Create(kNodeName);
  node->DontDestroyOnLoad();
  s_Instance = engine::Ref<UploadLocalLogFilesToServer>(node->AddComponent<UploadLocalLogFilesToServer>());
  GLog::Debug("[Singleton] 创建新实例: " + node->GetName());
  return *s_Instance;
}

void UploadLocalLogFilesToServer::SetDeviceIdProvider(std::function<std::string()> provider) {
  DeviceIdProvider() = std::move(provider);
}

void UploadLocalLogFilesToServer::SetLogFilePath(std::string url) { logFilePath = std::move(url); }

void UploadLocalLogFilesToServer::SetUploadUrl(std::string whiteUrl, std::string anyUrl) {
  white_uploadUrl = std::move(whiteUrl);
  common_uploadUrl = std::move(anyUrl);
  Send(white_uploadUrl);
}

void UploadLocalLogFilesToServer::ManualUploadLogToServer() { Send(common_uploadUrl); }

void UploadLocalLogFilesToServer::ManualTestLogToServer() { Send(LogUploadSettings::TestUploadUrl()); }

bool UploadLocalLogFilesToServer::isProcessingFiles() const { return m_Run && m_Run->isProcessingFiles; }

void UploadLocalLogFilesToServer::Send(const std::string& url) {
  GLog::Debug("[UploadLocalLogFilesToServer] Send url:   " + url);
  if (url.empty() || isProcessingFiles()) return;
  // Posts still pending from the last run are dropped; their files stay unsent for the next run.
  if (m_Run) {
    while (m_Run->uploadQueue.TryPop()) {
    }
  }
  ReleaseReaderThread(THREAD_JOIN_TIMEOUT);
  auto run = std::make_shared<LogUploadRun>();

  const std::string deviceId = DeviceId();
  const std::string deviceName = engine::SystemInfo::DeviceName();
  const std::string puid = engine::StoredSettings::GetString("player_uid");
  const std::string today = SentLogFiles::TodayKey();
  GLog::DebugFormat("[UploadLocalLogFilesToServer] deviceId:   {0}", IdentifierPresence(deviceId));

  if (PrepareTasks(*run, url, deviceId, deviceName, puid, today) == 0) {
    GLog::Debug("[UploadLocalLogFilesToServer] no need ");
    return;
  }
  m_FileProcessingThread = std::thread(RunFileProcessing, run);
  if (m_UploadRoutine.IsRunning()) StopRoutine(m_UploadRoutine);
  m_Run = run;
  GLog::Debug("[UploadLocalLogFilesToServer] start upload routine");
  m_UploadRoutine = StartRoutine(UploadRoutine(run));
}

int UploadLocalLogFilesToServer::PrepareTasks(LogUploadRun& run, const std::string& url,
                                             const std::string& deviceId, const std::string& deviceName,
                                             const std::string& puid, const std::string& today) {
  const std::vector<std::string> sentToday = SentLogFiles::Read(today);
  struct Candidate {
    fs::path path;
    fs::file_time_type written;
  };
  std::vector<Candidate> candidates;
  std::error_code error;
  if (!logFilePath.empty()) {
    fs::create_directories(logFilePath, error);
    for (fs::directory_iterator it(logFilePath, error), end; !error && it != end; it.increment(error)) {
      std::error_code entryError;
      if (!it->is_regular_file(entryError)) continue;
      if (it->path().filename().string().rfind(today, 0) != 0) continue;
      const fs::file_time_type written = it->last_write_time(entryError);
      if (!entryError) candidates.push_back({it->path(), written});
    }
  }
  if (error) GLog::Warning("[UploadLocalLogFilesToServer] cannot list " + logFilePath + ": " + error.message());
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.written > b.written; });
  if (candidates.size() > MAX_UPLOAD_FILES) candidates.resize(MAX_UPLOAD_FILES);

  int queued = 0;
  for (const Candidate& candidate : candidates) {
    const std::string name = candidate.path.filename().string();
    if (std::find(sentToday.begin(), sentToday.end(), name) != sentToday.end()) continue;
    run.fileProcessingQueue.Push(UploadTask{candidate.path.string(), name, deviceId, deviceName, puid, url, {}});
    ++queued;
  }
  GLog::Debug("[UploadLocalLogFilesToServer] need upload count :   " + std::to_string(queued));
  return queued;
}

engine::Routine UploadLocalLogFilesToServer::UploadRoutine(std::shared_ptr<LogUploadRun> run) {
  for (;;) {
    if (!run->isProcessingFiles && run->uploadQueue.Size() == 0) {
      GLog::Debug("[Upload] 所有文件上传完成");
      co_return;
    }
    if (std::optional<UploadTask> task = run->uploadQueue.TryPop()) {
      co_await PostTask(run, std::move(*task));
    } else {
      // Real time, so a paused game (time scale 0) still uploads.
      co_await engine::WaitForSecondsRealtime{0.1f};
    }
  }
}

engine::Routine UploadLocalLogFilesToServer::PostTask(std::shared_ptr<LogUploadRun> run, UploadTask task) {
  std::shared_ptr<engine::WebRequest> request;
  try {
    request = engine::WebRequest::Post(task.UploadUrl, std::move(task.FileContent), "text/plain");
    request->SetRequestHeader("fileName", task.FileName);
    request->SetRequestHeader("deviceId", task.DeviceId);
    request->SetRequestHeader("deviceName", task.DeviceName);
    request->SetRequestHeader("puid", task.Puid);
    request->SetTimeout(UPLOAD_TIMEOUT);
  } catch (const std::exception& e) {
    GLog::Error("[Upload] 创建请求失败: " + task.FileName + " - " + e.what());
    co_return;
  }
  GLog::Debug("[Upload] send request: " + task.FileName);
  request->Send();
  while (!request->IsDone()) {
    if (run->isStopping) {
      request->Abort();
      break;
    }
    co_await engine::NextFrame{};
  }

  try {
    switch (request->result()) {
      case engine::WebRequestResult::Success:
        try {
          SentLogFiles::Add(SentLogFiles::TodayKey(), task.FileName);
        } catch (const std::exception& e) {
          GLog::Error(std::string("[SaveProgress] 保存进度错误: ") + e.what());
        }
        GLog::Debug("[Upload] 上传成功: " + task.FileName);
        break;
      case engine::WebRequestResult::InProgress:
        break;
      default:
        GLog::Error("[Upload] 上传失败: " + task.FileName + " - " + request->error());
        break;
    }
  } catch (const std::exception& e) {
    GLog::Error("[Upload] 处理结果失败: " + task.FileName + " - " + e.what());
  }
}

void UploadLocalLogFilesToServer::StopFileProcessingThread() {
  if (!isProcessingFiles()) return;
  m_Run->RequestStop();
  ReleaseReaderThread(THREAD_JOIN_TIMEOUT);
  if (m_UploadRoutine.IsRunning()) StopRoutine(m_UploadRoutine);
  m_UploadRoutine = {};
  m_Run->isProcessingFiles = false;
}

void UploadLocalLogFilesToServer::ReleaseReaderThread(int waitMs) {
  if (!m_FileProcessingThread.joinable()) return;
  // The thread's run state is its own, so one that does not end in time can be let go.
  const bool ended = !m_Run || m_Run->WaitForReaderEnd(waitMs);
  if (ended) {
    m_FileProcessingThread.join();
  } else {
    m_FileProcessingThread.detach();
  }
}

void UploadLocalLogFilesToServer::OnDestroy() {
  if (s_Instance.GetInstanceID() != GetInstanceID()) return;
  StopFileProcessingThread();
  s_Instance = nullptr;
}

}  // namespace vg::core
