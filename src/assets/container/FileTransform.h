#pragma once
// Rewrites a whole file through a byte transform (the file forms of the AES and RSA helpers):
// a bounded read, the transform, an atomic replace. A failure anywhere leaves the file as it was.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vg::assets {

// std::runtime_error "<path>: <reason>" when the file cannot be read, is larger than maxBytes or
// cannot be written; whatever the transform throws passes through.
void TransformFile(const std::string& path, std::size_t maxBytes,
                   const std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>& transform);

}  // namespace vg::assets
