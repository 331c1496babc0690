#include "scripting/obfuscation/LuaObfuscator.h"

#include <algorithm>

#include <openssl/evp.h>

#include "core/log/GLog.h"
#include "engine/resources/Resources.h"

namespace vg::scripting {

namespace {
using Block = std::array<std::uint8_t, 32>;

Block Sha256(std::span<const std::uint8_t> data) {
  Block digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != digest.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return digest;
}
}  // namespace

LuaObfuscator::Bytes LuaObfuscator::Deobfuscate(const Bytes* obfuscatedBytes,
                                                std::optional<std::string_view> secret) {
  if (obfuscatedBytes == nullptr) throw ArgumentNullError("obfuscatedBytes");
  if (obfuscatedBytes->empty()) return {};
  if (!HasHeader(*obfuscatedBytes)) return *obfuscatedBytes;
  return DeobfuscateWithHeader(*obfuscatedBytes, secret.value_or(kBuiltinKey));
}

bool LuaObfuscator::HasHeader(std::span<const std::uint8_t> data) {
  if (data.size() < MAGIC.size() + 4) return false;
  return std::equal(MAGIC.begin(), MAGIC.end(), data.begin());
}

LuaObfuscator::Bytes LuaObfuscator::DeobfuscateWithHeader(std::span<const std::uint8_t> data,
                                                          std::string_view secret) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t {
    if (at >= data.size()) throw InvalidDataError("Invalid obfuscation header magic.");
    return data[at++];
  };
  for (std::uint8_t expected : MAGIC) {
    if (next() != expected) throw InvalidDataError("Invalid obfuscation header magic.");
  }
  if (data.size() < MAGIC.size() + 4) throw InvalidDataError("Truncated obfuscation header.");
  const std::uint8_t version = data[at++];
  if (version != 1) throw NotSupportedError("Unsupported obfuscator version: " + std::to_string(version));
  const std::uint8_t algorithm = data[at++];
  if (algorithm != 1) throw NotSupportedError("Unsupported obfuscation algorithm: " + std::to_string(algorithm));
  const unsigned saltLength = data[at] | (static_cast<unsigned>(data[at + 1]) << 8);
  at += 2;
  if (saltLength < 1 || saltLength > kMaxSaltLength) {
    throw InvalidDataError("Invalid salt length: " + std::to_string(saltLength));
  }
  const std::size_t saltEnd = std::min(data.size(), at + saltLength);
  const std::span<const std::uint8_t> salt = data.subspan(at, saltEnd - at);
  at = saltEnd;
  if (at >= data.size()) return {};
  const std::span<const std::uint8_t> payload = data.subspan(at);
  Bytes result = DeriveKeystream(secret, salt, static_cast<int>(payload.size()));
  for (std::size_t j = 0; j < payload.size(); ++j) result[j] ^= payload[j];
  return result;
}

LuaObfuscator::Bytes LuaObfuscator::DeriveKeystream(std::string_view secret, std::span<const std::uint8_t> salt,
                                                    int length) {
  Bytes stream(static_cast<std::size_t>(std::max(length, 0)));
  if (stream.empty()) return stream;
  std::vector<std::uint8_t> input(secret.begin(), secret.end());
  input.insert(input.end(), salt.begin(), salt.end());
  Block block = Sha256(input);
  std::size_t filled = 0;
  for (;;) {
    const std::size_t take = std::min(block.size(), stream.size() - filled);
    std::copy_n(block.begin(), take, stream.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += take;
    if (filled == stream.size()) return stream;
    block = Sha256(block);
  }
}

std::string LuaObfuscatorSettings::Key() {
  engine::Ref<LuaObfuscatorSettings> settings = engine::Resources::Load<LuaObfuscatorSettings>(kAssetPath);
  if (!settings) return std::string(LuaObfuscator::kBuiltinKey);
  const std::string& key = settings->m_Key;
  const bool printable = std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
  if (key.size() != 16 || !printable) {
    core::GLog::Error("[LuaObfuscator] the configured key is not 16 printable ASCII characters; using the built-in key");
    return std::string(LuaObfuscator::kBuiltinKey);
  }
  return key;
}

}  // namespace vg::scripting
