/*
 * Reads a file up to a limit, hands its bytes to a callback and writes the result over the same
 * path.
 */
#include "assets/container/FileTransform.h"

#include <stdexcept>
#include <string_view>

#include "engine/storage/FileUtil.h"

namespace vg::assets {

void TransformFile(const std::string& path, std::size_t maxBytes,
                   const std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>& transform) {
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, maxBytes);
  // This status gets its own message because it can name the limit: with maxBytes 4096 the text
  // ends in "larger than 4096 bytes".
  if (read.status == engine::ReadFileStatus::TooLarge) {
    throw std::runtime_error(path + ": larger than " + std::to_string(maxBytes) + " bytes");
  }
  if (read.status != engine::ReadFileStatus::Ok) throw std::runtime_error(path + ": " + read.error);
  // A view into read.content, so read must outlive the transform call.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.content.data());
  const std::vector<std::uint8_t> result = transform(std::span<const std::uint8_t>(bytes, read.content.size()));
  std::string error;
  if (!engine::FileUtil::WriteFileAtomically(
          path, std::string_view(reinterpret_cast<const char*>(result.data()), result.size()), &error)) {
    throw std::runtime_error(path + ": " + error);
  }
}

}  // namespace vg::assets
