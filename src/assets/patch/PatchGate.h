#pragma once
// The patch gate of asset loading. The asset loader asks IsPatchPrepared before it loads an asset
// of a patch group, and a load that failed for a missing patch asks for the patch (RequestPatch).
// The answers belong to whoever keeps the patch catalogue: it implements IPatchGate and installs
// it (the start-up does at its registration). Without one, the default gate answers: every patch
// is prepared, its files are in the bundle folder (Qex/<patch name>/), and a request is only
// logged. Main thread only.
//
//   assets::PatchGate::Install(std::make_shared<MyCatalogueGate>());
//   if (!assets::PatchGate::Current().IsPatchPrepared(group)) ...

#include <memory>
#include <string>
#include <string_view>

namespace vg::assets {

class IPatchGate {
 public:
  virtual ~IPatchGate() = default;
  // Whether assets of the patch may load now.
  virtual bool IsPatchPrepared(std::string_view patchName) = 0;
  // The folder the patch's packages are unpacked into.
  virtual std::string PatchFolder(std::string_view patchName) = 0;
  // A load failed because the patch is missing: start it and offer the download centre.
  virtual void RequestPatch(std::string_view patchName) = 0;
};

class PatchGate {
 public:
  // The installed gate, or the default one.
  static IPatchGate& Current();
  // Installs the gate the loader asks from now on; null puts the default back.
  static void Install(std::shared_ptr<IPatchGate> gate);
  static bool HasInstalledGate();

  PatchGate() = delete;
};

}  // namespace vg::assets
