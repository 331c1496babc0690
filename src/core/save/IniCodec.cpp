#include "core/save/IniCodec.h"

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "core/save/EncryptDataTool.h"
#include "core/save/UrlSafeBase64.h"
#include "engine/log/Logger.h"

namespace vg::core {

namespace {

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view TextOf(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void LogTooLong(const std::string& fileKey, std::size_t byteCount) {
  engine::Debug::LogError(fileKey + " 数据长度大于最大加密长度：" + std::to_string(byteCount));
}

// Length of the valid UTF-8 sequence at the start of `text`, 0 when it is not one.
std::size_t ValidSequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string ToValidUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t length = ValidSequenceLength(bytes);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      bytes.remove_prefix(1);
    } else {
      text.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return text;
}

std::string IniCodec::Encode(std::string_view value) const {
  if (!m_IsEncrypt) return std::string(value);
  if (value.size() >= kMaxEncryptedBytes) {
    LogTooLong(m_FileKey, value.size());
    return UrlSafeBase64::Encode(BytesOf(value));
  }
  try {
    return UrlSafeBase64::Encode(EncryptDataTool::Encrypt(BytesOf(value)));
  } catch (const std::exception& e) {
    engine::Debug::LogError(m_FileKey + " 数据加密失败：" + e.what());
    return UrlSafeBase64::Encode(BytesOf(value));
  }
}

std::string IniCodec::Decode(std::string_view stored) const {
  if (!m_IsEncrypt) return std::string(stored);
  if (stored.empty()) return {};
  const std::vector<std::uint8_t> decoded = UrlSafeBase64::Decode(stored);
  // The longest cipher text of a value short enough to be encrypted.
  if (decoded.size() > kMaxEncryptedBytes) {
    LogTooLong(m_FileKey, decoded.size());
    return ToValidUtf8(TextOf(decoded));
  }
  try {
    return ToValidUtf8(TextOf(EncryptDataTool::Decrypt(decoded)));
  } catch (const std::exception& e) {
    engine::Debug::LogError(m_FileKey + " 数据解密失败：" + e.what());
    return ToValidUtf8(TextOf(decoded));
  }
}

}  // namespace vg::core
