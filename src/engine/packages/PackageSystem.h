#pragma once
// The runtime's packages by name, in creation order, and where downloaded bundles live.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/packages/AssetPackage.h"

namespace vg::engine {

class PackageSystem final : public RuntimeExtension {
 public:
  static constexpr const char* kBundleFolderName = "Qex";
  static constexpr const char* kDefaultPackageName = "DefaultPackage";
  static constexpr const char* kRawPackageName = "RawPackage";

  explicit PackageSystem(Runtime& runtime);
  ~PackageSystem() override;

  static PackageSystem& Get();
  // The current runtime's package system when something has used it; null otherwise.
  static PackageSystem* TryGet();
  // The persistent data folder's "Qex".
  static std::string BundleFolder();

  // The package of this name, created when missing; null (error logged) for a name that is not
  // a plain folder name.
  std::shared_ptr<AssetPackage> CreatePackage(std::string_view name);
  std::shared_ptr<AssetPackage> GetPackage(std::string_view name) const;
  const std::vector<std::shared_ptr<AssetPackage>>& Packages() const { return m_Packages; }

 private:
  std::vector<std::shared_ptr<AssetPackage>> m_Packages;
};

}  // namespace vg::engine
