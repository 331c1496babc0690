#pragma once
// A fixture for the save-file store: the engine fixture (fake clock, temporary data folders,
// captured log lines), the cipher readied with the build's key and IV, and every write to the
// disk counted.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace vg::test {

class SaveTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Paths written so far, in order.
  std::vector<std::string> WrittenPaths() const;
  int WriteCount() const { return static_cast<int>(WrittenPaths().size()); }
  // The next `count` writes fail as a full disk would.
  void FailNextWrites(int count);

  // "<persistent>/cache/<relative>".
  std::string CachePath(const std::string& relative) const;
  // The same below the package cache root, where files of the registered store live.
  std::string StoreCachePath(const std::string& relative) const;
  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& content);

 private:
  mutable std::mutex m_Mutex;
  std::vector<std::string> m_Written;  // guarded by m_Mutex
  int m_FailuresLeft = 0;              // guarded by m_Mutex
};

}  // namespace vg::test
