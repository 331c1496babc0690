#pragma once
// One save file: INI-style text of sections, keys and values, optionally encrypted, kept in
// memory while the run lasts and written back after changes.
//
//   IniFile file("login", "login12345", "3", false);   // reads (or creates) the file
//   file.SetData("loginInfo", "openId", "abc");          // saved 500 ms after a burst's first change
//   file.Flush(true);                                    // or now, on this thread
//
// Main thread only, apart from the background writes it starts: those write a snapshot under
// one lock shared by every file, never the live data. The delayed save waits on the engine clock
// and runs from the main thread's dispatcher, so it needs frames to be running.
// A file whose names cannot be turned into a path below the save root is refused (logged) and
// stays unusable: it reads nothing and writes nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/save/IniCodec.h"
#include "core/save/IniData.h"
#include "engine/threading/TaskPool.h"

namespace vg::core {

class IniFile {
 public:
  static constexpr int COMPRESS_MIN_SIZE = static_cast<int>(IniCodec::kMaxEncryptedBytes);
  static constexpr double kSaveDelaySeconds = 0.5;
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
  // Longest file or folder name most file systems take.
  static constexpr std::size_t kMaxNameBytes = 255;

  // `pathName`: the configured file name (the folder); `fileName`: the file key.
  IniFile(std::string_view pathName, std::string_view fileName, std::string_view nowversion, bool isEncrypt);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  bool IsUsable() const { return !m_FilePath.empty(); }

  std::string GetData(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // A copy of the section's keys; empty when the section is missing.
  IniSection GetTableData(std::string_view section) const;
  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  void SetData(std::string_view section, std::string_view key, std::string_view value);
  void SetTableData(std::string_view section, const IniTable& table);

  // Writes the changes: `sync` now on this thread, otherwise a snapshot on a worker task.
  void Flush(bool sync);
  // Deletes the file from the disk and forgets the data; pending background writes are dropped.
  void DeleteIniFile();
  void ReadIniFile();
  void ScheduleSave();
  IniData SnapshotData() const { return m_IniData; }

  std::string EncryptData(std::string_view value) const { return m_Codec.Encode(value); }
  std::string DecryptData(std::string_view repValue) const { return m_Codec.Decode(repValue); }

  const std::string& originalFileName() const { return m_OriginalFileName; }
  const std::string& encryptFileName() const { return m_EncryptFileName; }
  const std::string& encryptPathName() const { return m_EncryptPathName; }
  const std::string& filePath() const { return m_FilePath; }
  bool isEncrypt() const { return m_Codec.IsEncrypt(); }
  bool IsSavePending() const { return m_IsSavePending; }

  // Blocks until this file's last background write has finished. Tests and teardown only.
  void WaitForBackgroundWrite() const { m_LastWrite.Wait(); }

  // Held by every write of every save file.
  static std::mutex& FileLock();

 private:
  struct WriteState;

  // The text of `data` in the file format, names and values encoded by `codec`.
  static std::string BuildText(const IniData& data, const IniCodec& codec);
  // Writes under FileLock unless a newer write (or a delete) of the file came first.
  static void WriteIniFile(const IniData& data, const IniCodec& codec, const std::string& file,
                           WriteState& state, std::uint64_t generation);
  void CreateIniFile(const std::string& fileRoot, const std::string& file);
  void ParseText(std::string_view text);
  void OnSaveDelayOver();

  std::string m_OriginalFileName;
  std::string m_EncryptFileName;
  std::string m_EncryptPathName;
  std::string m_FilePath;
  IniData m_IniData;
  IniCodec m_Codec;
  bool m_IsSavePending = false;
  bool m_IsDirty = false;
  std::uint64_t m_LastGeneration = 0;
  std::shared_ptr<WriteState> m_WriteState;
  engine::TaskHandle m_LastWrite;
  // Lets a delayed save posted to the dispatcher find out that its file is gone.
  std::shared_ptr<IniFile*> m_Alive;
};

}  // namespace vg::core
