/*
 * Walks a line once from left to right and overwrites sensitive spans with stars. At each position
 * KeyValue goes first: it can pass over a version key and its value untouched, or have a
 * credential starred. Only when it finds nothing do Url, Address and Credential get their turn,
 * and the first match wins. A match moves the scan past its span, otherwise it moves on by one
 * character. A version record found by KeyValue also turns Address off until the scan reaches the
 * record's end.
 */
#pragma once
// The masking rules written the plain way, as a reference: at every position of the line each
// rule is tried in its order, and each keyword of both lists is compared in a loop. No automaton,
// no candidate positions, no regular expressions. Tests compare the masker with it on generated
// lines; the masking benchmark measures it beside the masker.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vg::test {

class PlainScanMasker {
 public:
  // Masks `line` in place (same length).
  static void Mask(std::string& line) {
    const std::size_t length = line.size();
    char* b = line.data();
    std::size_t r = 0;
    std::size_t recordEnd = 0;  // the end of the version record the scan is in
    while (r < length) {
      const std::size_t rest = length - r;
      std::size_t span = 0;
      if (IsLetter(b[r]) && rest >= 3) {
        const int result = KeyValue(b, r, length, span, recordEnd);
        if (result == kWhitelist) {
          r += span;
          continue;
        }
        if (result == kSensitive) {
          Stars(b, r, span);
          continue;
        }
      }
      bool matched = rest > 6 && Url(b, r, length, span);
      if (!matched && rest > 6 && r >= recordEnd) matched = Address(b, r, length, span);
      if (!matched && rest >= 3) matched = Credential(b, r, length, span);
      // An empty span would not advance r and the loop would never end.
      if (matched && span > 0) {
        Stars(b, r, span);
        continue;
      }
      ++r;
    }
  }

 private:
  static constexpr int kNone = 0, kWhitelist = 1, kSensitive = 2;

  // Entries must be in lower case, because Keyword lowers only the line's side.
  static constexpr std::array<std::string_view, 17> kCredentialKeywords = {
      "appid",   "token",      "#uuid",      "app_id",   "secret",      "api_key",
      "api-key", "access_key", "access-key", "credential", "password", "passport_id",
      "distinct_id", "pwd",    "auth",       "session_key", "security_token"};
  static constexpr std::array<std::string_view, 14> kVersionKeywords = {
      "version",       "resversion",   "appversion",  "gameversion", "clientversion", "serverversion",
      "buildversion",  "pkgversion",   "res_version", "app_version", "game_version",  "res_ver",
      "app_ver",       "resources"};

  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsKeyChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-'; }
  static bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
  static bool IsSeparator(char c) { return IsBlank(c) || c == ':' || c == '='; }
  static bool IsValueEnd(char c) { return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';' || c == '}'; }
  static bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool IsLinkEnd(char c) {
    // Without the cast, bytes above 127 would be negative where char is signed, and would end a
    // link inside UTF-8 text.
    return static_cast<unsigned char>(c) <= 32 || c == '"' || c == '\'' || c == '<' || c == '>';
  }
  static bool IsCredentialChar(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '/' || c == '='; }
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

  // Compares only a prefix and ignores ASCII case, so Version and versionName both match
  // "version".
  static bool Keyword(const char* b, std::size_t start, std::size_t end, std::string_view keyword) {
    if (end - start < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      if (Lower(b[start + i]) != keyword[i]) return false;
    }
    return true;
  }

  // Moves r past the stars, so they are not scanned again.
  static void Stars(char* b, std::size_t& r, std::size_t span) {
    for (std::size_t i = 0; i < span; ++i) b[r + i] = '*';
    r += span;
  }

