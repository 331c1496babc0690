/*
 * Answers the asset loader's patch questions by forwarding them to the patch catalogue and the
 * download centre, with no state of its own.
 */
#include "startup/patch/CataloguePatchGate.h"

#include <memory>

#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/MultiPatchManagerAdapter.h"

namespace vg::startup::KR {

bool CataloguePatchGate::IsPatchPrepared(std::string_view patchName) {
  const MultiPatchManager* catalogue = MultiPatchManager::Existing();
  return catalogue == nullptr || catalogue->IsPatchPrepared(patchName);
}

std::string CataloguePatchGate::PatchFolder(std::string_view patchName) {
  // A static call, so it needs no catalogue instance, unlike IsPatchPrepared().
  return MultiPatchManager::PatchFolder(patchName);
}

void CataloguePatchGate::RequestPatch(std::string_view patchName) {
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure(std::string(patchName));
}

void CataloguePatchGate::Install() { assets::PatchGate::Install(std::make_shared<CataloguePatchGate>()); }

}  // namespace vg::startup::KR
