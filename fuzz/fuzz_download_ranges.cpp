// What a resumable download reads from outside: the side file that names its temporary file
// (written to disk, so anything may be in it on the next start) and the range headers of the
// server. No input may crash the readers, a side file may only ever name a file directly inside
// its own folder, and a parsed range must be well ordered.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/net/HttpRange.h"
#include "startup/download/ChunkedDownloadHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string folder = "/data/app/files/dl";
  if (const auto declared = vg::startup::ChunkedDownloadHandler::AcceptDeclaredPath(input, folder)) {
    const std::filesystem::path path(*declared);
    if (path.parent_path() != std::filesystem::path(folder)) std::abort();
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
  }

  if (const auto range = vg::engine::ParseRangeHeader(input)) {
    if (range->last && *range->last < range->first) std::abort();
  }
  if (const auto range = vg::engine::ParseContentRange(input)) {
    if (range->first.has_value() != range->last.has_value()) std::abort();
    if (range->first && *range->last < *range->first) std::abort();
    if (range->last && range->complete && *range->last >= *range->complete) std::abort();
    if (!range->first && !range->complete) std::abort();
  }
  return 0;
}
