/*
 * Holds the process-wide bundle folder, worked out on first use unless it was set before.
 */
#include "assets/loader/BundleDefine.h"

#include <optional>

#include "core/util/PathUtility.h"

namespace vg::assets {
namespace {

std::optional<std::string>& BundleDir() {
  static std::optional<std::string> folder;
  return folder;
}

}  // namespace

const std::string& BundleDefine::BUNDLE_DIR() {
  auto& folder = BundleDir();
  // An empty string that was set counts as set; only a missing value triggers the default.
  if (!folder) folder = core::PathUtility::GetPersistentDataPath(QEX_DIR);
  return *folder;
}

void BundleDefine::SetBUNDLE_DIR(std::string folder) { BundleDir() = std::move(folder); }

}  // namespace vg::assets
