#include "engine/storage/JsonText.h"

#include <algorithm>
#include <string_view>

namespace vg::engine {

namespace {

using Json = nlohmann::json;

// The DOM builder, keeping where and why parsing stopped instead of throwing.
class PositionRecorder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit PositionRecorder(Json& result) : json_sax_dom_parser(result, false) {}

  bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& failure) {
    failed = true;
    offset = position;
    id = failure.id;
    what = failure.what();
    return false;
  }

  bool failed = false;
  std::size_t offset = 0;
  int id = 0;
  std::string what;
};

// The library's message without its prefix, its position and the text it last read, e.g.
// "syntax error while parsing value - invalid literal".
std::string Reason(const PositionRecorder& recorder) {
  if (recorder.id == 406) return "number out of range";
  std::string text = recorder.what;
  const std::size_t column = text.find(", column ");
  if (column != std::string::npos) {
    const std::size_t colon = text.find(": ", column);
    if (colon != std::string::npos) text.erase(0, colon + 2);
  } else if (const std::size_t bracket = text.find("] "); bracket != std::string::npos) {
    text.erase(0, bracket + 2);
  }
  const std::size_t lastRead = text.find("; last read: ");
  if (lastRead == std::string::npos) return text;
  // What may follow the quoted text ("; expected ':'") names a token kind, not content; only
  // the library's own names are kept, so quoted text that looks alike never passes.
  static constexpr const char* kTokenKinds[] = {
      "true literal", "false literal", "null literal", "string literal", "number literal",
      "'['", "'{'", "']'", "'}'", "':'", "','", "end of input", "'[', '{', or a literal"};
  std::string expected;
  constexpr std::string_view kExpected = "; expected ";
  if (const std::size_t tail = text.rfind(kExpected); tail != std::string::npos && tail > lastRead) {
    const std::string kind = text.substr(tail + kExpected.size());
    for (const char* known : kTokenKinds) {
      if (kind == known) expected = std::string(kExpected) + kind;
    }
  }
  return text.substr(0, lastRead) + expected;
}

}  // namespace

std::string JsonTextPosition(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // The parser's offset counts the byte it stopped at.
  const std::size_t column = std::max<std::size_t>(offset - lineStart, 1);
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error) {
  error.clear();
  Json result;
  PositionRecorder recorder(result);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &recorder,
                                      nlohmann::detail::input_format_t::json, true);
  if (parsed && !recorder.failed) return result;
  error = JsonTextPosition(text, recorder.offset) + ": " + (recorder.failed ? Reason(recorder) : "malformed JSON");
  return std::nullopt;
}

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      if (depth > 0) --depth;
    }
  }
  return deepest;
}

}  // namespace vg::engine
