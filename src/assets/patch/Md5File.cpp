/*
 * Hashes a file in fixed-size chunks, so memory use does not grow with the file. An open, read or
 * digest failure gives nullopt, while cancellation leaves by exception; the smart pointers release
 * the file and the digest context either way.
 */
#include "assets/patch/Md5File.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "assets/patch/ZipErrors.h"
#include "engine/base/HexText.h"

namespace vg::assets {

std::optional<std::string> Md5HexOfFile(const std::string& path,
                                        const engine::CancellationToken& token) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  std::vector<unsigned char> buffer(64 * 1024);
  for (;;) {
    // Checked once per chunk, so a cancelled check stops after at most one more 64 KiB read.
    if (token.IsCancellationRequested()) throw OperationCanceledError();
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (read > 0 && EVP_DigestUpdate(context.get(), buffer.data(), read) != 1) return std::nullopt;
    // A short read means the end or an error, and ferror below tells them apart. 150000 bytes
    // arrive as 65536, 65536 and 18928; an exact multiple of 65536 needs one more read, which
    // returns 0.
    if (read < buffer.size()) break;
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
  return engine::LowerHex(digest, length);
}

}  // namespace vg::assets
