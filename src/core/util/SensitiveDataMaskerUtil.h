#pragma once
// Masks credentials, links and IPv4 addresses in a log line before it is written. One forward
// pass (a two-byte filter, then one keyword matcher built once) finds the few positions where a
// rule can match; the rules run only there, and a line with nothing to mask is copied as it is. No regular
// expressions, no allocation per line (each thread reuses its scratch space). Every masked byte
// becomes one '*', so the masked line has exactly the length of the input; version values named
// by a version word ("version=1.2.3.4", "\"res_ver\":\"1.0.0.1\"", "resources 1.0.0.1"; the list
// is in the source) are left readable, and so are the dotted quads of a record that follows one
// ("PkgVersionMap":{"firstpkg":"1.0.0.1"}); the record's other contents are masked as anywhere.
//
//   std::string out;
//   SensitiveDataMaskerUtil::MaskSensitiveInformation("token=abc ok", out);  // "********* ok\n"
//
// Text is UTF-8; the rules look at ASCII only, and a masked span always starts and ends at an
// ASCII character, so a multi-byte character is either masked whole (one '*' per byte) or kept.

#include <cstddef>
#include <string>
#include <string_view>

namespace vg::engine {
class AppendFileWriter;
}

namespace vg::core {

class SensitiveDataMaskerUtil {
 public:
  enum class KeyValueMatchResult : int { None = 0, Whitelist = 1, Sensitive = 2 };

  // Appends the masked input and a line feed to `out`; appends nothing for an empty input.
  static void MaskSensitiveInformation(std::string_view input, std::string& out);
  // Writes the masked input and a line feed to the writer; nothing for an empty input or no
  // writer. Answers the writer's result (true when nothing had to be written).
  static bool MaskSensitiveInformation(std::string_view input, engine::AppendFileWriter* streamWriter);

  // Masks the first `length` bytes of `buffer` in place; `length` stays the count to write.
  static void AsteriskProcess(char* buffer, std::size_t& length);

  // The rules, anchored at `start` with `length` bytes left; each answers the span it covers.
  static KeyValueMatchResult MatchKeyValue(const char* buffer, std::size_t start, std::size_t length,
                                           std::size_t& matchLength);
  static bool IsMatchUrl(const char* buffer, std::size_t start, std::size_t length,
                         std::size_t& matchLength);
  static bool IsMatchIpAddress(const char* buffer, std::size_t start, std::size_t length,
                               std::size_t& matchLength);
  static bool IsMatchCredential(const char* buffer, std::size_t start, std::size_t length,
                                std::size_t& matchLength);

  // Writes `length` asterisks at writePos (never past `capacity`) and advances both positions.
  static void WriteAsterisks(char* buffer, std::size_t capacity, std::size_t& writePos,
                             std::size_t& readPos, std::size_t length);

  static bool IsUrlTerminator(char c);
  static bool IsCredentialChar(char c);
};

}  // namespace vg::core
