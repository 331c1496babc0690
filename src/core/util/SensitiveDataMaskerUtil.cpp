#include "core/util/SensitiveDataMaskerUtil.h"

#include <array>

#include "engine/storage/FileUtil.h"

namespace vg::core {
namespace {

using Result = SensitiveDataMaskerUtil::KeyValueMatchResult;

constexpr std::array<std::string_view, 17> kCredentialKeywords = {
    "appid",    "token",      "#uuid",    "app_id",      "secret",      "api_key",
    "api-key",  "access_key", "access-key", "credential", "password",   "passport_id",
    "distinct_id", "pwd",     "auth",     "session_key", "security_token"};

constexpr std::array<std::string_view, 11> kVersionKeywords = {
    "version",       "resversion",    "appversion",   "gameversion", "clientversion",
    "serverversion", "buildversion",  "pkgversion",   "res_version", "app_version",
    "game_version"};

constexpr std::size_t kMaxKeyLength = 20;
constexpr std::size_t kMaxSeparators = 5;

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsKeyChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-'; }
constexpr bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
constexpr bool IsSeparator(char c) { return IsBlank(c) || c == ':' || c == '='; }
constexpr bool IsValueEnd(char c) {
  return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';' || c == '}';
}
constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The keyword is a prefix of the text at `start` (ASCII case ignored).
bool IsKeywordMatch(const char* buffer, std::size_t start, std::size_t end, std::string_view keyword) {
  if (end - start < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (Lower(buffer[start + i]) != keyword[i]) return false;
  }
  return true;
}

bool HasPrefix(const char* buffer, std::size_t start, std::size_t end, std::string_view prefix) {
  return end - start >= prefix.size() && std::string_view(buffer + start, prefix.size()) == prefix;
}

// Which lower-cased bytes can start a keyword of the lists, so most positions are ruled out by
// one table look-up instead of a comparison with every keyword.
template <std::size_t N>
constexpr void MarkFirstBytes(std::array<bool, 256>& table, const std::array<std::string_view, N>& keywords) {
  for (std::string_view keyword : keywords) table[Byte(keyword[0])] = true;
}
constexpr std::array<bool, 256> kKeyValueFirstBytes = [] {
  std::array<bool, 256> table{};
  MarkFirstBytes(table, kVersionKeywords);
  MarkFirstBytes(table, kCredentialKeywords);
  return table;
}();
constexpr std::array<bool, 256> kCredentialFirstBytes = [] {
  std::array<bool, 256> table{};
  MarkFirstBytes(table, kCredentialKeywords);
  return table;
}();

// Each thread that masks keeps one scratch line; it only grows.
thread_local std::string t_Scratch;

}  // namespace

bool SensitiveDataMaskerUtil::IsUrlTerminator(char c) {
  return Byte(c) <= 32 || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool SensitiveDataMaskerUtil::IsCredentialChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '/' || c == '=';
}

void SensitiveDataMaskerUtil::MaskSensitiveInformation(std::string_view input, std::string& out) {
  if (input.empty()) return;
  const std::size_t begin = out.size();
  out.append(input);
  std::size_t length = input.size();
  AsteriskProcess(out.data() + begin, length);
  out.resize(begin + length);
  out.push_back('\n');
}

bool SensitiveDataMaskerUtil::MaskSensitiveInformation(std::string_view input,
                                                       engine::AppendFileWriter* streamWriter) {
  if (input.empty() || streamWriter == nullptr) return true;
  std::string& scratch = t_Scratch;
  scratch.clear();
  MaskSensitiveInformation(input, scratch);
  return streamWriter->Write(scratch);
}

void SensitiveDataMaskerUtil::AsteriskProcess(char* buffer, std::size_t& length) {
  std::size_t read = 0;
  std::size_t write = 0;  // equals `read`: every rule writes as many bytes as it consumes
  while (read < length) {
    const std::size_t rest = length - read;
    std::size_t span = 0;
    if (IsLetter(buffer[read]) && rest >= 3) {
      const Result result = MatchKeyValue(buffer, read, length, span);
      if (result == Result::Whitelist) {
        read += span;
        write += span;
        continue;
      }
      if (result == Result::Sensitive) {
        WriteAsterisks(buffer, length, write, read, span);
        continue;
      }
    }
    bool matched = rest > 6 && IsMatchUrl(buffer, read, length, span);
    if (!matched && rest > 6) matched = IsMatchIpAddress(buffer, read, length, span);
    if (!matched && rest >= 3) matched = IsMatchCredential(buffer, read, length, span);
    if (matched && span > 0) {
      WriteAsterisks(buffer, length, write, read, span);
      continue;
    }
    buffer[write++] = buffer[read++];
  }
  length = write;
}

SensitiveDataMaskerUtil::KeyValueMatchResult SensitiveDataMaskerUtil::MatchKeyValue(
    const char* buffer, std::size_t start, std::size_t length, std::size_t& matchLength) {
  matchLength = 0;
  std::size_t pos = start;
  while (pos < length && pos - start < kMaxKeyLength && IsKeyChar(buffer[pos])) ++pos;
  const std::size_t keyEnd = pos;
  if (keyEnd - start < 3) return Result::None;

  // The keyword decides the result; the separators and the value only give the span.
  if (!kKeyValueFirstBytes[Byte(Lower(buffer[start]))]) return Result::None;
  Result result = Result::None;
  for (auto it = kVersionKeywords.rbegin(); it != kVersionKeywords.rend(); ++it) {
    if (IsKeywordMatch(buffer, start, keyEnd, *it)) {
      result = Result::Whitelist;
      break;
    }
  }
  if (result == Result::None) {
    for (std::string_view keyword : kCredentialKeywords) {
      if (IsKeywordMatch(buffer, start, keyEnd, keyword)) {
        result = Result::Sensitive;
        break;
      }
    }
  }
  if (result == Result::None) return Result::None;

  std::size_t separators = 0;
  while (pos < length && separators < kMaxSeparators && IsSeparator(buffer[pos])) {
    ++pos;
    ++separators;
  }
  if (pos >= length) return Result::None;
  while (pos < length && IsBlank(buffer[pos])) ++pos;
  if (pos >= length) return Result::None;
  const std::size_t valueStart = pos;
  while (pos < length && !IsValueEnd(buffer[pos])) ++pos;
  if (pos == valueStart) return Result::None;

  if (result != Result::None) matchLength = pos - start;
  return result;
}

bool SensitiveDataMaskerUtil::IsMatchUrl(const char* buffer, std::size_t start, std::size_t length,
                                         std::size_t& matchLength) {
  matchLength = 0;
  std::size_t pos = start;
  if (HasPrefix(buffer, start, length, "http")) {
    pos += 4;
    if (pos < length && buffer[pos] == 's') ++pos;
    if (pos >= length || buffer[pos] != ':') return false;
    ++pos;
    while (pos < length && (buffer[pos] == '/' || buffer[pos] == '\\')) ++pos;
  } else if (HasPrefix(buffer, start, length, "www.")) {
    pos += 4;
  } else {
    return false;
  }
  while (pos < length && !IsUrlTerminator(buffer[pos])) ++pos;
  matchLength = pos - start;
  return true;
}

bool SensitiveDataMaskerUtil::IsMatchIpAddress(const char* buffer, std::size_t start,
                                               std::size_t length, std::size_t& matchLength) {
  matchLength = 0;
  std::size_t pos = start;
  int dots = 0;
  int groupDigits = 0;
  int groupValue = 0;
  while (pos < length) {
    const char c = buffer[pos];
    if (IsDigit(c)) {
      const int value = groupValue * 10 + (c - '0');
      if (groupDigits == 3 || value > 255) break;
      groupValue = value;
      ++groupDigits;
      ++pos;
    } else if (c == '.') {
      if (groupDigits == 0 || dots >= 3) return false;
      ++dots;
      groupDigits = 0;
      groupValue = 0;
      ++pos;
    } else if (c == ':' && dots == 3 && groupDigits > 0) {
      ++pos;
      while (pos < length && IsDigit(buffer[pos])) ++pos;
      break;
    } else {
      break;
    }
  }
  if (dots != 3 || groupDigits == 0) return false;
  matchLength = pos - start;
  return true;
}

bool SensitiveDataMaskerUtil::IsMatchCredential(const char* buffer, std::size_t start,
                                                std::size_t length, std::size_t& matchLength) {
  matchLength = 0;
  if (!kCredentialFirstBytes[Byte(Lower(buffer[start]))]) return false;
  bool keywordFound = false;
  for (std::string_view keyword : kCredentialKeywords) {
    if (IsKeywordMatch(buffer, start, length, keyword)) {
      keywordFound = true;
      break;
    }
  }
  if (!keywordFound) return false;

  std::size_t pos = start;
  while (pos < length && buffer[pos] != '=' && buffer[pos] != ':') ++pos;
  if (pos >= length) return false;
  ++pos;
  while (pos < length && IsWhiteSpace(buffer[pos])) ++pos;
  if (pos >= length) {
    matchLength = length - start;
    return true;
  }
  const char quote = buffer[pos];
  if (quote == '"' || quote == '\'') {
    ++pos;
    while (pos < length && buffer[pos] != quote) {
      if (!IsCredentialChar(buffer[pos])) return false;
      ++pos;
    }
    if (pos < length) ++pos;  // the closing quote
  } else {
    while (pos < length && IsCredentialChar(buffer[pos])) ++pos;
  }
  matchLength = pos - start;
  return true;
}

void SensitiveDataMaskerUtil::WriteAsterisks(char* buffer, std::size_t capacity, std::size_t& writePos,
                                             std::size_t& readPos, std::size_t length) {
  for (std::size_t i = 0; i < length && writePos < capacity; ++i) buffer[writePos++] = '*';
  readPos += length;
}

}  // namespace vg::core
