#include "core/log/upload/LogUploadEncoding.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vg::core::LogUploadEncoding {

std::string Gzip(std::string_view data) {
  z_stream stream{};
  // 15 window bits plus 16 asks zlib for the gzip wrapper.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip: deflateInit2 failed");
  }
  std::string out;
  out.resize(deflateBound(&stream, static_cast<uLong>(std::min<std::size_t>(data.size(), 1u << 30))) + 64);
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // zlib counts in 32 bits: feed the input in slices.
    if (stream.avail_in == 0 && consumed < data.size()) {
      const std::size_t slice = std::min<std::size_t>(data.size() - consumed, 1u << 30);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
      stream.avail_in = static_cast<uInt>(slice);
      consumed += slice;
    }
    if (stream.total_out >= out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min<std::size_t>(out.size() - stream.total_out, 1u << 30);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(room);
    status = deflate(&stream, consumed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&stream);
      throw std::runtime_error("gzip: deflate failed");
    }
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string Base64(std::string_view data) {
  // Whole groups of three bytes per call, so the pieces join without padding in between.
  constexpr std::size_t kSlice = 3 * 64 * 1024;
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::vector<unsigned char> encoded(kSlice / 3 * 4 + 1);
  for (std::size_t offset = 0; offset < data.size(); offset += kSlice) {
    const std::size_t length = std::min(kSlice, data.size() - offset);
    const int written = EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(data.data() + offset),
                                        static_cast<int>(length));
    out.append(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(written));
  }
  return out;
}

}  // namespace vg::core::LogUploadEncoding
