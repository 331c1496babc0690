/*
 * Turns script text into a list of events sorted by frame and replays them through Input. Parse
 * splits the text into lines and words, and ReadLine makes each line an event or gives the reason
 * it is refused. Feed then walks the sorted list with a cursor that only moves forward, so frames
 * must be passed in rising order. It has to run before the frame's Input phase, which picks up
 * what was fed.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/input/Input.h"

namespace vg::engine {

namespace {

// The words are views into the line, so they are valid only as long as the script text is.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    // Blanks at the end of a line leave an empty word here, which is not kept.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// The whole word must be the number: "12px" stops at 'p' and is refused, as are an empty word, a
// leading '+' and a value that does not fit T.
template <class T>
std::optional<T> Number(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Names match exactly, case included: "escape" is not a known key.
std::optional<KeyCode> KeyNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, KeyCode> kKeys[] = {
      {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},           {"Return", KeyCode::Return},
      {"Escape", KeyCode::Escape},       {"Space", KeyCode::Space},       {"UpArrow", KeyCode::UpArrow},
      {"DownArrow", KeyCode::DownArrow}, {"RightArrow", KeyCode::RightArrow}, {"LeftArrow", KeyCode::LeftArrow},
      {"Z", KeyCode::Z},                 {"F1", KeyCode::F1}};
  for (const auto& [keyName, key] : kKeys) {
    if (keyName == name) return key;
  }
  return std::nullopt;
}

// The position in words[at], words[at + 1]; the reason in `reason` when refused.
std::optional<Vector2> Position(const std::vector<std::string_view>& words, std::size_t at, std::string& reason) {
  // An exact count also refuses extra words: a touch down has its position at word 4, so the line
  // must have 6 words.
  if (words.size() != at + 2) {
    reason = "expected x and y";
    return std::nullopt;
  }
  const std::optional<float> x = Number<float>(words[at]);
  const std::optional<float> y = Number<float>(words[at + 1]);
  // from_chars also reads "inf" and "nan". The finite test is needed for nan, which compares false
  // with the limit and would pass the range check.
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y) || std::fabs(*x) > InputScript::kMaxCoordinate ||
      std::fabs(*y) > InputScript::kMaxCoordinate) {
    reason = "the position is not two numbers within +-100000";
    return std::nullopt;
  }
  return Vector2(*x, *y);
}

// One line's event, or the reason it is refused.
std::optional<InputScript::Event> ReadLine(const std::vector<std::string_view>& words, std::string& reason) {
  using Kind = InputScript::Kind;
  InputScript::Event event;
  // The size is checked before words[0] is read; a line with one word takes the same refusal as a
  // bad frame number.
  const std::optional<long long> frame = words.size() >= 2 ? Number<long long>(words[0]) : std::nullopt;
  if (!frame || *frame < 0 || *frame > InputScript::kMaxFrame) {
    reason = "expected a frame number (0 to 100000000) and an event";
    return std::nullopt;
  }
  event.frame = *frame;
  const std::string_view what = words[1];
  if (what == "touch") {
    // Requiring four words here is what makes reading words[3] below valid. The exact count
    // depends on the phase and is checked there.
    const std::optional<int> finger = words.size() >= 4 ? Number<int>(words[2]) : std::nullopt;
    if (!finger || *finger < 0 || *finger > InputScript::kMaxFinger) {
      reason = "expected: touch <finger 0 to 31> down|move|up|cancel";
      return std::nullopt;
    }
    event.id = *finger;
    const std::string_view phase = words[3];
    if (phase == "down" || phase == "move") {
      event.kind = phase == "down" ? Kind::TouchDown : Kind::TouchMove;
      const std::optional<Vector2> at = Position(words, 4, reason);
      if (!at) return std::nullopt;
      event.position = *at;
      return event;
    }
    // Up and cancel take no position, so a trailing word falls through to the refusal below.
    if ((phase == "up" || phase == "cancel") && words.size() == 4) {
      event.kind = phase == "up" ? Kind::TouchUp : Kind::TouchCancel;
      return event;
    }
    reason = "expected: touch <finger> down <x> <y>, move <x> <y>, up or cancel";
    return std::nullopt;
  }
  if (what == "mouse") {
    event.kind = Kind::Mouse;
    const std::optional<Vector2> at = Position(words, 2, reason);
    if (!at) return std::nullopt;
    event.position = *at;
    return event;
  }
  if (what == "button") {
    const std::optional<int> button = words.size() == 4 ? Number<int>(words[2]) : std::nullopt;
    // words[3] is read only once button holds a value, which implies exactly four words.
    if (!button || *button < 0 || *button > 2 || (words[3] != "down" && words[3] != "up")) {
      reason = "expected: button <0|1|2> down|up";
      return std::nullopt;
    }
    event.id = *button;
    event.kind = words[3] == "down" ? Kind::ButtonDown : Kind::ButtonUp;
    return event;
  }
  if (what == "key") {
    const std::optional<KeyCode> key = words.size() == 4 ? KeyNamed(words[2]) : std::nullopt;
    const std::string_view action = words.size() == 4 ? words[3] : std::string_view();
    if (!key || (action != "down" && action != "up" && action != "tap")) {
      reason = "expected: key <name> down|up|tap (a known key name)";
      return std::nullopt;
    }
    event.key = *key;
    event.kind = action == "down" ? Kind::KeyDown : action == "up" ? Kind::KeyUp : Kind::KeyTap;
    return event;
  }
  // The quoted word is cut to 32 characters to keep the reason short.
  reason = "unknown event '" + std::string(what.substr(0, 32)) + "' (touch, mouse, button or key)";
  return std::nullopt;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
  InputScript script;
  if (text.size() > kMaxBytes) {
    script.m_Problems.push_back({0, "the script is longer than 1 MiB"});
    text = text.substr(0, kMaxBytes);
  }
  std::size_t number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Steps past the newline; for a last line without one this lands beyond the end and stops the
    // loop.
    at = end + 1;
    // Counted before blank and comment lines are skipped, so reported numbers match the lines of
    // the file.
    ++number;
    // Accepts files with CRLF line ends; otherwise the '\r' would stick to the last word and spoil
    // it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    // Tests the first word, not the first character, so indented comments are skipped too.
    // Comments come before the length check and may be longer than 256 characters.
    if (words.empty() || words[0].starts_with('#')) continue;
    std::string reason;
    if (line.size() > kMaxLineLength) {
      reason = "the line is longer than 256 characters";
    } else if (script.m_Events.size() >= kMaxEvents) {
      reason = "more than 100000 events";
    } else if (std::optional<Event> event = ReadLine(words, reason)) {
      script.m_Events.push_back(*event);
      continue;
    }
    script.m_Problems.push_back({number, std::move(reason)});
  }
  // The sort must be stable to keep file order within a frame: with lines for frames 5 (down), 2
  // (mouse) and 5 (up), the result is mouse, down, up.
  std::stable_sort(script.m_Events.begin(), script.m_Events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return script;
}

// Events of frames that were passed over are dropped, not fed late. Passing a frame lower than an
// earlier one does not rewind the cursor.
void InputScript::Feed(long long frame) {
  while (m_Next < m_Events.size() && m_Events[m_Next].frame < frame) ++m_Next;  // frames skipped
  // Stops at the first event of a later frame and leaves the cursor there for the next call.
  for (; m_Next < m_Events.size() && m_Events[m_Next].frame == frame; ++m_Next) {
    const Event& e = m_Events[m_Next];
    switch (e.kind) {
      case Kind::TouchDown: Input::BeginTouch(e.id, e.position); break;
      case Kind::TouchMove: Input::MoveTouch(e.id, e.position); break;
      case Kind::TouchUp: Input::EndTouch(e.id); break;
      case Kind::TouchCancel: Input::CancelTouch(e.id); break;
      case Kind::Mouse: Input::SetMousePosition(e.position); break;
      case Kind::ButtonDown: Input::SetMouseButton(e.id, true); break;
      case Kind::ButtonUp: Input::SetMouseButton(e.id, false); break;
      case Kind::KeyDown: Input::SetKey(e.key, true); break;
      case Kind::KeyUp: Input::SetKey(e.key, false); break;
      case Kind::KeyTap: Input::SimulateKeyDown(e.key); break;
    }
  }
}

}  // namespace vg::engine
