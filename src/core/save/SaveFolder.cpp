/*
 * Creates new save files and keeps their folder short. CreateEmptyFile first has PruneOldest thin
 * out an existing folder, or makes the folder when it is missing, and only then creates the file,
 * so the new file is never a candidate for deletion. Failures surface as std::runtime_error
 * through Check, which turns the error codes of the non-throwing filesystem calls into exceptions.
 * Nothing is kept between calls.
 */
#include "core/save/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/packages/PackageSystem.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"

namespace vg::core::SaveFolder {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempSuffix = ".tmp";

bool IsTempFile(const std::string& name) {
  return name.size() >= kTempSuffix.size() &&
         name.compare(name.size() - kTempSuffix.size(), kTempSuffix.size(), kTempSuffix) == 0;
}

struct AgedFile {
  std::int64_t createdMicros;
  fs::file_time_type modified;  // breaks ties of the coarse creation clock
  std::string path;
};

void Check(const std::error_code& error, const std::string& what) {
  if (error) throw std::runtime_error(what + ": " + error.message());
}

void PruneOldest(const std::string& folder) {
  std::vector<AgedFile> files;
  std::error_code error;
  // The error_code overloads keep the iterator from throwing. A failed step ends the loop, and the
  // Check after it throws before a half-read list can lead to a deletion.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || IsTempFile(it->path().filename().string())) continue;
    const std::string path = it->path().string();
    const auto created = engine::FileUtil::FileCreationTimeMicros(path);
    const auto modified = fs::last_write_time(path, typeError);
    if (!created || typeError) continue;  // gone meanwhile
    files.push_back(AgedFile{*created, modified, path});
  }
  Check(error, "cannot list " + folder);
  if (files.size() <= kKeptFiles) return;
  // Oldest first. The path comes last so that files with equal times still have a fixed order.
  std::sort(files.begin(), files.end(), [](const AgedFile& a, const AgedFile& b) {
    return std::tie(a.createdMicros, a.modified, a.path) < std::tie(b.createdMicros, b.modified, b.path);
  });
  // With 7 files and 5 to keep, i takes the values 0 and 1, so the two oldest go.
  for (std::size_t i = 0; i + kKeptFiles < files.size(); ++i) {
    fs::remove(files[i].path, error);
    Check(error, "cannot delete " + files[i].path);
    // Most files have no such sibling. The result goes unchecked because a leftover must not stop
    // the creation.
    fs::remove(files[i].path + std::string(kTempSuffix), error);
  }
}

}  // namespace

std::optional<std::string> PackageCacheRoot() {
  if (engine::Runtime::TryCurrent() == nullptr) return std::nullopt;
  return engine::PackageSystem::BundleFolder();
}

void CreateEmptyFile(const std::string& folder, const std::string& path) {
  std::error_code error;
  if (fs::is_directory(folder, error)) {
    PruneOldest(folder);
  } else {
    fs::create_directories(folder, error);
    Check(error, "cannot create " + folder);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + engine::FileUtil::ErrnoText(errno));
  ::close(fd);
}

}  // namespace vg::core::SaveFolder
