/*
 * Hashes the bytes in one OpenSSL EVP call and hex-encodes the digest; a failed call throws, so
 * callers get no partial text.
 */
#include "engine/device/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "engine/base/HexText.h"

namespace vg::engine {

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  return LowerHex(digest, length);
}

}  // namespace vg::engine
