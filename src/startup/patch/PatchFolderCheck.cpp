/*
 * Judges patch folders on disk by the manifests inside them and takes the damaged ones out of use.
 * Each subfolder of a patch folder is treated as a package: its manifest is parsed, then the
 * listed bundle files are looked up and their sizes compared, with no look at their content. The
 * repair pass runs the same check over the installed folders, and a defect there leads to the
 * folder being renamed or deleted and its version dropped. That pass also deletes staging folders
 * whoever made them, so it has to run before any unpack begins.
 */
#include "startup/patch/PatchFolderCheck.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/log/GLog.h"
#include "engine/packages/AssetPackage.h"
#include "engine/packages/PackageManifest.h"
#include "engine/packages/PackageSystem.h"
#include "engine/packages/PatchFolderNames.h"
#include "engine/storage/FileUtil.h"
#include "startup/patch/PatchNames.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;
using engine::PatchFolderNames;

namespace {

constexpr const char* kPrefix = "[PATCH] [PatchFolderCheck] ";

// Directory iteration has no fixed order, so sorting makes the first defect found the same on
// every run. The list is complete before it is returned, which lets the repair loop rename and
// delete folders while walking it. A missing or unreadable folder gives an empty list instead of
// an exception.
std::vector<fs::path> SortedFolders(const fs::path& folder) {
  std::vector<fs::path> folders;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    // is_directory follows links, so the second test is what keeps linked folders out.
    if (it->is_directory(typeEc) && !it->is_symlink(typeEc)) folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::optional<PatchDefect> CheckPackage(const std::string& patchName, const fs::path& packageFolder,
                                        const std::vector<std::string>& alsoLookIn) {
  const std::string package = packageFolder.filename().string();
  const std::string manifestPath = (packageFolder / engine::AssetPackage::kManifestFile).string();
  std::error_code ec;
  // A subfolder without a manifest is not judged and counts as no defect.
  if (!fs::exists(manifestPath, ec)) return std::nullopt;
  const engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(manifestPath, engine::PackageManifest::kMaxBytes);
  if (read.status != engine::ReadFileStatus::Ok) {
    return PatchDefect{manifestPath, read.status == engine::ReadFileStatus::TooLarge ? "is too large"
                                                                                       : "cannot be read: " + read.error};
  }
  std::string why;
  const std::optional<engine::PackageManifest> manifest = engine::PackageManifest::Parse(read.content, manifestPath, &why);
  if (!manifest) return PatchDefect{manifestPath, why};

  // Order matters: the first folder holding the file wins and its size alone is judged, even if a
  // later folder has a matching copy.
  std::vector<fs::path> lookIn{packageFolder};
  for (const std::string& folder : alsoLookIn) lookIn.push_back(fs::path(folder) / package);
  if (IsSafePathComponent(package)) lookIn.emplace_back(engine::AssetPackage(package).BuiltinFolder());
  for (const engine::BundleRecord& bundle : manifest->Bundles()) {
    // For patch "a", bundles of group "a" and those with no group are checked, while group "b" is
    // skipped.
    if (!bundle.group.empty() && bundle.group != patchName) continue;
    std::optional<fs::path> found;
    for (const fs::path& folder : lookIn) {
      std::error_code fileEc;
      if (fs::is_regular_file(folder / bundle.name, fileEc)) {
        found = folder / bundle.name;
        break;
      }
    }
    if (!found) return PatchDefect{(packageFolder / bundle.name).string(), "is missing"};
    std::error_code sizeEc;
    // On failure file_size returns the largest unsigned value, which becomes -1 here, so sizeEc
    // must be tested before size is used.
    const auto size = static_cast<std::int64_t>(fs::file_size(*found, sizeEc));
    if (sizeEc) return PatchDefect{found->string(), "cannot be read: " + sizeEc.message()};
    // A negative manifest size means there is nothing to compare, and then only an empty file is
    // refused. With 100 in the manifest, a 60-byte file is a defect; with 0, an empty file passes.
    if (bundle.size >= 0 && size != bundle.size) {
      return PatchDefect{found->string(),
                         "has " + std::to_string(size) + " bytes, the manifest says " + std::to_string(bundle.size)};
    }
    if (bundle.size < 0 && size == 0) return PatchDefect{found->string(), "is empty"};
  }
  return std::nullopt;
}

void SetAside(const fs::path& folder, const std::string& patchName, const PatchDefect& defect) {
  const fs::path target = folder.string() + std::string(PatchFolderNames::kSetAsideSuffix);
  std::error_code ec;
  // A rename onto a folder that still has content fails, so the copy set aside earlier goes first
  // and at most one is kept per patch.
  fs::remove_all(target, ec);
  fs::rename(folder, target, ec);
  if (ec) {
    // A folder that cannot be moved would break every start: it goes.
    std::error_code removeEc;
    // The separate error code keeps the rename's result in ec, which the log text below still
    // reads.
    fs::remove_all(folder, removeEc);
  }
  GLog::Warning(std::string(kPrefix) + "Patch " + patchName + " set aside (" +
                (ec ? "removed" : "as " + target.filename().string()) + "): " + defect.Describe() +
                "; the shipped content is used until it is downloaded again");
  // A failure here is only logged, so the repair loop goes on to the remaining folders.
  try {
    VersionInfoMgr::ForgetSetAsidePatch(patchName);
  } catch (const std::exception& error) {
    GLog::Error(std::string(kPrefix) + "Dropping the version of patch " + patchName + " failed: " + error.what());
  }
}

}  // namespace

// Stops at the first defect; a patch folder that is missing or has no subfolders yields none.
std::optional<PatchDefect> PatchFolderCheck::Check(const std::string& patchName, const std::string& patchFolder,
                                                   const std::vector<std::string>& alsoLookIn) {
  for (const fs::path& package : SortedFolders(patchFolder)) {
    if (auto defect = CheckPackage(patchName, package, alsoLookIn)) return defect;
  }
  return std::nullopt;
}

PatchFolderCheck::Repairs PatchFolderCheck::RepairInstalled() {
  Repairs repairs;
  const fs::path root = engine::PackageSystem::BundleFolder();
  for (const fs::path& folder : SortedFolders(root)) {
    const std::string name = folder.filename().string();
    if (PatchFolderNames::IsStagingFolder(name)) {
      // No unpack of this run has started yet, so staging that carries this process's id was
      // left by an earlier process with the same id (containers reuse ids): it is as stale.
      std::error_code ec;
      fs::remove_all(folder, ec);
      if (ec) {
        GLog::Warning(std::string(kPrefix) + "Stale staging folder " + folder.string() + " cannot be removed: " +
                      ec.message());
      } else {
        GLog::Warning(std::string(kPrefix) + "Removed the stale staging folder " + folder.string() +
                      " of an unpack that did not finish");
        repairs.removedStaging.push_back(name);
      }
      continue;
    }
    // Without the suffix test, a folder already set aside would be checked again on the next start
    // and could gain a second suffix.
    if (PatchFolderNames::IsSetAsideFolder(name) || !IsSafePathComponent(name)) continue;
    if (auto defect = Check(name, folder.string())) {
      SetAside(folder, name, *defect);
      repairs.setAside.push_back(name);
    }
  }
  return repairs;
}

}  // namespace vg::startup
