#include "core/util/AssetConfig.h"

#include <mutex>

#include "core/util/PathUtility.h"
#include "core/util/PlatformUtility.h"
#include "engine/storage/DataFolders.h"

namespace vg::core {

namespace {
struct Values {
  std::string buildinResZip;
  std::string buildinRootPath;
  std::string buildinResPath;
  std::string buildinFileListPath;
  std::string abPath = "AssetBundles";
  std::string resRootPath;
  std::string localResPath;
  std::string fileListPath;
  std::string versionKey = "APP_VER_KEY";

  Values() {
    const std::string platform = PlatformUtility::GetPlatformName();
    buildinRootPath = engine::DataFolders::StreamingAssetsPath();
    buildinResZip = PathUtility::Combine({buildinRootPath, "BuildInRes.zip"});
    buildinResPath = PathUtility::Combine({buildinRootPath, platform});
    buildinFileListPath = PathUtility::Combine({buildinRootPath, AssetConfig::kFileListName});
    resRootPath = PathUtility::Combine({engine::DataFolders::PersistentDataPath(), abPath});
    localResPath = PathUtility::Combine({resRootPath, platform});
    fileListPath = PathUtility::Combine({resRootPath, AssetConfig::kFileListName});
  }
};

const Values& V() {
  static const Values s_Values;
  return s_Values;
}

std::mutex s_UrlMutex;
std::string s_ResWebUrl;
}  // namespace

const std::string& AssetConfig::buildinResZip() { return V().buildinResZip; }
const std::string& AssetConfig::buildinRootPath() { return V().buildinRootPath; }
const std::string& AssetConfig::buildinResPath() { return V().buildinResPath; }
const std::string& AssetConfig::buildinFileListPath() { return V().buildinFileListPath; }
const std::string& AssetConfig::abPath() { return V().abPath; }
const std::string& AssetConfig::resRootPath() { return V().resRootPath; }
const std::string& AssetConfig::localResPath() { return V().localResPath; }
const std::string& AssetConfig::fileListPath() { return V().fileListPath; }
const std::string& AssetConfig::versionKey() { return V().versionKey; }

std::string AssetConfig::resWebUrl() {
  std::lock_guard lock(s_UrlMutex);
  return s_ResWebUrl;
}

void AssetConfig::SetResWebUrl(std::string url) {
  std::lock_guard lock(s_UrlMutex);
  s_ResWebUrl = std::move(url);
}

}  // namespace vg::core
