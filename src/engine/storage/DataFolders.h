#pragma once
// Where the client reads and writes its files. The client program sets the folders from its
// command line before anything else runs; tests point them at temporary folders.
//
// Paths use forward slashes and carry no trailing slash. Nothing is created by reading a path:
// code that writes calls EnsureExists first.

#include <string>

namespace vg::engine {

class DataFolders {
 public:
  // The built-in content folder; "content" (relative to the working directory) by default.
  static std::string ContentPath();
  // Settings assets: the content folder's "resources".
  static std::string ResourcesPath();
  // Raw built-in files: the content folder's "streaming".
  static std::string StreamingAssetsPath();
  // Files that survive restarts: $XDG_DATA_HOME/vgclient, else ~/.local/share/vgclient.
  static std::string PersistentDataPath();
  // Files the system may delete: $XDG_CACHE_HOME/vgclient, else ~/.cache/vgclient.
  static std::string TemporaryCachePath();

  // An empty path restores the default.
  static void SetContentPath(std::string path);
  static void SetPersistentDataPath(std::string path);
  static void SetTemporaryCachePath(std::string path);

  // Creates the folder and its parents; false (with a warning logged) when that fails.
  static bool EnsureExists(const std::string& folder);
};

}  // namespace vg::engine
