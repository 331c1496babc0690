#pragma once
// The one place where save files reach the disk: the whole text goes to a ".tmp" sibling, is
// synced and renamed over the old file, so a crash or a full disk mid-write leaves the previous
// save intact. Safe from any thread.

#include <functional>
#include <string>
#include <string_view>

namespace vg::core {

class SaveFileWriter {
 public:
  using ReplaceFunction =
      std::function<bool(const std::string& path, std::string_view data, std::string* error)>;

  // False with `error` set when the file could not be replaced.
  static bool Replace(const std::string& path, std::string_view data, std::string* error);

  // Tests count or fail writes here; null restores the real writer.
  static void SetReplaceFunctionForTests(ReplaceFunction replace);
  // The real writer, for a test function that passes writes on.
  static bool ReplaceOnDisk(const std::string& path, std::string_view data, std::string* error);
};

}  // namespace vg::core
