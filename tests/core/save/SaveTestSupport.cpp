/*
 * This fixture code readies the cipher and puts a hook between the save code and the disk. The
 * hook records the path of each write, can fail a chosen number of them, and passes the others on
 * to the real replacement. Background writes call it from worker threads, so its counters are
 * guarded by a mutex.
 */
#include "SaveTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/save/EncryptDataTool.h"
#include "core/save/SaveDataSettings.h"
#include "core/save/SaveFileWriter.h"

namespace vg::test {

void SaveTest::SetUp() {
  EngineTest::SetUp();
  ASSERT_TRUE(core::EncryptDataTool::Init(core::SaveDataSettings::kDefaultKey, core::SaveDataSettings::kDefaultIv));
  // The hook captures this fixture, so TearDown must remove it before the object goes away.
  core::SaveFileWriter::SetReplaceFunctionForTests(
      [this](const std::string& path, std::string_view data, std::string* error) {
        {
          // Held only for the bookkeeping; the disk write runs outside it, so counting does not
          // wait for a slow write.
          std::lock_guard guard(m_Mutex);
          if (m_FailuresLeft > 0) {
            --m_FailuresLeft;
            *error = "write " + path + ".tmp: No space left on device";
            return false;
          }
          // Simulated failures return before this point and are not counted as writes.
          m_Written.push_back(path);
        }
        return core::SaveFileWriter::ReplaceOnDisk(path, data, error);
      });
}

void SaveTest::TearDown() {
  core::SaveFileWriter::SetReplaceFunctionForTests(nullptr);
  core::EncryptDataTool::ResetForTests();
  EngineTest::TearDown();
}

std::vector<std::string> SaveTest::WrittenPaths() const {
  std::lock_guard guard(m_Mutex);
  // Copied while the lock is held, so the caller's list cannot change under it.
  return m_Written;
}

void SaveTest::FailNextWrites(int count) {
  std::lock_guard guard(m_Mutex);
  m_FailuresLeft = count;
}

std::string SaveTest::CachePath(const std::string& relative) const {
  return data.Join("persistent/cache/" + relative);
}

std::string SaveTest::StoreCachePath(const std::string& relative) const {
  return data.Join("persistent/Qex/cache/" + relative);
}

std::string SaveTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SaveTest::WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the content can be read as soon as
  // this returns.
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace vg::test
