#pragma once
// The check of a delivered patch folder, used twice with the same rules: on the staged files of
// an unpack before anything moves into Qex/<patch>/, and at start-up on every installed patch
// folder. Each package folder of the patch (Qex/<patch>/<package>/) that carries a
// "manifest.json" must hold a manifest that parses, and every bundle it lists for the base
// content or for this patch must be found (in the package folder, then the other folders given,
// then the package's shipped folder) with the size the manifest names, when it names one.
// Bundles of other patch groups arrive with their own patches and are not looked for.
//
//   if (auto defect = PatchFolderCheck::Check("firstpkg", stagedFolder, {targetFolder})) refuse(*defect);
//   PatchFolderCheck::RepairInstalled();   // start-up, once the version record is loaded
//
// Start-up removes stale staging folders of an unpack (engine::PatchFolderNames: ".unzip-" and
// "_temp_" folders, whichever process id they carry; never anything else) and sets a patch folder
// that fails the check aside as "<patch>.bad" (an older one of that name goes), marks the
// patch's installed version as none ("0.0.0.0") so that the next online start downloads it
// again, lets the record's whole version fall back to the content still served
// (VersionInfoMgr::ForgetSetAsidePatch), and logs one Warning naming the file. Main thread (the check itself may run on any thread).

#include <optional>
#include <string>
#include <vector>

namespace vg::startup {

struct PatchDefect {
  std::string file;    // the manifest or bundle at fault
  std::string reason;  // e.g. "is missing", "has 50 bytes, the manifest says 1210"
  std::string Describe() const { return file + " " + reason; }
};

class PatchFolderCheck {
 public:
  // The first defect of the patch folder, in package and manifest order; none when it is sound.
  static std::optional<PatchDefect> Check(const std::string& patchName, const std::string& patchFolder,
                                          const std::vector<std::string>& alsoLookIn = {});

  // What RepairInstalled did, for its callers' logs and tests.
  struct Repairs {
    std::vector<std::string> removedStaging;  // folder names
    std::vector<std::string> setAside;        // patch names
  };
  // Start-up only, before any unpack of this run: every staging folder found is stale.
  static Repairs RepairInstalled();
};

}  // namespace vg::startup
