#include "core/util/SensitiveDataMaskerUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/storage/FileUtil.h"

namespace vg::core {
namespace {

using Result = SensitiveDataMaskerUtil::KeyValueMatchResult;

constexpr std::array<std::string_view, 17> kCredentialKeywords = {
    "appid",    "token",      "#uuid",    "app_id",      "secret",      "api_key",
    "api-key",  "access_key", "access-key", "credential", "password",   "passport_id",
    "distinct_id", "pwd",     "auth",     "session_key", "security_token"};

// The words that name a version: the value after one stays readable (a four-part version looks
// like an address), and so does every dotted quad inside a record ("{...}") that follows one.
// Matched like the credential words: in any case, also inside a longer key ("ResVersion",
// "PkgVersionMap", "LatestResVersion").
constexpr std::array<std::string_view, 14> kVersionKeywords = {
    "version",       "resversion",    "appversion",   "gameversion", "clientversion",
    "serverversion", "buildversion",  "pkgversion",   "res_version", "app_version",
    "game_version",  "res_ver",       "app_ver",      "resources"};

constexpr std::size_t kMaxKeyLength = 20;
constexpr std::size_t kMaxSeparators = 5;
// Characters between a version word and the "{" of its record ("\":{", " = {").
constexpr std::size_t kMaxRecordLead = 5;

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

bool HasPrefix(const char* buffer, std::size_t start, std::size_t end, std::string_view prefix) {
  return end - start >= prefix.size() && std::string_view(buffer + start, prefix.size()) == prefix;
}

// What can begin at a position: the kinds of the patterns found there.
enum PatternKind : std::uint8_t {
  kVersionKeyword = 1,     // the key-value rule's whitelist
  kCredentialKeyword = 2,  // the key-value rule's secrets and the credential rule
  kLinkStart = 4,          // "http" or "www." in any case; the link rule checks the exact bytes
  kAddressStart = 8,       // a digit that may begin four dotted groups
};

// One keyword matcher for every keyword of both lists (ASCII case ignored), the two link
// prefixes and "<digit>." for addresses, built once: a trie over byte classes (bytes that occur
// in no pattern share class 0, so the table stays small: states x 32 classes, a byte each) and,
// in front of it, a filter on the first two bytes of every pattern. Scanning a line costs one
// look-up of that filter per byte, independent from byte to byte; the trie is walked only where
// two bytes can begin a pattern, and answers which patterns start there.
class KeywordMatcher {
 public:
  static constexpr int kClasses = 32;
  static constexpr std::size_t kMaxStates = 256;
  static constexpr char kAnyDigit = '0';  // stands for every digit in a pattern

  KeywordMatcher() {
    std::vector<std::pair<std::string_view, std::uint8_t>> patterns;
    for (std::string_view keyword : kVersionKeywords) patterns.emplace_back(keyword, kVersionKeyword);
    for (std::string_view keyword : kCredentialKeywords) patterns.emplace_back(keyword, kCredentialKeyword);
    patterns.emplace_back("http", kLinkStart);
    patterns.emplace_back("www.", kLinkStart);
    patterns.emplace_back("0.", kAddressStart);

    m_Class.fill(0);
    int classes = 1;  // class 0: every byte no pattern contains
    for (const auto& pattern : patterns) {
      for (char c : pattern.first) {
        if (m_Class[Byte(c)] == 0) m_Class[Byte(c)] = static_cast<std::uint8_t>(classes++);
      }
    }
    if (classes > kClasses) throw std::logic_error("keyword matcher: too many byte classes");
    for (char c = 'A'; c <= 'Z'; ++c) m_Class[Byte(c)] = m_Class[Byte(static_cast<char>(c + 32))];
    for (char c = '0'; c <= '9'; ++c) m_Class[Byte(c)] = m_Class[Byte(kAnyDigit)];

    // State 0 is the root; a child 0 means none (the root is nobody's child).
    m_Child.assign(kClasses, 0);
    m_Terminal.assign(1, 0);
    m_PairStarts.fill(false);
    for (const auto& [text, kind] : patterns) {
      std::size_t state = 0;
      for (char c : text) {
        const std::size_t index = state * kClasses + m_Class[Byte(c)];
        if (m_Child[index] == 0) {
          const std::size_t child = m_Terminal.size();
          if (child >= kMaxStates) throw std::logic_error("keyword matcher: too many states");
          m_Child[index] = static_cast<std::uint8_t>(child);
          m_Child.resize(m_Child.size() + kClasses, 0);
          m_Terminal.push_back(0);
        }
        state = m_Child[index];
      }
      m_Terminal[state] |= kind;
      m_PairStarts[PairIndex(m_Class[Byte(text[0])], m_Class[Byte(text[1])])] = true;
    }
  }

