#include "assets/patch/ZipExtractor.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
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
  std::vector<std::pair<std::string, std::string>> moved;    // (destination, staged path)
  std::vector<std::pair<std::string, std::string>> backups;  // (backup, destination)

  void RollBack() noexcept {
    std::error_code ignored;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->first, it->second, ignored);
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) fs::rename(it->first, it->second, ignored);
  }
};

// Moves the staged items into the target. An item the target lacks goes in with one rename (a
// folder with everything staged below it); a folder the target has is merged item by item, and
// a file it has is set aside in the backup folder first. No existing link is followed.
class Committer {
 public:
  explicit Committer(std::string backupFolder) : m_BackupFolder(std::move(backupFolder)) {}

  void MoveFolderContents(const std::string& staged, const std::string& target, const std::string& relative) {
    // Listed first: the items leave the folder while it is walked.
    std::vector<fs::directory_entry> items{fs::directory_iterator(staged), fs::directory_iterator()};
    for (const fs::directory_entry& item : items) {
      const std::string name = item.path().filename().string();
      const std::string itemRelative = relative.empty() ? name : relative + "/" + name;
      const std::string destination = target + "/" + name;
      const fs::file_status status = fs::symlink_status(destination);
      if (status.type() == fs::file_type::not_found) {
        Move(item.path().string(), destination);
      } else if (item.is_directory()) {  // the staging folder holds no links
        if (fs::is_symlink(status)) Refuse(itemRelative, "the target folder holds a symbolic link on its path");
        if (!fs::is_directory(status)) Refuse(itemRelative, "a file of the target folder stands where a folder is needed");
        MoveFolderContents(item.path().string(), destination, itemRelative);
      } else {
        if (fs::is_directory(status)) Refuse(itemRelative, "a folder of the target folder has that name");
        if (m_BackupCount == 0) fs::create_directory(m_BackupFolder);
        const std::string backup = m_BackupFolder + "/" + std::to_string(m_BackupCount++);
        fs::rename(destination, backup);
        m_Journal.backups.emplace_back(backup, destination);
        Move(item.path().string(), destination);
      }
    }
  }

  void RollBack() noexcept { m_Journal.RollBack(); }

 private:
  void Move(const std::string& staged, const std::string& destination) {
    fs::rename(staged, destination);
    m_Journal.moved.emplace_back(destination, staged);
  }

  std::string m_BackupFolder;
  std::size_t m_BackupCount = 0;
  CommitJournal m_Journal;
};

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
      m_Limits(std::move(limits)),
      m_Buffer(kBufferSize) {}

void ZipExtractor::Run(const engine::CancellationToken& token) {
  // A target that does not exist yet becomes the staging folder itself, with one rename.
  std::error_code ignored;
  const bool newTarget = fs::symlink_status(m_Target, ignored).type() == fs::file_type::not_found;
  if (!newTarget) {
    fs::create_directories(m_Target);
  } else if (const fs::path parent = fs::path(m_Target).parent_path(); !parent.empty()) {
    fs::create_directories(parent);
  }
  try {
    StageAndCommit(newTarget, token);
  } catch (...) {
    // The target folder is there after a failure too, as it was made before anything was staged.
    if (newTarget) fs::create_directories(m_Target, ignored);
    throw;
  }
}

void ZipExtractor::StageAndCommit(bool newTarget, const engine::CancellationToken& token) {
  struct StagingRemover {
    std::string path;
    ~StagingRemover() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  // The staged files, laid out as in the target, and a second folder for the files they replace,
  // made on the first replacement only (each folder removed costs the file system more than a
  // rename; start-up clears both kinds of leftover by their names).
  const StagingRemover staging{StagingName(m_Target)};
  const StagingRemover backups{StagingName(m_Target)};
  fs::create_directory(staging.path);

  StageEntries(staging.path, token);
  // The last point at which cancelling is cheap; the commit below only renames.
  if (token.IsCancellationRequested()) throw OperationCanceledError();
  if (m_Limits.checkStaged) m_Limits.checkStaged(staging.path);
  if (newTarget) {
    std::error_code error;
    fs::rename(staging.path, m_Target, error);
    if (!error) return;
    // Made by someone else meanwhile: merged like any existing target.
    fs::create_directories(m_Target);
  }
  Commit(staging.path, backups.path);
}

void ZipExtractor::StageEntries(const std::string& staging, const engine::CancellationToken& token) {
  const std::uint64_t count = m_Reader.EntryCount();
  if (count > m_Limits.maxEntries) {
    throw ZipFormatError("Zip archive has " + std::to_string(count) + " entries, more than " +
                         std::to_string(m_Limits.maxEntries));
  }
  for (std::uint64_t index = 0; index < count; ++index) {
    if (token.IsCancellationRequested()) throw OperationCanceledError();
    const ZipEntryInfo entry = m_Reader.Entry(index);
    const std::string relative = RelativeName(entry);
    if (entry.isDirectory) {
      if (m_StagedFolders.insert(relative).second) fs::create_directories(staging + "/" + relative);
      continue;
    }
    if (!m_Overwrite) {
      const std::string destination = m_Target + "/" + relative;
      std::error_code ignored;
      if (fs::symlink_status(destination, ignored).type() != fs::file_type::not_found) {
        engine::Debug::Log(destination + " ready exists and overwrite is false. Skipping.");
        continue;
      }
    }
    if (entry.size > m_Limits.maxTotalBytes - m_ExtractedBytes) {
      Refuse(entry.name, "the archive unpacks to more than " + std::to_string(m_Limits.maxTotalBytes) + " bytes");
    }
    StageFile(index, relative, staging, token);
  }
}

void ZipExtractor::StageFile(std::uint64_t index, const std::string& relative,
                             const std::string& staging, const engine::CancellationToken& token) {
  const std::string staged = staging + "/" + relative;
  const std::string_view parent = ParentOf(relative);
  if (!parent.empty() && m_StagedFolders.emplace(parent).second) {
    fs::create_directories(staging + "/" + std::string(parent));
  }
  FileDescriptor file(::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (file.get() < 0) throw fs::filesystem_error("open", staged, std::error_code(errno, std::generic_category()));
  // Declared sizes can lie; the bytes actually unpacked are what is bounded.
  // One captured pointer: the sink fits in the function object without an allocation.
  struct Sink {
    ZipExtractor& self;
    const std::string& relative;
    const std::string& staged;
    int fd;
    void operator()(std::string_view chunk) const {
      if (chunk.size() > self.m_Limits.maxTotalBytes - self.m_ExtractedBytes) {
        Refuse(relative, "the archive unpacks to more than " + std::to_string(self.m_Limits.maxTotalBytes) + " bytes");
      }
      self.m_ExtractedBytes += chunk.size();
      WriteAll(fd, chunk, staged);
    }
  } sink{*this, relative, staged, file.get()};
  m_Reader.ReadEntry(index, m_Buffer, token, [&sink](std::string_view chunk) { sink(chunk); });
  if (::close(file.Release()) != 0) {
    throw fs::filesystem_error("close", staged, std::error_code(errno, std::generic_category()));
  }
}

void ZipExtractor::Commit(const std::string& staging, const std::string& backups) {
  Committer committer(backups);
  try {
    committer.MoveFolderContents(staging, m_Target, "");
  } catch (...) {
    committer.RollBack();
    throw;
  }
}

}  // namespace vg::assets
