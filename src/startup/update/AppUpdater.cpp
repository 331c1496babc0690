#include "startup/update/AppUpdater.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "core/text/CompositeFormat.h"
#include "core/util/PathUtility.h"
#include "core/util/VersionCompare.h"
#include "engine/loop/Application.h"
#include "engine/device/NetworkReachability.h"
#include "platform/android/JavaBridge.h"
#include "startup/download/DownloadManager.h"
#include "startup/login/DialoUtil.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/patch/PatchNames.h"
#include "startup/update/VersionPackageHashCalculator.h"
#include "startup/version/CustomErrorCode.h"
#include "startup/version/LatestVersion.h"
#include "startup/version/VersionUtil.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

namespace {

template <class... Args>
std::string Text(int id, const Args&... args) { return widgets::VgLocalizeUtil::Localize(id, args...); }

bool HexEqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

VersionInfo& Reply() {
  VersionInfo* latest = LatestVersion::Info();
  if (latest == nullptr) throw std::runtime_error("[AppUpdater] no version reply was accepted");
  return *latest;
}

void ShowProgressLine(const std::string& tips, float downloadedMB, float totalMB, float progress, bool directUpdate) {
  LoginTool::UpdateDownloadProgress(AppUpdater::ProgressLine(tips, downloadedMB, totalMB), progress, directUpdate);
}

constexpr float kBytesPerMB = static_cast<float>(VersionDefine::kByteToMil);

}  // namespace

void AppUpdater::Init(IUpdateHost& procedure) {
  _versionProcedure = &procedure;
  _progressTips = Text(33612);
}

bool AppUpdater::IsActive() {
  const VersionInfo* latest = LatestVersion::Info();
  if (latest == nullptr) return false;
  appUpdateType = latest->app_update_type;
  const std::string& remote = latest->app_ver;
  const std::string& local = engine::Application::version();
  const bool needUpdate = !remote.empty() && remote != local && core::VersionCompare::EqualWhenLengthsDiffer(remote, local) > 0 &&
                          appUpdateType != AppUpdateType::None;
  GLog::InfoFormat("[PRODUCE][VersionProcedure][AppUpdater] Remote app version {0}, local app version {1}, needUpdate {2}",
                   remote, local, needUpdate);
  if (!needUpdate) return false;
  if (_versionProcedure != nullptr) _versionProcedure->SetUpdateType(1);
  return true;
}

engine::Routine AppUpdater::Update() {
  std::string address = Reply().app_update_url;
  if (address.empty()) {
    const core::BuiltinConfig& config = core::BuiltinConfig::Instance();
    if (appUpdateType == AppUpdateType::Other) {
      address = config.PackageDownloadUrl();
    } else {
      address = config.StoreUrl();
      appUpdateType = AppUpdateType::Store;
    }
  }
  for (;;) {
    if (address.empty()) {
      if (_versionProcedure != nullptr) _versionProcedure->InvokeUpdateEnd(false);
      engine::Routine error = ShowUpdateAppUrlError();
      co_await error;
      co_return;
    }
    if (_versionProcedure != nullptr) _versionProcedure->InvokeUpdateEnd(true);
    engine::Routine question = ShowForceUpdateAppDialog();
    co_await question;
    if (appUpdateType == AppUpdateType::Store) {
      engine::Application::OpenURL(address);
      continue;
    }
    const std::string folder = _versionProcedure != nullptr ? _versionProcedure->DownloadPath() : std::string("Download");
    std::string filePath = core::PathUtility::GetPersistentDataPath(folder, PackageFileName(address));
    engine::Routine download = DownloadPackage(address, filePath);
    co_await download;
    InstallApplication(filePath);
  }
}

std::string AppUpdater::ProgressLine(const std::string& tips, float downloadedMB, float totalMB) {
  return core::FormatText(DOWNLOAD_PROGRESS_FMT, tips, downloadedMB, totalMB);
}

std::string AppUpdater::PackageFileName(const std::string& url) {
  std::string_view rest(url);
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
    const auto path = rest.find('/');
    rest = path == std::string_view::npos ? std::string_view() : rest.substr(path);
  }
  const auto slash = rest.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
  if (IsSafePathComponent(name)) return std::string(name);
  GLog::Warning("[AppUpdater] The package address ends in no usable file name, saving as " +
                std::string(kDefaultPackageFileName) + ": " + LoggableName(url));
  return kDefaultPackageFileName;
}

