/*
 * Turns a posted upload body back into the bytes it was made from, so that tests can compare them
 * with the source file.
 */
#pragma once
// Undoes an upload body for checks: Base64, then gunzip. Empty on malformed input.

#include <openssl/evp.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace vg::test {

inline std::string Base64Decode(const std::string& text) {
  if (text.size() % 4 != 0) return {};
  std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
  const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return {};
  // EVP_DecodeBlock counts padding as decoded bytes: "YWI=" gives a length of 3, and taking off
  // one "=" leaves the 2 bytes of "ab".
  std::size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length) - padding);
}

inline std::string Gunzip(const std::string& data) {
  z_stream stream{};
  // 15 is the largest window size, and adding 16 makes zlib accept the gzip format only.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char chunk[4096];
  int status = Z_OK;
  // Input that is cut short ends the loop too, since inflate reports an error once it can make no
  // progress.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END ? out : std::string("<corrupt gzip>");
}

inline std::string DecodeUploadBody(const std::string& body) { return Gunzip(Base64Decode(body)); }

}  // namespace vg::test
