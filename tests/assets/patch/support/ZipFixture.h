#pragma once
// Zip archives built in memory with libzip, for tests of the patch extraction.

#include <string>
#include <vector>

namespace vg::test {

struct ZipFixtureEntry {
  enum class Kind { File, Folder, Symlink };
  std::string name;
  std::string content;  // file bytes, or the link's target
  Kind kind = Kind::File;
};

// The archive's bytes; throws std::runtime_error when libzip refuses an entry.
std::string BuildZip(const std::vector<ZipFixtureEntry>& entries);

// Bytes that do not compress, so archive sizes are predictable.
std::string RandomBytes(std::size_t size, unsigned seed);

}  // namespace vg::test
