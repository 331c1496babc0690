#pragma once
// Fixed names and folders of the built-in resource archive and the downloaded asset bundles.
// The folders are computed once, on first use, from the data folders and the platform name
// in force then; set those before anything reads these values.

#include <string>

namespace vg::core {

class AssetConfig {
 public:
  static constexpr const char* kFileListName = "ResList.flist";

  // <streaming assets>/BuildInRes.zip
  static const std::string& buildinResZip();
  // The streaming-assets folder.
  static const std::string& buildinRootPath();
  // buildinRootPath/<platform name>
  static const std::string& buildinResPath();
  // buildinRootPath/ResList.flist
  static const std::string& buildinFileListPath();
  // "AssetBundles"
  static const std::string& abPath();
  // <persistent data>/AssetBundles
  static const std::string& resRootPath();
  // resRootPath/<platform name>
  static const std::string& localResPath();
  // resRootPath/ResList.flist
  static const std::string& fileListPath();
  // "APP_VER_KEY"
  static const std::string& versionKey();

  // The resource web address; empty until the client's configuration sets it.
  static std::string resWebUrl();
  static void SetResWebUrl(std::string url);
};

}  // namespace vg::core
