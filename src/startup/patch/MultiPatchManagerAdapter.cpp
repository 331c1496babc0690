#include "startup/patch/MultiPatchManagerAdapter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/util/PlatformUtility.h"
#include "core/util/VersionCompare.h"
#include "engine/base/Failure.h"
#include "engine/net/WebRequest.h"
#include "scripting/lua/LuaManager.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/version/LatestVersion.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"

namespace vg::startup::KR {

using core::GLog;

namespace {

constexpr const char* kPrefix = "[PATCH] [MultiPatchManagerAdapter] ";

struct Slot {
  engine::RoutineHandle routine;
  int version = 0;
  bool requesting = false;
};

struct AdapterState {
  std::function<std::vector<std::string>()> getAllPatches;
  std::function<void()> openDownloadCenter;
  std::function<std::vector<std::string>()> getAllPatchNames;
  std::map<std::string, MultiPatchManagerAdapter::DownloadCallbacks, std::less<>> callbackContexts;
  std::optional<std::vector<std::string>> allPatchNames;
  std::set<std::string, std::less<>> failed;
  std::string autoName;
  std::string curName;
  Slot autoSlot;
  Slot curSlot;
};

AdapterState& State() {
  static AdapterState state;
  return state;
}

// The key under which the centre's relays join a running download, so they are called once.
const int kRelayKey = 0;


// Runs a script callback; its error is logged with `format` ({0} name, {1} error).
template <class F>
void Guarded(const char* format, const std::string& name, F&& call) {
  try {
    call();
  } catch (...) {
    GLog::ErrorFormat(std::string(kPrefix) + format, name, engine::ExceptionMessage(std::current_exception()));
  }
}

void EraseName(std::vector<std::string>& list, std::string_view name) { std::erase(list, std::string(name)); }

}  // namespace

RemotePatchInfo RemotePatchInfo::Parse(std::string_view body) {
  if (body.size() > kMaxReplyBytes) {
    throw VersionReplyError("the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes");
  }
  // The same envelope as the version reply; only its catalogue keys matter here.
  VersionRequestInfo reply = VersionRequestInfo::Parse(body);
  RemotePatchInfo info;
  info.code = reply.code;
  info.msg = std::move(reply.msg);
  info.time = reply.time;
  nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
  const bool hasData = document.is_object() && document.contains("data") && document["data"].is_object();
  if (hasData && document["data"].contains("zip_url") && !document["data"]["zip_url"].is_null()) {
    info.zip_url = std::move(reply.data.zip_url);
  }
  if (hasData && document["data"].contains("zips") && !document["data"]["zips"].is_null()) {
    info.zips = std::move(reply.data.zips);
  }
  return info;
}

std::function<std::vector<std::string>()>& MultiPatchManagerAdapter::GetAllPatchesCallback() {
  return State().getAllPatches;
}
std::function<void()>& MultiPatchManagerAdapter::OpenDownloadCenterCallback() { return State().openDownloadCenter; }
std::function<std::vector<std::string>()>& MultiPatchManagerAdapter::GetAllPatchNamesCallback() {
  return State().getAllPatchNames;
}
const std::optional<std::vector<std::string>>& MultiPatchManagerAdapter::Queue() { return State().allPatchNames; }
const std::set<std::string, std::less<>>& MultiPatchManagerAdapter::FailedAutoDownloadPatchNames() {
  return State().failed;
}
const std::string& MultiPatchManagerAdapter::AutoDownloadPatchName() { return State().autoName; }
const std::string& MultiPatchManagerAdapter::CurDownloadPatchName() { return State().curName; }

void MultiPatchManagerAdapter::Reset() {
  // The request routines run on the catalogue's node and end with its runtime.
  State() = AdapterState{};
}

void MultiPatchManagerAdapter::RegisterCallbacks(const std::string& patchName, PatchProgressCallback progressCallback,
                                                 PatchSuccessCallback finishCallback,
                                                 PatchDownloadErrorAction errorCallback) {
  if (patchName.empty()) {
    GLog::Warning(std::string(kPrefix) + "[RegisterCallbacks] Ignore empty patch name.");
    return;
  }
  DownloadCallbacks& entry = State().callbackContexts[patchName];
  entry.ProgressCallback = std::move(progressCallback);
  entry.FinishCallback = std::move(finishCallback);
  entry.ErrorCallback = std::move(errorCallback);
  if (entry.ProgressCallback && entry.Progress.TotalBytes > 0) {
    const PatchProgressCallback callback = entry.ProgressCallback;
    const DownloadProgressInfo progress = entry.Progress;
    Guarded("[OnProgressUpdate] 处理补丁 {0} 下载进度回调时发生异常: {1}", patchName,
            [&] { callback(patchName, progress); });
  }
}

void MultiPatchManagerAdapter::UnregisterCallbacks(const std::string& patchName) {
  if (patchName.empty()) return;
  auto found = State().callbackContexts.find(patchName);
  if (found == State().callbackContexts.end()) return;
  found->second.ProgressCallback = nullptr;
  found->second.FinishCallback = nullptr;
  found->second.ErrorCallback = nullptr;
}

void MultiPatchManagerAdapter::SetPatchDownloadLimitEnabled(bool enabled) {
  PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(enabled);
  GLog::InfoFormat(std::string(kPrefix) + "Patch download limit enabled: {0}",
                   std::string_view(enabled ? "True" : "False"));
}

void MultiPatchManagerAdapter::CallError(const std::string& name, EPatchDownloadStep step, int code,
                                         const std::string& text) {
  auto found = State().callbackContexts.find(name);
  if (found == State().callbackContexts.end() || !found->second.ErrorCallback) return;
  const PatchDownloadErrorAction callback = found->second.ErrorCallback;
  Guarded("[OnDownloadError] 处理补丁 {0} 下载错误回调时发生异常: {1}", name,
          [&] { callback(name, step, code, text); });
}

void MultiPatchManagerAdapter::BeginPatchDownload(const std::string& name) {
  MultiPatchManager::Instance()->PatchDownloadAsync(name, &OnProgressUpdate, &OnDownloadFinish, &OnDownloadError,
                                                    &kRelayKey);
}

void MultiPatchManagerAdapter::TryAutoDownload(const std::string& failedName) {
  AdapterState& state = State();
  if (!failedName.empty()) state.failed.insert(failedName);
  if (!state.autoName.empty()) {
    GLog::Debug(std::string(kPrefix) + "[TryAutoDownload] 已经有补丁 " + state.autoName + " 在自动下载！");
    return;
  }
  if (!state.curName.empty()) {
    GLog::Debug(std::string(kPrefix) + "[TryAutoDownload] 已经有补丁 " + state.curName + " 在插队下载！");
    return;
  }
  if (!state.allPatchNames && state.getAllPatches) {
    try {
      std::function<std::vector<std::string>()> callback = state.getAllPatches;
      std::vector<std::string> all = callback();
      // A patch that is installed already is not queued again: a list of every patch would
      // otherwise finish them all at once and ask for the list again, without end.
      std::erase_if(all, [](const std::string& name) {
        return MultiPatchManager::Instance()->GetPatchStatus(name).Status == MultiPatchManager::EPatchStatus::Downloaded;
      });
      if (!all.empty()) state.allPatchNames = std::move(all);
    } catch (...) {
      GLog::ErrorFormat(std::string(kPrefix) + "[TryAutoDownload] 获取所有补丁列表时发生异常: {0}",
                        engine::ExceptionMessage(std::current_exception()));
    }
  }
  if (state.allPatchNames) {
    std::erase_if(*state.allPatchNames, [&](const std::string& name) { return state.failed.contains(name); });
    if (state.allPatchNames->empty()) state.allPatchNames.reset();
  }
  if (!state.allPatchNames) return;
  GLog::DebugFormat(std::string(kPrefix) + "[TryAutoDownload] 尝试自动下载补丁，未下载的补丁数量: {0}",
                    state.allPatchNames->size());
  const std::string name = state.allPatchNames->front();
  state.autoName = name;
  const std::vector<std::string> requestSet = *state.allPatchNames;
  const int version = ++state.autoSlot.version;
  state.autoSlot.requesting = true;
  state.autoSlot.routine = MultiPatchManager::Instance()->StartRoutine(
      RequestRemotePatches(requestSet, false, [name, requestSet, version](bool success) {
        AdapterState& s = State();
        if (version != s.autoSlot.version || s.autoName != name) return;  // stale
        s.autoSlot.routine = {};
        s.autoSlot.requesting = false;
        if (!success) {
          s.autoName.clear();
          for (const std::string& each : requestSet) s.failed.insert(each);
          CallError(name, EPatchDownloadStep::Download, -1, "Request remote patch info failed.");
          return;
        }
        bool firstNoDiff = false;
        for (std::size_t i = 0; i < requestSet.size(); ++i) {
          const bool noDiff = IsPatchNoRemoteDiff(requestSet[i]);
          if (i == 0) firstNoDiff = noDiff;
        }
        if (firstNoDiff) {
          OnDownloadFinish(name);
          return;
        }
        BeginPatchDownload(name);
        scripting::LuaManager::DispatchMessage("PATCH_DOWNLOAD_AUTO_START", name);
      }));
}

bool MultiPatchManagerAdapter::StartDownloadPatch(const std::string& patchName) {
  AdapterState& state = State();
  if (patchName.empty()) {
    GLog::Warning(std::string(kPrefix) + "[StartDownloadPatch] Ignore empty patch name.");
    return false;
  }
  state.failed.erase(patchName);
  if (patchName == state.autoName || patchName == state.curName) return true;
  if (state.autoName.empty() && state.curName.empty()) {
    state.curName = patchName;
    GLog::Debug(std::string(kPrefix) + "[StartDownloadPatch] 开始下载补丁 " + patchName);
    const int version = ++state.curSlot.version;
    state.curSlot.requesting = true;
    state.curSlot.routine = MultiPatchManager::Instance()->StartRoutine(
        RequestRemotePatches({patchName}, true, [patchName, version](bool success) {
          AdapterState& s = State();
          if (version != s.curSlot.version || s.curName != patchName) return;  // stale
          s.curSlot.routine = {};
          s.curSlot.requesting = false;
          if (!success) {
            s.curName.clear();
            s.failed.insert(patchName);
            CallError(patchName, EPatchDownloadStep::Download, -1, "Request remote patch info failed.");
            return;
          }
          if (IsPatchNoRemoteDiff(patchName)) {
            OnDownloadFinish(patchName);
            return;
          }
          BeginPatchDownload(patchName);
        }));
    return true;
  }
  if (!state.allPatchNames) state.allPatchNames.emplace();
  EraseName(*state.allPatchNames, patchName);
  state.allPatchNames->insert(state.allPatchNames->begin(), patchName);
  GLog::Debug(std::string(kPrefix) + "[StartDownloadPatch] 补丁 " + patchName + " 已排到下载队列首位，将在当前补丁完成后下载");
  return false;
}

void MultiPatchManagerAdapter::OpenDownloadCenter(const std::string& patchName) {
  StartDownloadPatch(patchName);
  std::function<void()> callback = State().openDownloadCenter;
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    GLog::ErrorFormat(std::string(kPrefix) + "[OpenDownloadCenter] 打开下载中心时发生异常: {0}",
                      engine::ExceptionMessage(std::current_exception()));
  }
}

void MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure(const std::string& patchName) {
  if (patchName.empty() || State().failed.contains(patchName)) return;
  OpenDownloadCenter(patchName);
}

void MultiPatchManagerAdapter::StopDownloadPatch(const std::string& patchName) {
  if (patchName.empty()) return;
  AdapterState& state = State();
  bool requestStopped = false;
  bool inSlot = false;
  auto stopSlot = [&](std::string& slotName, Slot& slot) {
    if (slotName != patchName) return;
    inSlot = true;
    slotName.clear();
    if (slot.requesting) {
      slot.requesting = false;
      ++slot.version;
      if (MultiPatchManager* manager = MultiPatchManager::Instance(); manager && slot.routine) {
        manager->StopRoutine(slot.routine);
      }
      slot.routine = {};
      requestStopped = true;
    }
  };
  stopSlot(state.autoName, state.autoSlot);
  stopSlot(state.curName, state.curSlot);
  if (!inSlot) {
    if (state.allPatchNames) {
      const auto before = state.allPatchNames->size();
      EraseName(*state.allPatchNames, patchName);
      if (state.allPatchNames->size() != before) {
        GLog::Debug(std::string(kPrefix) + "[StopDownloadPatch] 从下载队列移除补丁 " + patchName);
      }
    }
    return;
  }
  GLog::Debug(std::string(kPrefix) + "[StopDownloadPatch] 停止下载补丁 " + patchName);
  if (requestStopped) CallError(patchName, EPatchDownloadStep::Download, -2, "Patch download canceled.");
  MultiPatchManager::Instance()->CancelPatchDownload_Inner(patchName);
}

