/*
 * Shows the repair question in the splash view and, once confirmed, empties the persistent data
 * folder and quits. Show installs callbacks that go back through the singleton to ClearCacheAsset
 * or OnClickCancel. ClearCacheAsset lists the folder, deletes what it found and hands over to
 * ExitGame, which blanks the cached versions and ends the application. HasClick reports either
 * answer and starts from false at each Show.
 */
#include "startup/login/FixResCtrl.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/util/PathUtility.h"
#include "engine/loop/Application.h"
#include "engine/storage/StoredSettings.h"
#include "startup/login/DialogViews.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/version/CustomErrorCode.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup {

namespace {

namespace fs = std::filesystem;

// The stored-settings file and its siblings: settings are not content.
bool IsStoredSettingsFile(const fs::path& path) {
  // Matches the exact name or the name followed by a dot. If the store were "prefs.dat", then
  // "prefs.dat.tmp" would match and "prefs.dat2" would not.
  const std::string store = fs::path(engine::StoredSettings::FilePath()).filename().string();
  const std::string name = path.filename().string();
  return name == store || name.rfind(store + ".", 0) == 0;
}

}  // namespace

void FixResCtrl::Show(int descId) {
  _hasClickConform = false;
  _hasClickCancel = false;
  SimpleLocalizeUtil& texts = SimpleLocalizeUtil::Instance();
  DialogInfo info;
  info.contentTxt = texts.GetLocalizeString(descId == 0 ? kDefaultDescId : descId);
  info.confirmTxt = texts.GetLocalizeString(kConfirmTextId);
  info.cancelTxt = texts.GetLocalizeString(kCancelTextId);
  info.confirmCB = [] { FixResCtrl::Instance().ClearCacheAsset(); };
  info.cancelCB = [] { FixResCtrl::Instance().OnClickCancel(); };
  info.passType = EDialogClickType::Confirm;
  // Without a view nothing is shown and neither flag will be set by a click.
  if (DialogController* view = DialogController::Instance()) view->Show(info);
}

void FixResCtrl::ClearCacheAsset() {
  core::Messenger::Broadcast<std::string, std::string, bool>("ON_BTN_RELEASE", "fix_res", CustomErrorCode::FixRes_Confirm,
                                                             true);
  core::GLog::Info("ClearCacheAsset start ");
  const fs::path root = core::PathUtility::GetPersistentDataPath("");
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  std::error_code ec;
  // The folder is listed completely before anything is removed, so the iterator never walks a
  // directory that is changing under it.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // A symbolic link to a folder is put with the files, so only the link is removed and the
    // folder it points to keeps its contents.
    if (it->is_directory(kind) && !it->is_symlink(kind)) {
      folders.push_back(it->path());
    } else if (!IsStoredSettingsFile(it->path())) {
      files.push_back(it->path());
    }
  }
  try {
    // A listing that broke off is treated as a failure before the first removal, so nothing is
    // deleted from a partial list.
    if (ec) throw fs::filesystem_error("cannot list the persistent data folder", root, ec);
    for (const fs::path& file : files) fs::remove(file);
    for (const fs::path& folder : folders) fs::remove_all(folder);
  } catch (const std::exception& error) {
    core::GLog::Error(std::string("ClearCacheAsset msg: ") + error.what());
  }
  // Runs after a failed deletion as well: the cached versions are cleared and the application
  // quits either way.
  ExitGame();
  _hasClickConform = true;
}

void FixResCtrl::ExitGame() {
  engine::StoredSettings::SetString(VersionInfoMgr::kAppVersionCacheKey, "");
  engine::StoredSettings::SetString(VersionInfoMgr::kResVersionCacheKey, "");
  // The blanked versions are written out before Quit is requested.
  engine::StoredSettings::Save();
  core::GLog::Info("ClearCacheAsset over ");
  engine::Application::Quit();
}

void FixResCtrl::OnClickCancel() { _hasClickCancel = true; }

// Gives up the splash dialog view; a later Show creates it again through Instance().
void FixResCtrl::Clear() { DialogController::Release(); }

}  // namespace vg::startup