engine::Routine AppUpdater::DownloadPackage(std::string url, std::string filePath) {
  const float sizeMB = static_cast<float>(Reply().package_size) / kBytesPerMB;
  LoginTool::SwitchToUpdateProgress();
  for (;;) {
    const std::string expected = Reply().package_hash;
    if (expected.empty()) {
      // Nothing could ever prove a download right: no download and no install, the player is
      // told until the reply names the hash.
      GLog::Error("[AppUpdater] The version reply names no package_hash: the package cannot be verified, "
                  "nothing is downloaded or installed");
      DialogContext context;
      context.Content = Text(33608);
      engine::Routine dialog = DialoUtil::ShowUpdateAppErrorDialog(std::move(context));
      co_await dialog;
      continue;
    }
    std::error_code ec;
    if (fs::is_regular_file(filePath, ec)) {
      auto calculator = std::make_shared<VersionPackageHashCalculator>(filePath);
      co_await calculator;
      const std::string actual = calculator->Result();
      calculator->Dispose();
      if (HexEqualsIgnoringCase(actual, expected)) {
        ShowProgressLine(_progressTips, sizeMB, sizeMB, 1.0f, true);
        co_return;
      }
      GLog::Error("[AppUpdater] The package at " + filePath + " does not match the reply's hash: " + actual);
      DialogContext context;
      context.Content = Text(33608);
      engine::Routine dialog = DialoUtil::ShowUpdateAppErrorDialog(std::move(context));
      co_await dialog;
    }
    if (engine::InternetReachability() != engine::NetworkReachability::ReachableViaLocalAreaNetwork &&
        sizeMB > 100.0f) {
      engine::Routine wifi = DialoUtil::ShowWifiTipsDialog(sizeMB, false);
      co_await wifi;
    }
    const fs::path folder = fs::path(filePath).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    engine::Routine download = DownloadPackageInternal(url, filePath, Reply().package_size);
    co_await download;
    // The check of the new file starts on the next frame, so that a download that ends at once
    // (no downloader) cannot turn this loop into a spin.
    co_await engine::NextFrame{};
  }
}

engine::Routine AppUpdater::DownloadPackageInternal(std::string url, std::string filePath, std::int64_t size) {
  const float totalMB = static_cast<float>(size) / kBytesPerMB;
  ShowProgressLine(_progressTips, 0.0f, totalMB, 0.0f, false);
  DownloadConfig config;
  config.RetryTimes = _versionProcedure != nullptr ? _versionProcedure->RetryTimes() : 3;
  config.RetryInterval = 0.0f;
  config.Timeout = _versionProcedure != nullptr ? _versionProcedure->Timeout() : 3;
  // The download manager keeps the configuration: the callback holds copies, not this step.
  config.OnDownloadProgress = [tips = _progressTips, totalMB](float progress, std::int64_t, std::int64_t, float) {
    ShowProgressLine(tips, totalMB * progress, totalMB, progress, false);
  };
  for (;;) {
    DownloadManager* manager = DownloadManager::Instance();
    engine::Routine download = manager->Download(url, filePath, size, config);
    co_await download;
    const DownloadResult& result = manager->Result();
    if (result.Success) {
      GLog::Info("Download package success");
      co_return;
    }
    GLog::ErrorFormat("Download package failure, errorCode: {0}, errorMsg: {1}", result.ErrorCode, result.ErrorMsg);
    engine::Routine dialog = ShowHttpErrorDialog(result.ErrorCode, result.ErrorMsg);
    co_await dialog;
    LoginTool::ResetDownloadProgress();
  }
}

int AppUpdater::GetAndroidSdkLevel() {
  const std::optional<std::int32_t> level = platform::JavaBridge::Current().GetStaticIntField(kSdkLevelClass, "SDK_INT");
  if (!level) throw std::runtime_error("[AppUpdater] The Android SDK level cannot be read");
  return *level;
}

std::string AppUpdater::GetAndroidPackageInstaller(int sdkLevel) {
  return sdkLevel < VersionDefine::kAndroidNLevel ? "com.android.packageinstaller"
                                                  : "com.google.android.packageinstaller";
}

