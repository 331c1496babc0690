#pragma once
// The encodings of an uploaded log file: one gzip stream, then standard Base64 ("+" and "/",
// "=" padding, no line breaks).

#include <string>
#include <string_view>

namespace vg::core::LogUploadEncoding {

// Throws std::runtime_error when zlib fails.
std::string Gzip(std::string_view data);
std::string Base64(std::string_view data);

}  // namespace vg::core::LogUploadEncoding
