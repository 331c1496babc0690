#pragma once
// The names of the asset-bundle packages and where downloaded bundles live.

#include <string>
#include <string_view>

#include "engine/packages/PackageSystem.h"

namespace vg::assets {

class BundleDefine {
 public:
  static constexpr const char* QEX_DIR = "Qex";
  // The group of the start-up content, also the prefix of its locations.
  static constexpr const char* FIRST_PKG_NAME = "firstpkg";
  static constexpr const char* DEF_PKG_NAME = "DefaultPackage";
  static constexpr const char* RAW_PKG_NAME = "RawPackage";

  // The persistent data folder joined with QEX_DIR, taken at the first read; downloaded patches
  // are unpacked into a folder per patch below it. Writable (the scripts may move it).
  static const std::string& BUNDLE_DIR();
  static void SetBUNDLE_DIR(std::string folder);

  BundleDefine() = delete;
};

// The package system reads the same folders and packages.
static_assert(std::string_view(BundleDefine::QEX_DIR) == engine::PackageSystem::kBundleFolderName);
static_assert(std::string_view(BundleDefine::DEF_PKG_NAME) ==
              engine::PackageSystem::kDefaultPackageName);
static_assert(std::string_view(BundleDefine::RAW_PKG_NAME) ==
              engine::PackageSystem::kRawPackageName);

}  // namespace vg::assets
