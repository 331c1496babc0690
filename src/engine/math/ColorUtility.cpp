/*
 * Translates between Color and its text forms. Parsing branches on a leading '#': hex digits are
 * decoded into bytes, and other text is looked up in a table of names. Both parsing paths and the
 * hex output go through Color32, so channels have 8-bit precision.
 */
#include "engine/math/ColorUtility.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "engine/math/Color32.h"

namespace vg::engine {

namespace {
struct NamedColor {
  std::string_view name;
  Color32 value;
};

// Names must be lower case, since the lookup folds only the caller's text. These values differ
// from the Color constants in places: "green" is 128 here while Color::green is full intensity,
// which is "lime" in this table.
constexpr std::array<NamedColor, 22> kNames{{
    {"red", {255, 0, 0, 255}},         {"cyan", {0, 255, 255, 255}},
    {"blue", {0, 0, 255, 255}},        {"darkblue", {0, 0, 139, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},    {"lime", {0, 255, 0, 255}},
    {"fuchsia", {255, 0, 255, 255}},   {"white", {255, 255, 255, 255}},
    {"silver", {192, 192, 192, 255}},  {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},         {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},     {"maroon", {128, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},       {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},        {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},      {"magenta", {255, 0, 255, 255}},
}};

// Returns -1 for a character that is not a hex digit, which ParseHex tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerName) {
  if (text.size() != lowerName.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerName[i]) return false;
  }
  return true;
}

bool ParseHex(std::string_view digits, Color& color) {
  const bool shortForm = digits.size() == 3 || digits.size() == 4;
  if (!shortForm && digits.size() != 6 && digits.size() != 8) return false;
  const std::size_t perChannel = shortForm ? 1 : 2;
  // Alpha starts at 255 and is overwritten only when the text holds a fourth channel.
  std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
  for (std::size_t channel = 0; channel * perChannel < digits.size(); ++channel) {
    const int high = HexDigit(digits[channel * perChannel]);
    // The short form doubles each digit: "F80" gives 15 * 16 + 15 = 255, 8 * 16 + 8 = 136 and 0,
    // the same as "FF8800".
    const int low = shortForm ? high : HexDigit(digits[channel * perChannel + 1]);
    if (high < 0 || low < 0) return false;
    channels[channel] = static_cast<std::uint8_t>(high * 16 + low);
  }
  // Written only after every digit has been accepted, so a failed parse leaves the caller's colour
  // alone.
  color = Color32(channels[0], channels[1], channels[2], channels[3]).ToColor();
  return true;
}

std::string Hex(const Color& color, bool withAlpha) {
  const Color32 bytes = Color32::FromColor(color);
  // Room for eight digits and the terminating zero.
  char buffer[9];
  if (withAlpha) {
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", bytes.r, bytes.g, bytes.b, bytes.a);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", bytes.r, bytes.g, bytes.b);
  }
  return buffer;
}
}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
  // Text starting with '#' is settled here and never tried as a name.
  if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1), color);
  for (const NamedColor& named : kNames) {
    if (EqualsIgnoringCase(text, named.name)) {
      color = named.value.ToColor();
      return true;
    }
  }
  return false;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) { return Hex(color, false); }
std::string ColorUtility::ToHtmlStringRGBA(const Color& color) { return Hex(color, true); }

}  // namespace vg::engine
