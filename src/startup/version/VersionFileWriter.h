#pragma once
// The one way "res_version.txt" reaches the disk: a ".tmp" sibling, synced, renamed over the
// target, so a crash at any point leaves the old record or the new one. When only the rename is
// refused the text is written over the target directly, and that is logged.

#include <string>
#include <string_view>

namespace vg::startup {

class VersionFileWriter {
 public:
  // Throws an engine::Failure (IoFailure, AccessDeniedFailure) when the text could not be
  // written: the temporary file failed, or the rename and then the direct write failed.
  static void Write(const std::string& path, std::string_view text);
};

}  // namespace vg::startup