void MultiPatchManagerAdapter::OnProgressUpdate(const std::string& name, DownloadProgressInfo info) {
  auto found = State().callbackContexts.find(name);
  if (found == State().callbackContexts.end()) return;
  found->second.Progress = info;
  if (!found->second.ProgressCallback) return;
  const PatchProgressCallback callback = found->second.ProgressCallback;
  Guarded("[OnProgressUpdate] 处理补丁 {0} 下载进度回调时发生异常: {1}", name, [&] { callback(name, info); });
}

void MultiPatchManagerAdapter::OnDownloadFinish(const std::string& name) {
  AdapterState& state = State();
  GLog::Debug(std::string(kPrefix) + "[OnDownloadFinish] 补丁下载完成: " + name);
  state.failed.erase(name);
  if (state.autoName == name) state.autoName.clear();
  if (state.curName == name) state.curName.clear();
  if (auto found = state.callbackContexts.find(name);
      found != state.callbackContexts.end() && found->second.FinishCallback) {
    const PatchSuccessCallback callback = found->second.FinishCallback;
    Guarded("[OnDownloadFinish] 处理补丁 {0} 下载完成回调时发生异常: {1}", name, [&] { callback(name); });
  }
  if (state.allPatchNames) {
    EraseName(*state.allPatchNames, name);
    if (state.allPatchNames->empty()) {
      GLog::Debug(std::string(kPrefix) + "[OnDownloadFinish] 所有补丁下载完成，清空补丁列表");
      state.allPatchNames.reset();
    }
  }
  TryAutoDownload("");
  scripting::LuaManager::DispatchMessage("PATCH_DOWNLOAD_FINISH", name);
}

