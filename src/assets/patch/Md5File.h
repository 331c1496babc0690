#pragma once
// MD5 of a whole file, for checking downloaded archives against the code their server gave.

#include <optional>
#include <string>

#include "engine/threading/CancellationToken.h"

namespace vg::assets {

// Lower-case hexadecimal without separators; nullopt when the file cannot be read. Throws
// OperationCanceledError when `token` is cancelled while reading.
std::optional<std::string> Md5HexOfFile(const std::string& path,
                                        const engine::CancellationToken& token = {});

}  // namespace vg::assets
