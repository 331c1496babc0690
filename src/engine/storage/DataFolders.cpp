#include "engine/storage/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {
constexpr const char* kAppFolder = "vgclient";

struct Folders {
  std::mutex mutex;
  std::string content;
  std::string persistent;
  std::string cache;
};

Folders& State() {
  static Folders s_Folders;
  return s_Folders;
}

std::string Normalised(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return ".";
}

// $<variable>/vgclient when the variable holds an absolute path (relative ones are ignored, as
// the desktop conventions ask), else ~/<fallback>/vgclient.
std::string UserFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return Normalised(value) + "/" + kAppFolder;
  return Normalised(HomeFolder()) + "/" + fallback + "/" + kAppFolder;
}

std::string OrDefault(const std::string& value, std::string fallback) {
  return value.empty() ? std::move(fallback) : value;
}
}  // namespace

std::string DataFolders::ContentPath() {
  Folders& s = State();
  std::lock_guard lock(s.mutex);
  return OrDefault(s.content, "content");
}

std::string DataFolders::ResourcesPath() { return ContentPath() + "/resources"; }

std::string DataFolders::StreamingAssetsPath() { return ContentPath() + "/streaming"; }

std::string DataFolders::PersistentDataPath() {
  Folders& s = State();
  std::lock_guard lock(s.mutex);
  return OrDefault(s.persistent, UserFolder("XDG_DATA_HOME", ".local/share"));
}

std::string DataFolders::TemporaryCachePath() {
  Folders& s = State();
  std::lock_guard lock(s.mutex);
  return OrDefault(s.cache, UserFolder("XDG_CACHE_HOME", ".cache"));
}

void DataFolders::SetContentPath(std::string path) {
  Folders& s = State();
  std::lock_guard lock(s.mutex);
  s.content = Normalised(std::move(path));
}

void DataFolders::SetPersistentDataPath(std::string path) {
  Folders& s = State();
  std::lock_guard lock(s.mutex);
  s.persistent = Normalised(std::move(path));
}

void DataFolders::SetTemporaryCachePath(std::string path) {
  Folders& s = State();
  std::lock_guard lock(s.mutex);
  s.cache = Normalised(std::move(path));
}

bool DataFolders::EnsureExists(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && std::filesystem::is_directory(folder, error)) return true;
  Debug::LogWarning("[DataFolders] cannot create folder " + folder + ": " + error.message());
  return false;
}

}  // namespace vg::engine
