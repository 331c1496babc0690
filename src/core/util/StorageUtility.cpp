#include "core/util/StorageUtility.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

#include "core/text/CompositeFormat.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"

namespace vg::core {
namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1048576;
constexpr std::int64_t kGiB = 1073741824;

std::mutex s_ReaderMutex;
StorageUtility::FileSystemStatsReader s_Reader;  // guarded by s_ReaderMutex; empty: statvfs

StorageUtility::FileSystemStats ReadStats(const std::string& path) {
  StorageUtility::FileSystemStatsReader reader;
  {
    std::lock_guard lock(s_ReaderMutex);
    reader = s_Reader;
  }
  return reader ? reader(path) : StorageUtility::ReadStatvfs(path);
}

void Warn(const std::string& message) { engine::Debug::LogWarning(message); }

}  // namespace

StorageUtility::FileSystemStats StorageUtility::ReadStatvfs(const std::string& path) {
  // The data folder may not have been created yet on a first run; its file system is the one of
  // the closest folder that exists.
  std::filesystem::path probe(path);
  std::error_code ec;
  while (!probe.empty() && !std::filesystem::exists(probe, ec) && probe.has_parent_path() &&
         probe.parent_path() != probe) {
    probe = probe.parent_path();
  }
  struct statvfs stats {};
  if (::statvfs(probe.c_str(), &stats) != 0) {
    throw std::system_error(errno, std::generic_category(), "statvfs " + probe.string());
  }
  FileSystemStats result;
  result.availableBlocks = static_cast<std::int64_t>(stats.f_bavail);
  result.blockSize = static_cast<std::int64_t>(stats.f_frsize ? stats.f_frsize : stats.f_bsize);
  return result;
}

void StorageUtility::SetFileSystemStatsReader(FileSystemStatsReader reader) {
  std::lock_guard lock(s_ReaderMutex);
  s_Reader = std::move(reader);
}

std::int64_t StorageUtility::GetAvailableStorageBytes() {
  try {
    const std::string path = PathUtility::GetPersistentDataPath();
    if (path.empty()) {
      Warn("[StorageUtility] 持久化数据路径为空");
      return -1;
    }
    try {
      return GetAvailableStorageBytesAndroid(path);
    } catch (const std::exception& e) {
      Warn(std::string("[StorageUtility] 平台特定方法执行失败: ") + e.what());
      return -1;
    }
  } catch (const std::invalid_argument& e) {
    Warn(std::string("[StorageUtility] 参数异常: ") + e.what());
  } catch (const std::exception& e) {
    Warn(std::string("[StorageUtility] 获取可用存储空间失败: ") + e.what());
  }
  return -1;
}

std::int64_t StorageUtility::GetAvailableStorageBytesAndroid(const std::string& path) {
  if (path.empty()) {
    Warn("[StorageUtility] Android路径为空");
    return -1;
  }
  try {
    const FileSystemStats stats = ReadStats(path);
    if (stats.availableBlocks < 0 || stats.blockSize < 0) {
      Warn(FormatText("[StorageUtility] Android获取到异常值: availableBlocks={0}, blockSize={1}",
                      stats.availableBlocks, stats.blockSize));
      return -1;
    }
    if (stats.blockSize != 0 &&
        stats.availableBlocks > std::numeric_limits<std::int64_t>::max() / stats.blockSize) {
      Warn("[StorageUtility] Android计算结果溢出");
      return -1;
    }
    return stats.availableBlocks * stats.blockSize;
  } catch (const std::system_error& e) {
    Warn(std::string("[StorageUtility] Android Java异常: ") + e.what());
  } catch (const std::exception& e) {
    Warn(std::string("[StorageUtility] Android获取可用存储空间失败: ") + e.what());
  }
  return -1;
}

bool StorageUtility::HasEnoughStorageSpace(float requiredMB) {
  try {
    if (requiredMB < 0) {
      Warn(FormatText("[StorageUtility] 需要的存储空间不能为负数: {0} MB", requiredMB));
      return true;
    }
    const std::int64_t available = GetAvailableStorageBytes();
    if (available < 0) {
      Warn("[StorageUtility] 无法获取可用存储空间，容错处理：允许继续操作");
      return true;
    }
    try {
      // A request that does not fit in 64 bits (or is not a number) cannot be converted.
      const float requiredBytes = requiredMB * static_cast<float>(kMiB);
      if (!(requiredBytes < 9.2233720e18f)) {
        Warn(FormatText("[StorageUtility] 转换后的字节数溢出: {0} MB", requiredMB));
        return true;
      }
      const auto required = static_cast<std::int64_t>(requiredBytes);
      if (available < required) {
        Warn("[StorageUtility] 存储空间不足: 需要 " + FormatStorageSize(required) + ", 可用 " +
             FormatStorageSize(available));
        return false;
      }
      return true;
    } catch (const std::exception& e) {
      Warn(std::string("[StorageUtility] 计算存储空间时发生异常: ") + e.what());
      return true;
    }
  } catch (const std::exception& e) {
    Warn(std::string("[StorageUtility] HasEnoughStorageSpace发生异常: ") + e.what());
    return true;
  }
}

std::string StorageUtility::FormatStorageSize(std::int64_t bytes) {
  try {
    if (bytes < 0) return "Unknown";
    const double value = static_cast<double>(bytes);
    if (bytes >= kGiB) return FormatText("{0:F2} GB", value / static_cast<double>(kGiB));
    if (bytes >= kMiB) return FormatText("{0:F2} MB", value / static_cast<double>(kMiB));
    if (bytes >= kKiB) return FormatText("{0:F2} KB", value / static_cast<double>(kKiB));
    return FormatText("{0} B", bytes);
  } catch (const std::exception& e) {
    Warn(std::string("[StorageUtility] 格式化存储空间大小失败: ") + e.what());
    return "Unknown";
  }
}

}  // namespace vg::core
