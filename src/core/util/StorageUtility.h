#pragma once
// Free storage in the persistent data folder, for decisions such as "is there room for log
// files". Tolerant by design: only a shortage that was actually measured answers false; when the
// free space cannot be read, callers go ahead. Messages are warnings on the engine's logger.
//
//   if (StorageUtility::HasEnoughStorageSpace(50)) StartFileLogging();

#include <cstdint>
#include <functional>
#include <string>

namespace vg::core {

class StorageUtility {
 public:
  // What the platform reports for the file system that holds a path.
  struct FileSystemStats {
    std::int64_t availableBlocks = 0;
    std::int64_t blockSize = 0;
  };
  // Reads the statistics for a path; throws std::system_error when the platform refuses.
  using FileSystemStatsReader = std::function<FileSystemStats(const std::string& path)>;

  // Free bytes in the persistent data folder, or -1 when unknown.
  static std::int64_t GetAvailableStorageBytes();
  // Free bytes of the file system holding `path`, or -1 on any failure. The platform's
  // file-system statistics (statvfs here) stand in for the Android statistics class.
  static std::int64_t GetAvailableStorageBytesAndroid(const std::string& path);
  static bool HasEnoughStorageSpace(float requiredMB);
  // "Unknown" for negative counts, otherwise B, KB, MB or GB with two decimals.
  static std::string FormatStorageSize(std::int64_t bytes);

  // Replaces the platform reading (tests); an empty reader restores statvfs.
  static void SetFileSystemStatsReader(FileSystemStatsReader reader);
  // The statvfs reading of the nearest existing folder at or above `path`.
  static FileSystemStats ReadStatvfs(const std::string& path);
};

}  // namespace vg::core
