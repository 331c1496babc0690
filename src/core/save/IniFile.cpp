#include "core/save/IniFile.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "core/save/GamePlayerData.h"
#include "core/save/SaveFileWriter.h"
#include "core/save/SaveFolder.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"
#include "engine/storage/FileUtil.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/time/Clock.h"

namespace vg::core {

namespace fs = std::filesystem;

// What a file's background writes share with it.
struct IniFile::WriteState {
  std::uint64_t lastWritten = 0;    // generation of the newest write or delete; guarded by FileLock
  std::atomic<bool> failed{false};  // the last write failed, so the next Flush writes even unchanged
};

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Why `name` cannot be a file directly in its folder, or nullopt when it can.
std::optional<std::string> FileNameRefusal(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return "it is not a file name";
  if (name.find_first_of("/\\") != std::string_view::npos) return "it holds a path separator";
  if (name.find('\0') != std::string_view::npos) return "it holds a NUL byte";
  if (EndsWith(name, ".tmp") || EndsWith(name, ".bad")) return "the store keeps its own files under that ending";
  if (name.size() > IniFile::kMaxNameBytes) return "it is longer than 255 bytes";
  return std::nullopt;
}

void PostSaveCheck(std::weak_ptr<IniFile*> file, double due, void (*onDue)(IniFile&)) {
  engine::MainThreadDispatcher::Main().Post([file = std::move(file), due, onDue]() mutable {
    const std::shared_ptr<IniFile*> alive = file.lock();
    if (!alive) return;
    if (engine::CurrentClock().MonotonicSeconds() < due) {
      PostSaveCheck(std::move(file), due, onDue);  // runs again at the next frame
      return;
    }
    onDue(**alive);
  });
}

}  // namespace

std::mutex& IniFile::FileLock() {
  static std::mutex s_FileLock;
  return s_FileLock;
}

IniFile::IniFile(std::string_view pathName, std::string_view fileName, std::string_view nowversion,
                 bool isEncrypt)
    : m_OriginalFileName(fileName),
      m_Codec(std::string(fileName), isEncrypt),
      m_WriteState(std::make_shared<WriteState>()),
      m_Alive(std::make_shared<IniFile*>(this)) {
  m_EncryptFileName = EncryptData(fileName);
  m_EncryptPathName = "cache/" + EncryptData(pathName);
  ReadIniFile();
  if (!IsUsable()) return;
  const IniSection* versionSection = m_IniData.Find("version");
  const std::string* stored = versionSection ? versionSection->Find("version") : nullptr;
  if ((stored ? *stored : std::string()) != nowversion) {
    m_IniData.Clear();
    m_IniData.Section("version").Set("version", nowversion);
    WriteIniFile(m_IniData, m_Codec, m_FilePath, *m_WriteState, ++m_LastGeneration);
  }
}

IniFile::~IniFile() = default;

std::string IniFile::GetData(std::string_view section, std::string_view key,
                             std::string_view defaultValue) const {
  const IniSection* found = m_IniData.Find(section);
  const std::string* value = found ? found->Find(key) : nullptr;
  return value ? *value : std::string(defaultValue);
}

IniSection IniFile::GetTableData(std::string_view section) const {
  const IniSection* found = m_IniData.Find(section);
  return found ? *found : IniSection();
}

bool IniFile::HasSection(std::string_view section) const { return m_IniData.Find(section) != nullptr; }

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  const IniSection* found = m_IniData.Find(section);
  return found != nullptr && found->Find(key) != nullptr;
}

void IniFile::SetData(std::string_view section, std::string_view key, std::string_view value) {
  if (!m_IniData.Section(section).Set(key, value)) return;
  m_IsDirty = true;
  ScheduleSave();
}

void IniFile::SetTableData(std::string_view section, const IniTable& table) {
  for (const auto& [key, value] : table) SetData(section, key, value);
}

void IniFile::ScheduleSave() {
  if (m_IsSavePending) return;
  m_IsSavePending = true;
  const double due = engine::CurrentClock().MonotonicSeconds() + kSaveDelaySeconds;
  PostSaveCheck(m_Alive, due, [](IniFile& file) { file.OnSaveDelayOver(); });
}

void IniFile::OnSaveDelayOver() {
  m_IsSavePending = false;
  Flush(false);
}

