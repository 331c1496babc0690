#pragma once
// The asset loader's patch gate answered by the start-up: readiness from the patch catalogue
// (MultiPatchManager), a load that failed for a missing patch opens the download centre
// (MultiPatchManagerAdapter). Installed by RegisterStartupTypes. Before the catalogue exists the
// start-up update has not finished, so every patch counts as prepared. Main thread only.

#include <string>
#include <string_view>

#include "assets/patch/PatchGate.h"

namespace vg::startup::KR {

class CataloguePatchGate final : public assets::IPatchGate {
 public:
  bool IsPatchPrepared(std::string_view patchName) override;
  std::string PatchFolder(std::string_view patchName) override;
  void RequestPatch(std::string_view patchName) override;

  static void Install();
};

}  // namespace vg::startup::KR
