#include "engine/storage/DataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/ScopedDataFolders.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::engine {
namespace {

// Sets an environment variable for one test, restoring it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_Old) setenv(m_Name, m_Old->c_str(), 1); else unsetenv(m_Name);
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Old;
};

TEST(DataFoldersTest, ContentSubfoldersFollowTheContentFolder) {
  test::ScopedDataFolders folders;
  DataFolders::SetContentPath("/opt/game/content/");
  EXPECT_EQ(DataFolders::ContentPath(), "/opt/game/content");
  EXPECT_EQ(DataFolders::ResourcesPath(), "/opt/game/content/resources");
  EXPECT_EQ(DataFolders::StreamingAssetsPath(), "/opt/game/content/streaming");
  DataFolders::SetContentPath("");
  EXPECT_EQ(DataFolders::ContentPath(), "content");
}

TEST(DataFoldersTest, UserFoldersDefaultToTheDesktopConventions) {
  test::ScopedDataFolders folders;
  DataFolders::SetPersistentDataPath("");
  DataFolders::SetTemporaryCachePath("");
  {
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache");
    EXPECT_EQ(DataFolders::PersistentDataPath(), "/xdg/data/vgclient");
    EXPECT_EQ(DataFolders::TemporaryCachePath(), "/xdg/cache/vgclient");
  }
  {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", "relative/ignored");
    EXPECT_EQ(DataFolders::PersistentDataPath(), "/home/player/.local/share/vgclient");
    EXPECT_EQ(DataFolders::TemporaryCachePath(), "/home/player/.cache/vgclient");
  }
}

TEST(DataFoldersTest, EnsureExistsCreatesNestedFoldersAndReportsFailure) {
  test::LogCapture log;
  test::ScopedDataFolders folders;
  const std::string nested = folders.Root() + "/a/b/c";
  EXPECT_TRUE(DataFolders::EnsureExists(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(DataFolders::EnsureExists(nested));
  std::ofstream(folders.Root() + "/file") << "x";
  EXPECT_FALSE(DataFolders::EnsureExists(folders.Root() + "/file/sub"));
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "cannot create folder"), 1);
}

}  // namespace
}  // namespace vg::engine