void MultiPatchManagerAdapter::OnDownloadError(const std::string& name, EPatchDownloadStep step, int code,
                                               const std::string& text) {
  AdapterState& state = State();
  GLog::DebugFormat(std::string(kPrefix) + "[OnDownloadError] 下载补丁{0}出错，步骤：{1}，错误码：{2}，错误信息：{3}", name,
                    static_cast<int>(step), code, text);
  if (state.autoName == name) state.autoName.clear();
  if (state.curName == name) state.curName.clear();
  CallError(name, step, code, text);
  if (code == MultiPatchManager::PATCH_DOWNLOAD_CANCELED_ERROR_CODE) return;
  if (state.allPatchNames) {
    EraseName(*state.allPatchNames, name);
    if (state.allPatchNames->empty()) {
      GLog::Debug(std::string(kPrefix) + "[OnDownloadError] 所有补丁下载失败，清空补丁列表");
      state.allPatchNames.reset();
      state.failed.insert(name);
      return;
    }
  }
  TryAutoDownload(name);
}

bool MultiPatchManagerAdapter::IsPatchNoRemoteDiff(const std::string& name) {
  ZipInfo info;
  if (MultiPatchManager::Instance()->TryGetRemotePatchInfo(name, info) && info.size > 0) return false;
  if (const VersionInfo* latest = LatestVersion::Info(); latest && !latest->res_ver.empty()) {
    try {
      VersionInfoMgr::UpdateVersion(latest->app_ver, name, latest->res_ver);
    } catch (const std::exception& e) {
      GLog::Error(std::string(kPrefix) + "Save patch version of " + name + " failed: " + e.what());
    }
  }
  return true;
}

// ---- The "/pkgs" request ---------------------------------------------------------------------

