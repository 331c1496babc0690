#include "core/save/SaveFileWriter.h"

#include <mutex>

#include "engine/storage/FileUtil.h"

namespace vg::core {

namespace {
std::mutex& ReplaceMutex() {
  static std::mutex s_Mutex;
  return s_Mutex;
}
SaveFileWriter::ReplaceFunction& TestReplace() {
  static SaveFileWriter::ReplaceFunction s_Replace;
  return s_Replace;
}
}  // namespace

bool SaveFileWriter::Replace(const std::string& path, std::string_view data, std::string* error) {
  ReplaceFunction replace;
  {
    std::lock_guard guard(ReplaceMutex());
    replace = TestReplace();
  }
  return replace ? replace(path, data, error) : ReplaceOnDisk(path, data, error);
}

bool SaveFileWriter::ReplaceOnDisk(const std::string& path, std::string_view data, std::string* error) {
  return engine::FileUtil::WriteFileAtomically(path, data, error);
}

void SaveFileWriter::SetReplaceFunctionForTests(ReplaceFunction replace) {
  std::lock_guard guard(ReplaceMutex());
  TestReplace() = std::move(replace);
}

}  // namespace vg::core
