/*
 * Generates RSA key pairs and encrypts or decrypts a single block with them through OpenSSL's EVP
 * interface. Keys enter and leave as PEM text: ReadKey parses them on each call and Run does the
 * cipher step for both directions. The file forms pass the same byte functions to TransformFile.
 * OpenSSL objects are held in unique_ptr aliases, so an exception on the way frees them.
 */
#include "assets/container/RSAUtils.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>
#include <memory>
#include <stdexcept>

#include "assets/container/FileTransform.h"

namespace vg::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;
using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

Bio MemoryBio(std::string_view text) {
  // OpenSSL takes the length as an int and treats a negative one as "measure up to the terminating
  // zero", which a string_view need not have.
  if (text.size() > INT_MAX) throw std::invalid_argument("RSA key text too long");
  // The BIO reads the text in place without copying it, so the text must outlive the BIO.
  Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), &BIO_free);
  if (!bio) throw std::runtime_error("RSA key reader unavailable");
  return bio;
}

PKey ReadKey(std::string_view pem, bool isPrivate) {
  Bio bio = MemoryBio(pem);
  EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                            : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
  // PEM parsing accepts other key types too, so the type is checked here. The key is not yet owned
  // by a PKey, hence the explicit free, which ignores null.
  if (key == nullptr || EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
    EVP_PKEY_free(key);
    throw std::invalid_argument(isPrivate ? "not an RSA private key in PEM form" : "not an RSA public key in PEM form");
  }
  return PKey(key, &EVP_PKEY_free);
}

std::string WritePem(EVP_PKEY* key, bool isPrivate) {
  Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio) throw std::runtime_error("cannot write the RSA key");
  // With no cipher and no pass phrase given, the private key is written unencrypted.
  const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                           : PEM_write_bio_PUBKEY(bio.get(), key);
  if (ok != 1) throw std::runtime_error("cannot write the RSA key");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The data pointer belongs to the BIO, so the text is copied before the BIO is freed on return.
  return std::string(data, static_cast<std::size_t>(size));
}

Bytes Run(std::span<const std::uint8_t> input, EVP_PKEY* key, bool encrypt) {
  PKeyContext ctx(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
  // The init call fixes the operation; padding can be set only after it.
  if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    throw std::runtime_error("RSA unavailable");
  }
  std::size_t size = 0;
  auto call = [&](std::uint8_t* out, std::size_t* outSize) {
    return encrypt ? EVP_PKEY_encrypt(ctx.get(), out, outSize, input.data(), input.size())
                   : EVP_PKEY_decrypt(ctx.get(), out, outSize, input.data(), input.size());
  };
  // With a null output, OpenSSL only reports how large the buffer has to be.
  if (call(nullptr, &size) != 1) throw std::runtime_error(encrypt ? "RSA encryption failed" : "RSA decryption failed");
  Bytes out(size);
  if (call(out.data(), &size) != 1) {
    throw std::runtime_error(encrypt ? "RSA encryption failed" : "RSA decryption failed: not a cipher text of this key");
  }
  // The second call replaces size with the count really written. Decrypting a 256-byte block that
  // holds 5 bytes of plain text may ask for 256 bytes first and then leave 5.
  out.resize(size);
  return out;
}

}  // namespace

RsaKeyPair RSAUtils::GenerateKeyPair() {
  PKeyContext ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr), &EVP_PKEY_CTX_free);
  EVP_PKEY* raw = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), kKeyBits) != 1 ||
      EVP_PKEY_keygen(ctx.get(), &raw) != 1) {
    throw std::runtime_error("RSA key generation failed");
  }
  // Takes ownership before WritePem, which can throw.
  PKey key(raw, &EVP_PKEY_free);
  // The order follows the fields of RsaKeyPair: public key first, then private.
  return {WritePem(key.get(), false), WritePem(key.get(), true)};
}

std::vector<std::uint8_t> RSAUtils::Encrypt(std::span<const std::uint8_t> plain, std::string_view publicKeyPem) {
  PKey key = ReadKey(publicKeyPem, false);
  const int bits = EVP_PKEY_get_bits(key.get());
  // The limit follows the key passed in, not kKeyBits: 2048 bits give 256 - 11 = 245 bytes, 4096
  // bits give 512 - 11 = 501.
  const std::size_t maximum = static_cast<std::size_t>(EVP_PKEY_get_size(key.get())) - kPaddingBytes;
  if (plain.size() > maximum) {
    throw std::invalid_argument("RSA PKCS#1 v1.5 明文过长：" + std::to_string(plain.size()) + " 字节，最大 " +
                                std::to_string(maximum) + " 字节（密钥 " + std::to_string(bits) +
                                " 位）。建议改用混合加密（AES+RSA）。");
  }
  return Run(plain, key.get(), true);
}

std::vector<std::uint8_t> RSAUtils::Decrypt(std::span<const std::uint8_t> cipher, std::string_view privateKeyPem) {
  PKey key = ReadKey(privateKeyPem, true);
  return Run(cipher, key.get(), false);
}

void RSAUtils::EncryptFile(const std::string& path, std::string_view publicKeyPem) {
  // kMaxFileBytes only bounds the read; the key's block is the tighter limit. A 300-byte file with
  // a 2048-bit key is read, then rejected by Encrypt before anything is written.
  TransformFile(path, kMaxFileBytes, [&](std::span<const std::uint8_t> bytes) { return Encrypt(bytes, publicKeyPem); });
}

void RSAUtils::DecryptFile(const std::string& path, std::string_view privateKeyPem) {
  TransformFile(path, kMaxFileBytes, [&](std::span<const std::uint8_t> bytes) { return Decrypt(bytes, privateKeyPem); });
}

}  // namespace vg::assets
