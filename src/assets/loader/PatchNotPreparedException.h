#pragma once

#include <stdexcept>
#include <string>

namespace vg::assets {

// A load refused because the patch group of its asset is not downloaded. The asset manager
// looks for this type to offer the download centre.
class PatchNotPreparedException : public std::runtime_error {
 public:
  PatchNotPreparedException(std::string patchName, std::string assetKey)
      : std::runtime_error("Patch " + patchName + " Not Prepared!!"),
        m_PatchName(std::move(patchName)),
        m_AssetKey(std::move(assetKey)) {}

  const std::string& PatchName() const { return m_PatchName; }
  const std::string& AssetKey() const { return m_AssetKey; }

 private:
  std::string m_PatchName;
  std::string m_AssetKey;
};

}  // namespace vg::assets
