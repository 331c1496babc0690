#pragma once
// SHA-256 of a byte string, as 64 lower-case hex digits (OpenSSL).

#include <string>
#include <string_view>

namespace vg::engine {

std::string Sha256Hex(std::string_view data);

}  // namespace vg::engine
