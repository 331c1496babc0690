#include "assets/patch/ZipExtractor.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "assets/patch/ZipErrors.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"
#include "engine/packages/PatchFolderNames.h"

namespace vg::assets {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxLoggedNameBytes = 256;

// Entry names come from outside: keep log lines bounded.
std::string Printable(std::string_view name) {
  std::string text(name.substr(0, kMaxLoggedNameBytes));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  if (name.size() > kMaxLoggedNameBytes) text += "...";
  return text;
}

[[noreturn]] void Refuse(std::string_view name, std::string_view why) {
  throw ZipFormatError("Refused zip entry \"" + Printable(name) + "\": " + std::string(why));
}

std::string StagingName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  return engine::PatchFolderNames::UnzipStagingPrefix(target, static_cast<long>(::getpid())) +
         std::to_string(counter++) + "-" +
         std::to_string(random() & 0xffffff);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The entry's name as a relative path inside the target, or a refusal.
std::string RelativeName(const ZipEntryInfo& entry) {
  if (entry.isSymlink) Refuse(entry.name, "symbolic links are not extracted");
  std::string_view name = entry.name;
  if (entry.isDirectory) name.remove_suffix(1);
  std::optional<std::string> relative = core::PathUtility::SafeJoin("", name);
  if (!relative) Refuse(entry.name, "the name leads outside the target folder");
  return *relative;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_Fd(fd) {}
  ~FileDescriptor() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_Fd; }
  int Release() { return std::exchange(m_Fd, -1); }

 private:
  int m_Fd;
};

void WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw fs::filesystem_error("write", path, std::error_code(errno, std::generic_category()));
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

// What a commit changed in the target, undone in reverse when a later step fails.
struct CommitJournal {
  std::vector<std::string> createdFolders;
  std::vector<std::pair<std::string, std::string>> moved;    // (destination, staged path)
  std::vector<std::pair<std::string, std::string>> backups;  // (backup, destination)

  void RollBack() noexcept {
    std::error_code ignored;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->first, it->second, ignored);
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) fs::rename(it->first, it->second, ignored);
    for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it) fs::remove(*it, ignored);
  }
};

// Creates the folders of `relative` below `target` one by one, so that only folders this
// extraction created are removed on roll-back and no existing link is followed.
void EnsureFolders(const std::string& target, std::string_view relative, CommitJournal& journal) {
  std::string path = target;
  std::size_t start = 0;
  while (start < relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    path += '/';
    path.append(relative.substr(start, end - start));
    start = end + 1;
    const fs::file_status status = fs::symlink_status(path);
    if (status.type() == fs::file_type::not_found) {
      fs::create_directory(path);
      journal.createdFolders.push_back(path);
    } else if (fs::is_symlink(status)) {
      Refuse(relative, "the target folder holds a symbolic link on its path");
    } else if (!fs::is_directory(status)) {
      Refuse(relative, "a file of the target folder stands where a folder is needed");
    }
  }
}

std::string_view ParentOf(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

}  // namespace

ZipExtractor::ZipExtractor(ZipArchiveReader reader, std::string targetDirectory, bool overwrite,
                           ZipExtractLimits limits)
    : m_Reader(std::move(reader)),
      m_Target(WithoutTrailingSlashes(std::move(targetDirectory))),
      m_Overwrite(overwrite),
      m_Limits(limits) {}

void ZipExtractor::Run(const engine::CancellationToken& token) {
  fs::create_directories(m_Target);
  const std::string staging = StagingName(m_Target);
  fs::create_directory(staging);
  struct StagingRemover {
    const std::string& path;
    ~StagingRemover() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } remover{staging};
  fs::create_directory(staging + "/f");
  fs::create_directory(staging + "/b");

  StageEntries(staging, token);
  // The last point at which cancelling is cheap; the commit below only renames.
  if (token.IsCancellationRequested()) throw OperationCanceledError();
  if (m_Limits.checkStaged) m_Limits.checkStaged(staging + "/f");
  Commit(staging);
}

void ZipExtractor::StageEntries(const std::string& staging, const engine::CancellationToken& token) {
  const std::uint64_t count = m_Reader.EntryCount();
  if (count > m_Limits.maxEntries) {
    throw ZipFormatError("Zip archive has " + std::to_string(count) + " entries, more than " +
                         std::to_string(m_Limits.maxEntries));
  }
  std::set<std::string> seen;
  for (std::uint64_t index = 0; index < count; ++index) {
    if (token.IsCancellationRequested()) throw OperationCanceledError();
    const ZipEntryInfo entry = m_Reader.Entry(index);
    const std::string relative = RelativeName(entry);
    if (entry.isDirectory) {
      fs::create_directories(staging + "/f/" + relative);
      m_Directories.push_back(relative);
      continue;
    }
    const std::string destination = m_Target + "/" + relative;
    std::error_code ignored;
    if (!m_Overwrite && fs::symlink_status(destination, ignored).type() != fs::file_type::not_found) {
      engine::Debug::Log(destination + " ready exists and overwrite is false. Skipping.");
      continue;
    }
    if (entry.size > m_Limits.maxTotalBytes - m_ExtractedBytes) {
      Refuse(entry.name, "the archive unpacks to more than " + std::to_string(m_Limits.maxTotalBytes) + " bytes");
    }
    StageFile(index, relative, staging, token);
    if (seen.insert(relative).second) m_Files.push_back({relative});
  }
}

void ZipExtractor::StageFile(std::uint64_t index, const std::string& relative,
                             const std::string& staging, const engine::CancellationToken& token) {
  const std::string staged = staging + "/f/" + relative;
  const std::string_view parent = ParentOf(relative);
  if (!parent.empty()) fs::create_directories(staging + "/f/" + std::string(parent));
  FileDescriptor file(::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (file.get() < 0) throw fs::filesystem_error("open", staged, std::error_code(errno, std::generic_category()));
  // Declared sizes can lie; the bytes actually unpacked are what is bounded.
  m_Reader.ReadEntry(index, kBufferSize, token, [&](std::string_view chunk) {
    if (chunk.size() > m_Limits.maxTotalBytes - m_ExtractedBytes) {
      Refuse(relative, "the archive unpacks to more than " + std::to_string(m_Limits.maxTotalBytes) + " bytes");
    }
    m_ExtractedBytes += chunk.size();
    WriteAll(file.get(), chunk, staged);
  });
  if (::close(file.Release()) != 0) {
    throw fs::filesystem_error("close", staged, std::error_code(errno, std::generic_category()));
  }
}

void ZipExtractor::Commit(const std::string& staging) {
  CommitJournal journal;
  try {
    for (const std::string& folder : m_Directories) EnsureFolders(m_Target, folder, journal);
    std::size_t backupNumber = 0;
    for (const StagedFile& file : m_Files) {
      EnsureFolders(m_Target, ParentOf(file.relative), journal);
      const std::string destination = m_Target + "/" + file.relative;
      const std::string staged = staging + "/f/" + file.relative;
      const fs::file_status status = fs::symlink_status(destination);
      if (fs::is_directory(status)) Refuse(file.relative, "a folder of the target folder has that name");
      if (status.type() != fs::file_type::not_found) {
        const std::string backup = staging + "/b/" + std::to_string(backupNumber++);
        fs::rename(destination, backup);
        journal.backups.emplace_back(backup, destination);
      }
      fs::rename(staged, destination);
      journal.moved.emplace_back(destination, staged);
    }
  } catch (...) {
    journal.RollBack();
    throw;
  }
}

}  // namespace vg::assets
