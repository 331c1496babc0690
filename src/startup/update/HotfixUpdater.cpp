#include "startup/update/HotfixUpdater.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/messaging/MessengerType.h"
#include "core/startup/GameManager.h"
#include "core/text/CompositeFormat.h"
#include "core/util/PathUtility.h"
#include "engine/device/NetworkReachability.h"
#include "sdk/hub/DataTrackMgr.h"
#include "startup/login/DialoUtil.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SysAnnounceCtrl.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/PatchNames.h"
#include "startup/version/CustomErrorCode.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/LatestVersion.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;
using core::Messenger;
using KR::EPatchDownloadStep;
using KR::MultiPatchManager;

namespace {

template <class... Args>
std::string Text(int id, const Args&... args) { return widgets::VgLocalizeUtil::Localize(id, args...); }

void Release(const std::string& button, const std::string& code, bool immediately) {
  Messenger::Broadcast<std::string, std::string, bool>("ON_BTN_RELEASE", button, code, immediately);
}

// A value with two decimals, halves to even (the rounding mode in force is to nearest).
float RoundTwoDecimals(double value) { return static_cast<float>(std::nearbyint(value * 100.0) / 100.0); }

std::string F2(double value) { return core::FormatText("{0:F2}", value); }

}  // namespace

float HotfixUpdater::RoundedMB(std::int64_t bytes) {
  // Hundredths of a MB in integers, so that no size is ever rounded through a float first.
  const bool negative = bytes < 0;
  const std::uint64_t scaled = static_cast<std::uint64_t>(negative ? -bytes : bytes) * 100u;
  const auto divisor = static_cast<std::uint64_t>(VersionDefine::kByteToMil);
  std::uint64_t hundredths = scaled / divisor;
  const std::uint64_t remainder = scaled % divisor;
  if (remainder * 2 > divisor || (remainder * 2 == divisor && hundredths % 2 == 1)) ++hundredths;
  const double value = static_cast<double>(hundredths) / 100.0;
  return static_cast<float>(negative ? -value : value);
}

bool HotfixUpdater::IsActive() {
  _hotfixList = MultiPatchManager::Instance()->GetHotfixPatchList();
  const VersionInfo* latest = LatestVersion::Info();
  const bool needUpdate = !_hotfixList.empty();
  GLog::InfoFormat(
      "[PRODUCE][VersionProcedure][HotfixUpdater] Remote res version {0}, local res version {1}, needUpdate {2}, "
      "patch count {3}",
      latest != nullptr ? latest->res_ver : std::string(), VersionInfoMgr::ResVersion(), needUpdate,
      static_cast<std::int64_t>(_hotfixList.size()));
  if (!needUpdate) return false;
  if (_versionMgr != nullptr) _versionMgr->SetUpdateType(2);
  return true;
}

void HotfixUpdater::GetPackageHotfixSize(const std::vector<std::string>& groupPkgs, const ZipCatalogue& pkgZips,
                                         std::int64_t& existSize, std::int64_t& totalSize) {
  for (const std::string& name : groupPkgs) {
    const auto zip = std::find_if(pkgZips.begin(), pkgZips.end(), [&](const auto& entry) { return entry.first == name; });
    if (zip == pkgZips.end()) continue;
    totalSize += zip->second.size;
    // The archive name comes from the reply: only a plain file name is looked up.
    if (!IsSafePathComponent(zip->second.name)) continue;
    const fs::path archive = core::PathUtility::GetPersistentDataPath(MultiPatchManager::kLoadTempFolder, zip->second.name);
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) continue;
    const auto length = fs::file_size(archive, ec);
    if (!ec) existSize += static_cast<std::int64_t>(length);
  }
}

