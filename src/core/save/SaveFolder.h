#pragma once
// Where save files live, and the housekeeping of their folders.

#include <optional>
#include <string>
#include <string_view>

namespace vg::core::SaveFolder {

// Each configured name keeps at most this many earlier files when a new one is created.
constexpr std::size_t kKeptFiles = 5;

// The asset-bundle package cache root: the package back end's bundle folder of the running
// engine; nothing without a running engine.
std::optional<std::string> PackageCacheRoot();

// Makes room for a new file in `folder` (keeping the kKeptFiles newest by creation time, ".tmp"
// leftovers of a crashed write going with their file) or creates the folder, then creates the
// empty file at `path`. Throws std::runtime_error with the reason on failure.
void CreateEmptyFile(const std::string& folder, const std::string& path);

}  // namespace vg::core::SaveFolder
