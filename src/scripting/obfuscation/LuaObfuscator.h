#pragma once
// Restores scrambled script files. Format: "LObf", version 1, algorithm 1, salt length n
// (uint16 little-endian, 1..1024), n salt bytes, then the payload XOR a keystream:
// block 0 = SHA-256(UTF-8 key + salt), block i+1 = SHA-256(block i). Data without the header
// passes through unchanged, so plain and scrambled files can be mixed.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DataObject.h"

namespace vg::scripting {

class InvalidDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class NotSupportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ArgumentNullError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class LuaObfuscator {
 public:
  using Bytes = std::vector<std::uint8_t>;
  static constexpr std::array<std::uint8_t, 4> MAGIC = {0x4C, 0x4F, 0x62, 0x66};
  // Shared with the tool that scrambles the scripts; LuaObfuscatorSettings may replace it.
  static constexpr std::string_view kBuiltinKey = "vgLuaScr@mble#16";
  static constexpr std::size_t kMaxSaltLength = 1024;

  // nullptr data throws ArgumentNullError("obfuscatedBytes"); no secret means the built-in key.
  static Bytes Deobfuscate(const Bytes* obfuscatedBytes, std::optional<std::string_view> secret = std::nullopt);
  static bool HasHeader(std::span<const std::uint8_t> data);
  static Bytes DeobfuscateWithHeader(std::span<const std::uint8_t> data, std::string_view secret);
  static Bytes DeriveKeystream(std::string_view secret, std::span<const std::uint8_t> salt, int length);
};

// The key as a setting: resources/Settings/LuaObfuscatorSettings.json, { "m_Key": "..." }.
class LuaObfuscatorSettings final : public engine::DataObject {
 public:
  static constexpr std::string_view kAssetPath = "Settings/LuaObfuscatorSettings";
  std::string m_Key{LuaObfuscator::kBuiltinKey};

  // The configured key when the asset exists and holds 16 printable ASCII characters; the
  // built-in key otherwise (a malformed key is reported). Main thread.
  static std::string Key();
};

}  // namespace vg::scripting