std::string MultiPatchManagerAdapter::EncodeUrlQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string MultiPatchManagerAdapter::BuildRemotePatchUrl(const std::vector<std::string>& names) {
  const std::string latestRes = LatestVersion::ResVersion();
  const MultiPatchManager::VersionMap local = MultiPatchManager::GetLocalPkgVersionMapSafe();
  nlohmann::ordered_json pkg = nlohmann::ordered_json::object();
  for (const std::string& name : names) {
    if (pkg.contains(name) || !MultiPatchManager::Instance()->NeedRequestRemoteInfo(name)) continue;
    auto found = local.find(name);
    const std::string version = found == local.end() ? std::string() : found->second;
    const bool needsCheck = version.empty() || latestRes.empty() || core::VersionCompare::EqualWhenLengthsDiffer(version, latestRes) < 0;
    if (needsCheck) pkg[name] = version;
  }
  if (pkg.empty()) return {};
  std::string platform = core::PlatformUtility::GetPlatformName();
  std::transform(platform.begin(), platform.end(), platform.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string pkgText;
  try {
    pkgText = pkg.dump();
  } catch (const nlohmann::json::exception&) {
    pkgText = pkg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return LatestVersion::RequestHost() + "/api/update_v2/index/pkgs?channel=" +
         EncodeUrlQueryValue(std::to_string(core::BuiltinConfig::Instance().Channel())) +
         "&platform=" + EncodeUrlQueryValue(platform) + "&app_ver=" + EncodeUrlQueryValue(VersionInfoMgr::Version()) +
         "&res_ver=" + EncodeUrlQueryValue(VersionInfoMgr::ResVersion()) + "&pkg=" + EncodeUrlQueryValue(pkgText);
}

std::string MultiPatchManagerAdapter::ToLogSafeUrl(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return std::string(url);
  const auto path = url.find('/', scheme + 3);
  return path == std::string_view::npos ? std::string() : std::string(url.substr(path));
}

std::string MultiPatchManagerAdapter::StripUrlDomains(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    const std::size_t prefix = rest.starts_with("http://") ? 7 : rest.starts_with("https://") ? 8 : 0;
    if (prefix == 0) {
      out += text[i++];
      continue;
    }
    std::size_t end = i + prefix;
    while (end < text.size() && text[end] != '/' && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' &&
           text[end] != '\r' && text[end] != '"' && text[end] != '\'') {
      ++end;
    }
    i = end;
  }
  return out;
}

engine::Routine MultiPatchManagerAdapter::RequestRemotePatches(std::vector<std::string> names, bool single,
                                                               std::function<void(bool)> onFinished) {
  const std::string url = BuildRemotePatchUrl(names);
  if (url.empty()) {
    onFinished(true);
    co_return;
  }
  const std::string subject = single ? "patch " + names.front() : "for " + std::to_string(names.size()) + " patches";
  const std::string logUrl = ToLogSafeUrl(url);
  bool success = false;
  std::string error;
  for (int attempt = 1; attempt <= kRequestAttempts && !success; ++attempt) {
    GLog::InfoFormat(std::string(kPrefix) + "Request " + subject + " start, attempt {0}/{1}, URL: {2}", attempt,
                     kRequestAttempts, logUrl);
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->SetTimeout(REMOTE_PATCH_REQUEST_TIMEOUT);
    request->SetMaxBodyBytes(RemotePatchInfo::kMaxReplyBytes);
    request->Send();
    co_await request;
    if (request->result() == engine::WebRequestResult::Success) {
      const std::string body = StripUrlDomains(request->downloadedText());
      GLog::DebugFormat(std::string(kPrefix) + "Request " + subject + " response, httpCode: {0}, body: {1}",
                        request->responseCode(), body);
      try {
        RemotePatchInfo reply = RemotePatchInfo::Parse(request->downloadedText());
        if (reply.code == 1) {
          MultiPatchManager::Instance()->UpdatePatchInfo(reply.zip_url, reply.zips);
          success = true;
          break;
        }
        error = "Remote error! code: " + std::to_string(reply.code) + ", msg: " + reply.msg + ", body: " + body;
      } catch (const std::exception& e) {
        error = std::string("Deserialize error ") + e.what() + ", body: " + body;
      }
    } else {
      error = "httpCode: " + std::to_string(request->responseCode()) + ", error: " + request->error();
    }
    GLog::ErrorFormat(std::string(kPrefix) + "Request " + subject + " attempt {0}/{1} failed, URL: {2}, {3}", attempt,
                      kRequestAttempts, logUrl, error);
    request.reset();
    co_await engine::WaitForSecondsRealtime{1.0f};
  }
  if (!success) {
    GLog::ErrorFormat(std::string(kPrefix) + "Request " + subject + " failed after {0} attempts, URL: {1}, Error: {2}",
                      kRequestAttempts, logUrl, error);
  }
  onFinished(success);
}

}  // namespace vg::startup::KR