engine::Routine HotfixUpdater::Update() {
  _localSize = 0;
  _remoteSize = 0;
  _downloadSize = 0;
  _totalDownloadSize = 0;
  _hotfixSize = 0.0f;
  LoginTool::SwitchToUpdateProgress();
  SysAnnounceCtrl::Instance().Show();

  {
    const VersionInfo* latest = LatestVersion::Info();
    GetPackageHotfixSize(_hotfixList, latest != nullptr ? latest->zips : ZipCatalogue{}, _localSize, _remoteSize);
  }
  const std::int64_t remaining = _remoteSize - _localSize;
  if (remaining >= 1) {
    _hotfixSize = std::max(0.01f, RoundedMB(remaining));
    if (engine::InternetReachability() != engine::NetworkReachability::ReachableViaLocalAreaNetwork &&
        _hotfixSize > 100.0f) {
      sdk::DataTrackMgr::TrackBtn("update_download_popup");
      engine::Routine wifi = ShowWifiTipsDialog(_hotfixSize, true);
      co_await wifi;
    }
  }
  if (VersionInfo* latest = LatestVersion::Info()) latest->hotfix_size = RoundedMB(remaining);
  GLog::InfoFormat("[PRODUCE][VersionProcedure][HotfixUpdater]  hotfix_size: {0}", remaining);
  Messenger::Broadcast<>(core::MessengerType::ON_HOTFIX_START);

  std::weak_ptr<int> alive = _alive;
  engine::Routine hotfix = MultiPatchManager::Instance()->HotfixDownload(
      [this, alive](DownloadProgressInfo info) {
        if (!alive.expired()) OnDownloadUpdate(info);
      },
      [this, alive](const std::string& name, EPatchDownloadStep step, int code,
                    const std::string& message) -> engine::Routine {
        if (alive.expired()) return engine::Routine();
        return OnDownloadError(name, step, code, message);
      });
  co_await hotfix;

  UpdateDownloadProgress(1.0f, _hotfixSize, true);
  engine::Routine finish = LoginTool::WaitUpdateProgressFinish();
  co_await finish;
  GLog::Info("download complete");
  Messenger::Broadcast<std::string>(core::MessengerType::ON_HOTFIX_END, "hotfix_end");
  SysAnnounceCtrl::Instance().Clear();
}

void HotfixUpdater::OnDownloadUpdate(DownloadProgressInfo progressInfo) {
  const float progress =
      _remoteSize == _localSize
          ? 1.0f
          : static_cast<float>(_totalDownloadSize - _localSize + progressInfo.DownloadedBytes) /
                static_cast<float>(_remoteSize - _localSize);
  _downloadSize = progressInfo.DownloadedBytes;
  UpdateDownloadProgress(progress, _hotfixSize, false);
  if (progressInfo.DownloadedBytes == progressInfo.TotalBytes) _totalDownloadSize += _downloadSize;
}

void HotfixUpdater::UpdateDownloadProgress(float progress, float total, bool directUpdate) {
  const float downloaded = RoundTwoDecimals(static_cast<double>(total * progress));
  const std::string percent = std::to_string(static_cast<long long>(std::floor(progress * 100.0f))) + "%";
  const std::string first = Text(33614, percent);
  const std::string second = Text(33615, F2(downloaded), F2(total));
  LoginTool::UpdateDownloadProgress(core::FormatText("{0}{1}", first, second), progress, directUpdate);
}

