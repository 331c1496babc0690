/*
 * Holds the process-wide gate pointer and picks who answers the asset loader: the installed gate,
 * or a stateless fallback that lets everything load.
 */
#include "assets/patch/PatchGate.h"

#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"

namespace vg::assets {
namespace {

class DefaultPatchGate final : public IPatchGate {
 public:
  bool IsPatchPrepared(std::string_view) override { return true; }
  // Joined with no trailing slash: patch "a" gives the bundle folder followed by "/a".
  std::string PatchFolder(std::string_view patchName) override {
    return engine::PackageSystem::BundleFolder() + "/" + std::string(patchName);
  }
  void RequestPatch(std::string_view patchName) override {
    core::GLog::Warning("[PATCH] [PatchGate] No patch catalogue to download " + std::string(patchName) + " from.");
  }
};

std::shared_ptr<IPatchGate>& Installed() {
  static std::shared_ptr<IPatchGate> gate;
  return gate;
}

}  // namespace

// The reference does not keep an installed gate alive. Installing another may destroy it, so call
// Current again rather than storing the result.
IPatchGate& PatchGate::Current() {
  static DefaultPatchGate fallback;
  if (const std::shared_ptr<IPatchGate>& gate = Installed()) return *gate;
  return fallback;
}

void PatchGate::Install(std::shared_ptr<IPatchGate> gate) { Installed() = std::move(gate); }

bool PatchGate::HasInstalledGate() { return static_cast<bool>(Installed()); }

}  // namespace vg::assets