  std::uint8_t ClassOf(char c) const { return m_Class[Byte(c)]; }
  // Whether some pattern begins with two bytes of these classes.
  bool PairStarts(std::uint8_t first, std::uint8_t second) const { return m_PairStarts[PairIndex(first, second)]; }

  // The kinds of the patterns that start exactly at `start`.
  std::uint8_t KindsAt(const char* text, std::size_t start, std::size_t end) const {
    std::size_t state = 0;
    std::uint8_t kinds = 0;
    for (std::size_t i = start; i < end; ++i) {
      state = m_Child[state * kClasses + m_Class[Byte(text[i])]];
      if (state == 0) break;
      kinds |= m_Terminal[state];
    }
    return kinds;
  }

 private:
  static std::size_t PairIndex(std::uint8_t first, std::uint8_t second) {
    return static_cast<std::size_t>(first) * kClasses + second;
  }

  std::array<std::uint8_t, 256> m_Class{};
  std::array<bool, kClasses * kClasses> m_PairStarts{};
  std::vector<std::uint8_t> m_Child;     // state * kClasses + class -> child state
  std::vector<std::uint8_t> m_Terminal;  // kinds of the patterns that end in the state
};

const KeywordMatcher& Matcher() {
  static const KeywordMatcher matcher;
  return matcher;
}

// A position where some rule may match, with the kinds of the patterns that start there.
struct Candidate {
  std::size_t position;
  std::uint8_t kinds;
};

// Every position where a rule can match, in ascending order: a keyword or a link prefix starts
// there, or it is one of the last three digits before a "." (an address cannot start anywhere
// else: its first group has at most three digits and a dot must follow). Everywhere else the
// line is copied as it is.
void FindCandidates(const char* text, std::size_t length, std::vector<Candidate>& candidates) {
  candidates.clear();
  if (length < 2) return;
  const KeywordMatcher& matcher = Matcher();
  const std::uint8_t digitClass = matcher.ClassOf(KeywordMatcher::kAnyDigit);
  std::uint8_t current = matcher.ClassOf(text[0]);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const std::uint8_t next = matcher.ClassOf(text[i + 1]);
    if (matcher.PairStarts(current, next)) [[unlikely]] {
      if (current == digitClass) {
        // No candidate lies among these digits yet: only addresses start at a digit.
        std::size_t first = i;
        while (first > 0 && i - first < 2 && IsDigit(text[first - 1])) --first;
        for (std::size_t p = first; p <= i; ++p) candidates.push_back({p, kAddressStart});
      } else if (const std::uint8_t kinds = matcher.KindsAt(text, i, length); kinds != 0) {
        candidates.push_back({i, kinds});
      }
    }
    current = next;
  }
}

// Each thread that masks keeps one scratch line and one candidate list; they only grow.
thread_local std::string t_Scratch;
thread_local std::vector<Candidate> t_Candidates;

// Where the record that follows a version key ending at `keyEnd` ends (after its closing brace,
// or the end of the line when it does not close); 0 when no record follows.
std::size_t VersionRecordEnd(const char* buffer, std::size_t keyEnd, std::size_t length) {
  std::size_t pos = keyEnd;
  while (pos < length && pos - keyEnd < kMaxRecordLead && buffer[pos] != '{' &&
         (IsSeparator(buffer[pos]) || buffer[pos] == '"' || buffer[pos] == '\'')) {
    ++pos;
  }
  if (pos >= length || buffer[pos] != '{') return 0;
  std::size_t depth = 0;
  for (; pos < length; ++pos) {
    if (buffer[pos] == '{') {
      ++depth;
    } else if (buffer[pos] == '}' && --depth == 0) {
      return pos + 1;
    }
  }
  return length;
}

// The key-value rule once the keyword at `start` is known (`kinds`). A version key followed by
// a record answers Whitelist with the key alone as its span and the record's end in
// `recordEnd` (the record's contents go through the rules, dotted quads excepted).
Result MatchKeyValueWithKinds(const char* buffer, std::size_t start, std::size_t length,
                              std::uint8_t kinds, std::size_t& matchLength, std::size_t* recordEnd = nullptr) {
  matchLength = 0;
  std::size_t pos = start;
  while (pos < length && pos - start < kMaxKeyLength && IsKeyChar(buffer[pos])) ++pos;
  if (pos - start < 3) return Result::None;
  if (recordEnd != nullptr && (kinds & kVersionKeyword) != 0) {
    if (const std::size_t end = VersionRecordEnd(buffer, pos, length); end != 0) {
      matchLength = pos - start;
      *recordEnd = std::max(*recordEnd, end);
      return Result::Whitelist;
    }
  }

  // The keyword decides the result (every keyword is made of key characters and shorter than
  // the longest key, so a keyword found here lies inside the key); the separators and the value
  // only give the span.
  Result result = Result::None;
  if ((kinds & kVersionKeyword) != 0) {
    result = Result::Whitelist;
  } else if ((kinds & kCredentialKeyword) != 0) {
    result = Result::Sensitive;
  } else {
    return Result::None;
  }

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

  matchLength = pos - start;
  return result;
}

// The credential rule once a credential keyword is known to start at `start`.
bool MatchCredentialValue(const char* buffer, std::size_t start, std::size_t length,
                          std::size_t& matchLength) {
  matchLength = 0;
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
      if (!SensitiveDataMaskerUtil::IsCredentialChar(buffer[pos])) return false;
      ++pos;
    }
    if (pos < length) ++pos;  // the closing quote
  } else {
    while (pos < length && SensitiveDataMaskerUtil::IsCredentialChar(buffer[pos])) ++pos;
  }
  matchLength = pos - start;
  return true;
}