  // A version key followed by a record ("{" after at most five separators or quotes): the key
  // alone is whitelisted and the record runs to its closing brace (or the end of the line).
  static int KeyValue(const char* b, std::size_t start, std::size_t length, std::size_t& span,
                      std::size_t& recordEnd) {
    // A key is cut at 20 characters; key characters beyond that are read as part of the value.
    std::size_t pos = start;
    while (pos < length && pos - start < 20 && IsKeyChar(b[pos])) ++pos;
    const std::size_t keyEnd = pos;
    if (keyEnd - start < 3) return kNone;
    bool versionKey = false;
    for (std::string_view keyword : kVersionKeywords) versionKey = versionKey || Keyword(b, start, keyEnd, keyword);
    if (versionKey) {
      std::size_t open = keyEnd;
      while (open < length && open - keyEnd < 5 && b[open] != '{' &&
             (IsSeparator(b[open]) || b[open] == '"' || b[open] == '\'')) {
        ++open;
      }
      if (open < length && b[open] == '{') {
        std::size_t end = length;
        int depth = 0;
        // Counting depth keeps a nested object from ending the record early: in {"a":{}} it goes
        // 1, 2, 1, 0.
        for (std::size_t i = open; i < length; ++i) {
          if (b[i] == '{') ++depth;
          if (b[i] == '}' && --depth == 0) {
            end = i + 1;
            break;
          }
        }
        // A version record nested in another must not shorten the outer one's end.
        if (end > recordEnd) recordEnd = end;
        span = keyEnd - start;
        return kWhitelist;
      }
    }
    std::size_t separators = 0;
    while (pos < length && separators < 5 && IsSeparator(b[pos])) ++pos, ++separators;
    if (pos >= length) return kNone;
    while (pos < length && IsBlank(b[pos])) ++pos;
    if (pos >= length) return kNone;
    const std::size_t valueStart = pos;
    while (pos < length && !IsValueEnd(b[pos])) ++pos;
    // An empty value, as in "token, x=1", is no match here, though Credential may still take it.
    if (pos == valueStart) return kNone;
    int result = kNone;
    for (auto it = kVersionKeywords.rbegin(); it != kVersionKeywords.rend() && result == kNone; ++it) {
      if (Keyword(b, start, keyEnd, *it)) result = kWhitelist;
    }
    for (std::size_t i = 0; i < kCredentialKeywords.size() && result == kNone; ++i) {
      if (Keyword(b, start, keyEnd, kCredentialKeywords[i])) result = kSensitive;
    }
    // The span takes in key, separators and value but not the end mark: "password=abc," gives 12
    // and keeps the comma.
    if (result != kNone) span = pos - start;
    return result;
  }

  static bool Url(const char* b, std::size_t start, std::size_t length, std::size_t& span) {
    const std::string_view text(b + start, length - start);
    std::size_t pos = start;
    if (text.substr(0, 4) == "http") {
      pos += 4;
      if (pos < length && b[pos] == 's') ++pos;
      if (pos >= length || b[pos] != ':') return false;
      ++pos;
      while (pos < length && (b[pos] == '/' || b[pos] == '\\')) ++pos;
    } else if (text.substr(0, 4) == "www.") {
      pos += 4;
    } else {
      return false;
    }
    while (pos < length && !IsLinkEnd(b[pos])) ++pos;
    span = pos - start;
    return true;
  }

  // Reads four dotted numbers of at most three digits, each no larger than 255, and takes a port
  // after the last one into the span.
  static bool Address(const char* b, std::size_t start, std::size_t length, std::size_t& span) {
    std::size_t pos = start;
    int dots = 0, digits = 0, value = 0;
    while (pos < length) {
      const char c = b[pos];
      if (IsDigit(c)) {
        const int next = value * 10 + (c - '0');
        // Stopping here is not yet a failure: 10.0.0.2567 ends after 25, as 256 is too large, and
        // still matches with a span of 9.
        if (digits == 3 || next > 255) break;
        value = next;
        ++digits;
        ++pos;
      } else if (c == '.') {
        if (digits == 0 || dots >= 3) return false;
        ++dots;
        digits = value = 0;
        ++pos;
      } else if (c == ':' && dots == 3 && digits > 0) {
        ++pos;
        while (pos < length && IsDigit(b[pos])) ++pos;
        break;
      } else {
        break;
      }
    }
    if (dots != 3 || digits == 0) return false;
    span = pos - start;
    return true;
  }

  // Catches what KeyValue leaves, such as #uuid, which does not begin with a letter, or a key at
  // the end of the line without a value. The span runs from the keyword through the first = or :,
  // however far off, and the value after it; #uuid: "ab" gives 11.
  static bool Credential(const char* b, std::size_t start, std::size_t length, std::size_t& span) {
    bool found = false;
    for (std::size_t i = 0; i < kCredentialKeywords.size() && !found; ++i) {
      found = Keyword(b, start, length, kCredentialKeywords[i]);
    }
    if (!found) return false;
    std::size_t pos = start;
    while (pos < length && b[pos] != '=' && b[pos] != ':') ++pos;
    if (pos >= length) return false;
    ++pos;
    while (pos < length && IsWhiteSpace(b[pos])) ++pos;
    if (pos >= length) {
      span = length - start;
      return true;
    }
    const char quote = b[pos];
    if (quote == '"' || quote == '\'') {
      ++pos;
      while (pos < length && b[pos] != quote) {
        // One character outside the set rejects the whole quoted value, so this rule stars nothing
        // at this position.
        if (!IsCredentialChar(b[pos])) return false;
        ++pos;
      }
      // The closing quote belongs to the span; if it is missing, the span ends with the line.
      if (pos < length) ++pos;
    } else {
      while (pos < length && IsCredentialChar(b[pos])) ++pos;
    }
    span = pos - start;
    return true;
  }
};

}  // namespace vg::test
