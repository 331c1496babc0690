#pragma once
// Points the data folders at a fresh temporary folder for one test and forgets the stored
// settings, so nothing touches the user's real folders. Restores the previous folders after.

#include <string>

#include "engine/storage/DataFolders.h"
#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"

namespace vg::test {

class ScopedDataFolders {
 public:
  ScopedDataFolders()
      : m_PreviousPersistent(engine::DataFolders::PersistentDataPath()),
        m_PreviousCache(engine::DataFolders::TemporaryCachePath()),
        m_PreviousContent(engine::DataFolders::ContentPath()) {
    engine::DataFolders::SetPersistentDataPath(m_Root.Join("persistent"));
    engine::DataFolders::SetTemporaryCachePath(m_Root.Join("cache"));
    engine::DataFolders::SetContentPath(m_Root.Join("content"));
    engine::StoredSettings::ResetForTests();
  }

  ~ScopedDataFolders() {
    engine::StoredSettings::ResetForTests();
    engine::DataFolders::SetPersistentDataPath(m_PreviousPersistent);
    engine::DataFolders::SetTemporaryCachePath(m_PreviousCache);
    engine::DataFolders::SetContentPath(m_PreviousContent);
  }

  ScopedDataFolders(const ScopedDataFolders&) = delete;
  ScopedDataFolders& operator=(const ScopedDataFolders&) = delete;

  const std::string& Root() const { return m_Root.path(); }
  std::string Persistent() const { return engine::DataFolders::PersistentDataPath(); }

 private:
  std::string m_PreviousPersistent;
  std::string m_PreviousCache;
  std::string m_PreviousContent;
  TempDir m_Root;
};

}  // namespace vg::test