// The rules in their order at each candidate; positions between candidates stay as they are.
void ApplyRules(char* buffer, std::size_t length, const std::vector<Candidate>& candidates) {
  std::size_t read = 0;  // the write position always equals it: every rule keeps the length
  std::size_t recordEnd = 0;  // inside a version record dotted quads are versions
  for (const Candidate& candidate : candidates) {
    if (candidate.position < read) continue;  // inside a span already handled
    read = candidate.position;
    const std::size_t rest = length - read;
    std::size_t span = 0;
    if ((candidate.kinds & (kVersionKeyword | kCredentialKeyword)) != 0 && IsLetter(buffer[read]) && rest >= 3) {
      const Result result = MatchKeyValueWithKinds(buffer, read, length, candidate.kinds, span, &recordEnd);
      if (result == Result::Whitelist) {
        read += span;
        continue;
      }
      if (result == Result::Sensitive) {
        std::size_t write = read;
        SensitiveDataMaskerUtil::WriteAsterisks(buffer, length, write, read, span);
        continue;
      }
    }
    bool matched = false;
    if (rest > 6 && (candidate.kinds & kLinkStart) != 0) {
      matched = SensitiveDataMaskerUtil::IsMatchUrl(buffer, read, length, span);
    }
    if (!matched && rest > 6 && (candidate.kinds & kAddressStart) != 0 && read >= recordEnd) {
      matched = SensitiveDataMaskerUtil::IsMatchIpAddress(buffer, read, length, span);
    }
    if (!matched && rest >= 3 && (candidate.kinds & kCredentialKeyword) != 0) {
      matched = MatchCredentialValue(buffer, read, length, span);
    }
    if (matched && span > 0) {
      std::size_t write = read;
      SensitiveDataMaskerUtil::WriteAsterisks(buffer, length, write, read, span);
      continue;
    }
    ++read;
  }
}

}  // namespace

bool SensitiveDataMaskerUtil::IsUrlTerminator(char c) {
  return Byte(c) <= 32 || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool SensitiveDataMaskerUtil::IsCredentialChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '/' || c == '=';
}

void SensitiveDataMaskerUtil::MaskSensitiveInformation(std::string_view input, std::string& out) {
  if (input.empty()) return;
  std::vector<Candidate>& candidates = t_Candidates;
  FindCandidates(input.data(), input.size(), candidates);
  const std::size_t begin = out.size();
  out.append(input);
  if (!candidates.empty()) ApplyRules(out.data() + begin, input.size(), candidates);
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
  std::vector<Candidate>& candidates = t_Candidates;
  FindCandidates(buffer, length, candidates);
  if (!candidates.empty()) ApplyRules(buffer, length, candidates);
}

SensitiveDataMaskerUtil::KeyValueMatchResult SensitiveDataMaskerUtil::MatchKeyValue(
    const char* buffer, std::size_t start, std::size_t length, std::size_t& matchLength) {
  matchLength = 0;
  if (start >= length || !IsLetter(buffer[start])) return Result::None;
  const std::uint8_t kinds = Matcher().KindsAt(buffer, start, length);
  return MatchKeyValueWithKinds(buffer, start, length, kinds, matchLength);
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
  if (start >= length || (Matcher().KindsAt(buffer, start, length) & kCredentialKeyword) == 0) return false;
  return MatchCredentialValue(buffer, start, length, matchLength);
}

void SensitiveDataMaskerUtil::WriteAsterisks(char* buffer, std::size_t capacity, std::size_t& writePos,
                                             std::size_t& readPos, std::size_t length) {
  for (std::size_t i = 0; i < length && writePos < capacity; ++i) buffer[writePos++] = '*';
  readPos += length;
}

}  // namespace vg::core
