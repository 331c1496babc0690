/*
 * Turns a textual key into a list of name and index segments, then follows that list through a
 * JSON document. Parse reads the key once from left to right, remembering what kind of element
 * came last to decide what may follow, and gives up at the first error. Select applies the stored
 * segments in order, starting at the root, and stops at the first one that does not fit. A parsed
 * path holds no reference to the key or to a document, so it can be used on many documents.
 */
#include "assets/memory/JsonKeyPath.h"

#include <nlohmann/json.hpp>

namespace vg::assets {

namespace {

// The character for a message: printable ASCII as it is, anything else as its byte value.
std::string Shown(char c) {
  // Going through unsigned char keeps bytes from 0x80 up from becoming negative table indexes. A
  // space is shown as 0x20, since it would be hard to see between quotes.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// Characters that cannot appear in an unquoted property name: separators, the indexer and
// filter syntax we do not support, quotes, white space and control bytes. Bytes of multi-byte
// UTF-8 sequences are allowed.
bool IsNameChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return false;
  switch (c) {
    case '.':
    case '[':
    case ']':
    case '(':
    case ')':
    case '\'':
    case '"':
    case '*':
    case '?':
    case '@':
      return false;
    default:
      return true;
  }
}

// Positions are byte offsets counted from zero, so a multi-byte character moves later positions by
// more than one.
std::string At(std::size_t position) { return " at position " + std::to_string(position); }

}  // namespace

std::optional<JsonKeyPath> JsonKeyPath::Parse(std::string_view key, std::string& error) {
  error.clear();
  if (key.empty()) {
    error = "Path is empty";
    return std::nullopt;
  }
  if (key.size() > kMaxKeyLength) {
    error = "Path is longer than " + std::to_string(kMaxKeyLength) + " characters";
    return std::nullopt;
  }

  // Start allows a name or an indexer, Dot allows only a name, and Segment allows a dot, an
  // indexer or the end.
  enum class Last { Start, Dot, Segment };
  JsonKeyPath path;
  Last last = Last::Start;
  std::size_t pos = 0;
  const std::size_t n = key.size();

  // Both kinds of segment are added here, so the limit and the state change cannot drift apart. On
  // false, `error` is already set and the caller only has to return.
  auto addSegment = [&](Segment segment) {
    if (path.m_Segments.size() >= kMaxSegments) {
      error = "Path has more than " + std::to_string(kMaxSegments) + " segments";
      return false;
    }
    path.m_Segments.push_back(std::move(segment));
    last = Last::Segment;
    return true;
  };

  while (pos < n) {
    const char c = key[pos];
    if (c == '.') {
      // Catches a leading dot as well as the second dot of "a..b".
      if (last != Last::Segment) {
        error = "Empty property name" + At(pos);
        return std::nullopt;
      }
      last = Last::Dot;
      ++pos;
      continue;
    }
    if (c == '[') {
      // "a.[0]" is refused, but an indexer at the very start is fine and addresses a root array.
      if (last == Last::Dot) {
        error = "Empty property name" + At(pos);
        return std::nullopt;
      }
      const std::size_t open = pos++;
      std::uint64_t index = 0;
      std::size_t digits = 0;
      while (pos < n && key[pos] != ']') {
        const char d = key[pos];
        if (d < '0' || d > '9') {
          error = "Unexpected character " + Shown(d) + " in indexer" + At(pos);
          return std::nullopt;
        }
        index = index * 10 + static_cast<std::uint64_t>(d - '0');
        // Tested after each digit, so `index` cannot overflow however many digits follow. 1048576
        // itself is still accepted.
        if (index > kMaxIndex) {
          error = "Index exceeds " + std::to_string(kMaxIndex) + At(open);
          return std::nullopt;
        }
        ++digits;
        ++pos;
      }
      if (pos >= n) {
        error = "Path ended with an open indexer" + At(open);
        return std::nullopt;
      }
      if (digits == 0) {
        error = "Empty indexer" + At(open);
        return std::nullopt;
      }
      ++pos;  // ']'
      Segment segment;
      segment.index = static_cast<std::uint32_t>(index);
      segment.isIndex = true;
      if (!addSegment(std::move(segment))) return std::nullopt;
      continue;
    }
    if (last == Last::Segment) {
      // Only an indexer can end a segment without a dot, as in "a[0]b".
      error = "Unexpected character " + Shown(c) + " after indexer" + At(pos);
      return std::nullopt;
    }
    const std::size_t begin = pos;
    // A closing bracket does not end a name; it reaches the character check and is refused, as in
    // "a]".
    while (pos < n && key[pos] != '.' && key[pos] != '[') {
      if (!IsNameChar(key[pos])) {
        error = "Unexpected character " + Shown(key[pos]) + At(pos);
        return std::nullopt;
      }
      ++pos;
    }
    Segment segment;
    segment.name.assign(key.substr(begin, pos - begin));
    if (!addSegment(std::move(segment))) return std::nullopt;
  }
  if (last == Last::Dot) {
    error = "Path ended with '.'";
    return std::nullopt;
  }
  return path;
}

// The result points into `root` and is valid only while that document lives and is not
// restructured. A path without segments yields `root` itself.
const nlohmann::json* JsonKeyPath::Select(const nlohmann::json& root) const {
  const nlohmann::json* current = &root;
  for (const Segment& segment : m_Segments) {
    if (segment.isIndex) {
      // The bounds check has to precede the access, because operator[] on a const array does not
      // check the index.
      if (!current->is_array() || segment.index >= current->size()) return nullptr;
      current = &(*current)[segment.index];
    } else {
      if (!current->is_object()) return nullptr;
      // find is used because operator[] on a const object requires the key to exist. A member
      // holding JSON null counts as found and gives a non-null pointer.
      auto found = current->find(segment.name);
      if (found == current->end()) return nullptr;
      current = &*found;
    }
  }
  return current;
}

}  // namespace vg::assets
