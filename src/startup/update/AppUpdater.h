#pragma once
// The application update step of the version procedure: active when the version reply names a
// newer application version that must be installed. It never hands the start-up back: it shows
// the forced-update dialog and then opens the store page, or downloads the Android package into
// persistent data / DownloadPath, checks its MD5 against the reply's `package_hash` and starts the
// system installer; the dialog comes back after every attempt, so the player can only update or
// quit.
//
// A package is only ever installed once its MD5 matches the reply (hex compared without regard
// to letter case). A reply that names no hash cannot be checked: the step shows that as a
// configuration error in the retry dialog and downloads nothing. Main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "startup/update/IUpdater.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionProcedure;

class AppUpdater : public IUpdater {
 public:
  // Argument 0 the prefix text 33612, 1 and 2 the downloaded and total MB with two decimals.
  static constexpr const char* DOWNLOAD_PROGRESS_FMT = "{0}({1:F}M/{2:F}M)";
  static constexpr const char* kInstallerActivity = "com.android.packageinstaller.PackageInstallerActivity";
  static constexpr const char* kPackageMimeType = "application/vnd.android.package-archive";
  static constexpr const char* kAndroidXFileProvider = "androidx.core.content.FileProvider";
  static constexpr const char* kSupportFileProvider = "android.support.v4.content.FileProvider";
  static constexpr const char* kSdkLevelClass = "android/os/Build$VERSION";
  // The file name used when the download address ends in no usable one.
  static constexpr const char* kDefaultPackageFileName = "update.apk";

  // What the dialog actions of one forced-update question write (shared by the hot fix's Wi-Fi
  // question).
  struct ForceUpdateAppParam {
    bool IsFirst = true;
    bool ClickClose = false;   // the player closed the update dialog
    bool ClickCancel = false;  // the player went back in the quit dialog
  };

  void Init(IUpdateHost& procedure) override;
  bool IsActive() override;
  engine::Routine Update() override;

  // Ends when a package whose hash matches the reply lies at `filePath`.
  engine::Routine DownloadPackage(std::string url, std::string filePath);
  // One download with a retry dialog after each failure; `size` is the package size in bytes.
  engine::Routine DownloadPackageInternal(std::string url, std::string filePath, std::int64_t size);

  // Starts the Android installer for the package; throws std::runtime_error when the activity
  // cannot be reached or refuses the intent.
  static void InstallApplication(const std::string& filePath);
  // The SDK_INT of the device; throws std::runtime_error when it cannot be read.
  static int GetAndroidSdkLevel();
  static std::string GetAndroidPackageInstaller(int sdkLevel);
  // The last segment of the address's path (query and fragment left out), or
  // kDefaultPackageFileName when that is no single safe file name.
  static std::string PackageFileName(const std::string& url);
  // DOWNLOAD_PROGRESS_FMT filled in.
  static std::string ProgressLine(const std::string& tips, float downloadedMB, float totalMB);

  static engine::Routine ShowForceUpdateAppDialog();
  static engine::Routine ShowUpdateAppDialog(std::shared_ptr<ForceUpdateAppParam> arg);
  static engine::Routine ShowQuitDialog(std::shared_ptr<ForceUpdateAppParam> arg);
  static engine::Routine ShowUpdateAppUrlError();
  static engine::Routine ShowHttpErrorDialog(long code, std::string msg);

  // Copied from the reply by IsActive; Store when Update falls back to the store address.
  AppUpdateType appUpdateType = AppUpdateType::None;

 private:
  IUpdateHost* _versionProcedure = nullptr;
  std::string _progressTips;
};

}  // namespace vg::startup