void IniFile::Flush(bool sync) {
  if (!IsUsable()) return;
  const bool retry = m_WriteState->failed.exchange(false);
  if (!m_IsDirty && !retry) return;
  m_IsDirty = false;
  const std::uint64_t generation = ++m_LastGeneration;
  if (sync) {
    WriteIniFile(m_IniData, m_Codec, m_FilePath, *m_WriteState, generation);
    return;
  }
  m_LastWrite = engine::TaskPool::Shared().Run(
      [data = SnapshotData(), codec = m_Codec, path = m_FilePath, state = m_WriteState,
       generation](const engine::CancellationToken&) {
        WriteIniFile(data, codec, path, *state, generation);
      });
}

std::string IniFile::BuildText(const IniData& data, const IniCodec& codec) {
  std::string text(kByteOrderMark);
  for (const auto& [name, section] : data.Sections()) {
    text += "[" + codec.Encode(name) + "]\n";
    for (const auto& [key, value] : section.Entries()) {
      text += codec.Encode(key) + "=" + codec.Encode(value) + "\n";
    }
  }
  return text;
}

void IniFile::WriteIniFile(const IniData& data, const IniCodec& codec, const std::string& file,
                           WriteState& state, std::uint64_t generation) {
  std::lock_guard guard(FileLock());
  // Writes may finish out of order on the workers; an older snapshot never replaces a newer one
  // and nothing brings back a deleted file.
  if (generation <= state.lastWritten) return;
  state.lastWritten = generation;
  std::error_code ignored;
  fs::create_directories(fs::path(file).parent_path(), ignored);
  std::string error;
  if (!SaveFileWriter::Replace(file, BuildText(data, codec), &error)) {
    engine::Debug::LogError("保存  " + codec.FileKey() + " INI文件失败 " + error);
    state.failed.store(true);
  }
}

void IniFile::ReadIniFile() {
  const std::string root = GamePlayerData::SaveFileRoot();
  const std::optional<std::string> folder = PathUtility::SafeJoin(root, m_EncryptPathName);
  std::optional<std::string> refusal = folder ? FileNameRefusal(m_EncryptFileName)
                                              : std::optional<std::string>("the folder name leaves the save root");
  if (refusal) {
    engine::Debug::LogError("[IniFile] refused the save file " + m_OriginalFileName + ": " + *refusal);
    m_FilePath.clear();
    return;
  }
  m_FilePath = *folder + "/" + m_EncryptFileName;
  std::error_code error;
  if (!fs::exists(m_FilePath, error)) {
    m_IniData.Clear();
    CreateIniFile(*folder, m_FilePath);
    return;
  }
  try {
    engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(m_FilePath, kMaxFileBytes);
    if (read.status == engine::ReadFileStatus::TooLarge) {
      throw std::runtime_error("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    if (read.status != engine::ReadFileStatus::Ok) throw std::runtime_error(read.error);
    std::string_view text = read.content;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    m_IniData.Clear();
    ParseText(ToValidUtf8(text));
  } catch (const std::exception& e) {
    engine::Debug::LogError("读取 " + m_OriginalFileName + " ini 文件失败: " + e.what());
    // The next write replaces the file with what could be read; keep the original for rescue.
    fs::copy_file(m_FilePath, m_FilePath + ".bad", fs::copy_options::overwrite_existing, error);
    if (!error) engine::Debug::LogWarning("[IniFile] kept the unreadable file as " + m_FilePath + ".bad");
  }
}

void IniFile::ParseText(std::string_view text) {
  std::string section;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;

    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = DecryptData(Trim(line.substr(1, line.size() - 2)));
      m_IniData.Section(section);
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      const std::string key = DecryptData(Trim(line.substr(0, equals)));
      const std::string value = DecryptData(Trim(line.substr(equals + 1)));
      m_IniData.Section(section).Set(key, value);
    }
  }
}

void IniFile::CreateIniFile(const std::string& fileRoot, const std::string& file) {
  // Making room deletes other files of the folder, which must not be in the middle of a write.
  std::lock_guard guard(FileLock());
  try {
    SaveFolder::CreateEmptyFile(fileRoot, file);
  } catch (const std::exception& e) {
    engine::Debug::LogError("创建 " + m_OriginalFileName + " ini 文件失败: " + e.what());
  }
}

void IniFile::DeleteIniFile() {
  m_IniData.Clear();
  m_IsDirty = false;
  if (!IsUsable()) return;
  std::lock_guard guard(FileLock());
  m_WriteState->lastWritten = ++m_LastGeneration;
  m_WriteState->failed.store(false);
  std::error_code error;
  fs::remove(m_FilePath, error);
  if (error) {
    engine::Debug::LogError("删除  " + m_OriginalFileName + " ini 文件失败: " + error.message());
    return;
  }
  fs::remove(m_FilePath + ".tmp", error);
}

}  // namespace vg::core