engine::Routine HotfixUpdater::OnDownloadError(std::string patchName, EPatchDownloadStep errorStep, int errorCode,
                                               std::string errorMsg) {
  const char* kind = nullptr;
  const char* code = nullptr;
  std::string body;
  switch (errorStep) {
    case EPatchDownloadStep::Download:
      kind = "download_zip_error";
      code = CustomErrorCode::Res_Download_Error_Code;
      body = Text(33613);
      GLog::ErrorFormat("HotfixUpdater.DownloadErrorDialog ErrorCode: {0}, ErrorInfo: {1}", errorCode, errorMsg);
      break;
    case EPatchDownloadStep::Verify:
      kind = "verify_zip_error";
      code = CustomErrorCode::Res_Verify_Error_Code;
      body = Text(33631, errorMsg);
      break;
    case EPatchDownloadStep::Unpack:
      kind = "unpack_zip_error";
      code = CustomErrorCode::Res_Unpack_Error_Code;
      body = Text(33632, errorMsg);
      break;
    case EPatchDownloadStep::InitPackage:
      code = CustomErrorCode::Init_Package_Error_Code;
      body = Text(33664, patchName, errorMsg);
      break;
    case EPatchDownloadStep::UpdateManifest:
      code = CustomErrorCode::Manifest_Update_Error_Code;
      body = Text(33633, errorMsg);
      break;
    case EPatchDownloadStep::ClearBundle:
      code = CustomErrorCode::Clear_Unused_Bundle_Error_Code;
      body = Text(33634, errorMsg);
      break;
  }
  if (kind != nullptr) {
    Messenger::Broadcast<std::string, std::string, std::string>(core::MessengerType::ON_UPDATE_FIRST_PKG, kind, patchName,
                                                              errorMsg);
  }
  if (code != nullptr) {
    const std::string customCode = code;
    DialogContext context;
    context.RetryTrackCallback = [customCode] { Release("hotfix_error_retry", customCode, true); };
    context.HelpTrackCallback = [customCode] { Release("hotfix_error_help", customCode, true); };
    context.Content = std::move(body);
    engine::Routine dialog = DialoUtil::ShowHotfixErrorDialog(std::move(context));
    co_await dialog;
  } else {
    GLog::ErrorFormat("[HotfixUpdater] Unknown hot-fix error step {0} of {1}: {2}", static_cast<int>(errorStep),
                      patchName, errorMsg);
  }
  if (errorStep != EPatchDownloadStep::Download) _totalDownloadSize -= _downloadSize;
  LoginTool::ResetDownloadProgress();
}

engine::Routine HotfixUpdater::ShowWifiTipsDialog(double size, bool sendEvent) {
  auto arg = std::make_shared<AppUpdater::ForceUpdateAppParam>();
  for (;;) {
    if (arg->IsFirst) {
      engine::Routine dialog = ShowUpdateAppDialog(arg, size, sendEvent);
      co_await dialog;
    } else if (arg->ClickCancel) {
      co_await engine::WaitForSeconds{0.1f};
      engine::Routine dialog = ShowUpdateAppDialog(arg, size, sendEvent);
      co_await dialog;
    }
    if (!arg->ClickClose) co_return;
    co_await engine::WaitForSeconds{0.1f};
    engine::Routine quit = ShowQuitDialog(arg);
    co_await quit;
  }
}

engine::Routine HotfixUpdater::ShowUpdateAppDialog(std::shared_ptr<AppUpdater::ForceUpdateAppParam> arg, double size,
                                                   bool sendEvent) {
  if (sendEvent) Release("update_download_popup", CustomErrorCode::WIFI_Code, false);
  DialogAction agree = [sendEvent] {
    if (sendEvent) Release("update_download_agree", CustomErrorCode::WIFI_Code, false);
  };
  DialogAction refuse = [sendEvent] {
    if (sendEvent) Release("update_download_refuse", CustomErrorCode::WIFI_Code, false);
    core::GameManager::Quit();
  };
  DialogAction close = [arg] {
    arg->IsFirst = false;
    arg->ClickClose = true;
    arg->ClickCancel = false;
  };
  engine::Routine dialog = DialoUtil::ShowDialog(33619, Text(33610, F2(size)), 154, 33602, std::move(agree),
                                                 std::move(refuse), true, std::move(close),
                                                 EDialogClickType::CloseOrClose, true);
  co_await dialog;
}

engine::Routine HotfixUpdater::ShowQuitDialog(std::shared_ptr<AppUpdater::ForceUpdateAppParam> arg) {
  engine::Routine quit = AppUpdater::ShowQuitDialog(std::move(arg));
  co_await quit;
}

}  // namespace vg::startup
