#pragma once
// Points the data folders at a fresh temporary folder for one test and forgets the stored
// settings, so nothing touches the user's real folders. Restores the previous folders after.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/storage/DataFolders.h"
#include "engine/storage/StoredSettings.h"

namespace vg::test {

class ScopedDataFolders {
 public:
  ScopedDataFolders()
      : m_PreviousPersistent(engine::DataFolders::PersistentDataPath()),
        m_PreviousCache(engine::DataFolders::TemporaryCachePath()),
        m_PreviousContent(engine::DataFolders::ContentPath()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vg-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_Root = pattern;
    engine::DataFolders::SetPersistentDataPath(m_Root + "/persistent");
    engine::DataFolders::SetTemporaryCachePath(m_Root + "/cache");
    engine::DataFolders::SetContentPath(m_Root + "/content");
    engine::StoredSettings::ResetForTests();
  }

  ~ScopedDataFolders() {
    engine::StoredSettings::ResetForTests();
    engine::DataFolders::SetPersistentDataPath(m_PreviousPersistent);
    engine::DataFolders::SetTemporaryCachePath(m_PreviousCache);
    engine::DataFolders::SetContentPath(m_PreviousContent);
    std::error_code ignored;
    std::filesystem::remove_all(m_Root, ignored);
  }

  ScopedDataFolders(const ScopedDataFolders&) = delete;
  ScopedDataFolders& operator=(const ScopedDataFolders&) = delete;

  const std::string& Root() const { return m_Root; }
  std::string Persistent() const { return engine::DataFolders::PersistentDataPath(); }

 private:
  std::string m_PreviousPersistent;
  std::string m_PreviousCache;
  std::string m_PreviousContent;
  std::string m_Root;
};

}  // namespace vg::test