void AppUpdater::InstallApplication(const std::string& filePath) {
  GLog::Info("[AppUpdater] Installing application: " + filePath);
  LoginTool::UpdateDownloadProgress(Text(33609), 1.0f, true);
  platform::IJavaBridge& java = platform::JavaBridge::Current();
  platform::JavaIntent intent;
  intent.action = platform::JavaIntent::ACTION_VIEW;
  intent.flags = platform::JavaIntent::FLAG_ACTIVITY_NEW_TASK;

  const int sdkLevel = GetAndroidSdkLevel();
  GLog::InfoFormat("[AppUpdater] sdkLevel: {0}", sdkLevel);
  std::optional<std::string> address;
  if (sdkLevel >= VersionDefine::kAndroidNLevel) {
    const std::optional<std::string> packageName = java.CallActivityString("getPackageName");
    if (!packageName) throw std::runtime_error("[AppUpdater] The current activity's package name cannot be read");
    const std::string authority = *packageName + ".fileprovider";
    std::string error;
    address = java.GetUriForFile(kAndroidXFileProvider, authority, filePath, error);
    if (!address) {
      GLog::Warning("[AppUpdater] AndroidX FileProvider failed, try support-v4: " + error);
      error.clear();
      address = java.GetUriForFile(kSupportFileProvider, authority, filePath, error);
      if (!address) {
        GLog::Error("[AppUpdater] Create content Uri via FileProvider failed: " + error);
        address = java.UriFromFile(filePath);
      }
    }
    intent.flags |= platform::JavaIntent::FLAG_GRANT_READ_URI_PERMISSION;
  } else {
    address = java.UriFromFile(filePath);
    const std::string installer = GetAndroidPackageInstaller(sdkLevel);
    GLog::Info("[AppUpdater] installer: " + installer);
    intent.componentPackage = installer;
    intent.componentClass = kInstallerActivity;
  }
  if (!address) throw std::runtime_error("[AppUpdater] No address can be made for the package file");
  intent.data = *address;
  intent.type = kPackageMimeType;
  std::string error;
  if (!java.StartActivity(intent, error)) throw std::runtime_error("[AppUpdater] startActivity failed: " + error);
}

engine::Routine AppUpdater::ShowForceUpdateAppDialog() {
  auto arg = std::make_shared<ForceUpdateAppParam>();
  for (;;) {
    if (arg->IsFirst) {
      engine::Routine dialog = ShowUpdateAppDialog(arg);
      co_await dialog;
    } else if (arg->ClickCancel) {
      co_await engine::WaitForSeconds{0.1f};
      engine::Routine dialog = ShowUpdateAppDialog(arg);
      co_await dialog;
    }
    if (!arg->ClickClose) co_return;
    co_await engine::WaitForSeconds{0.1f};
    engine::Routine quit = ShowQuitDialog(arg);
    co_await quit;
  }
}

engine::Routine AppUpdater::ShowUpdateAppDialog(std::shared_ptr<ForceUpdateAppParam> arg) {
  DialogAction close = [arg] {
    arg->IsFirst = false;
    arg->ClickClose = true;
    arg->ClickCancel = false;
  };
  engine::Routine dialog = DialoUtil::ShowDialog(33626, Text(33606), 33617, 33602, {}, {}, true, std::move(close),
                                                 EDialogClickType::CloseOrClose, true);
  co_await dialog;
}

engine::Routine AppUpdater::ShowQuitDialog(std::shared_ptr<ForceUpdateAppParam> arg) {
  DialogAction back = [arg] {
    arg->IsFirst = false;
    arg->ClickClose = false;
    arg->ClickCancel = true;
  };
  engine::Routine dialog = DialoUtil::ShowDialog(33602, Text(33650), 155, 33602, std::move(back),
                                                 [] { core::GameManager::Quit(); }, false, {},
                                                 EDialogClickType::Confirm, true);
  co_await dialog;
}

engine::Routine AppUpdater::ShowUpdateAppUrlError() {
  engine::Routine dialog =
      DialoUtil::ShowDialog(33625, Text(33607), 33602, 33616, [] { core::GameManager::Quit(); },
                            [] { GameLoginPanel::OnHelpClick(); }, false, {}, EDialogClickType::Confirm, false);
  co_await dialog;
}

engine::Routine AppUpdater::ShowHttpErrorDialog(long code, std::string msg) {
  std::string body = Text(33627, static_cast<std::int64_t>(code), msg);
  body += "[";
  body += CustomErrorCode::App_Download_Request_Error_Code;
  body += "]";
  engine::Routine dialog =
      DialoUtil::ShowHttpErrorDialog(33625, std::move(body), CustomErrorCode::App_Download_Request_Error_Code, {});
  co_await dialog;
}

}  // namespace vg::startup
