// Colours written as text: every accepted form, the refusals (which leave the output alone) and
// the way back to hexadecimal.

#include "engine/math/ColorUtility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/math/Color32.h"

namespace vg::engine {
namespace {

// Each text is parsed into a colour preset to a known value, so one loop checks the return value,
// the parsed channels and, on refusal, that the preset survived.
TEST(ColorUtilityTest, ParsesHexFormsAndNamesAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    // An empty optional keeps a refusal apart from "#00000000", which is accepted and gives all
    // zeros.
    std::optional<Color32> expected;  // nullopt: refused
  };
  // Short forms double each digit: "#f80c" reads as ff, 88, 00, cc, which is 255, 136, 0, 204.
  // Forms without alpha digits give 255.
  const Case cases[] = {
      {"#F00", Color32(255, 0, 0, 255)},
      {"#f80c", Color32(255, 136, 0, 204)},          // short form with alpha, lower case
      {"#1A2b3C", Color32(26, 43, 60, 255)},
      {"#1A2B3C80", Color32(26, 43, 60, 128)},
      {"#00000000", Color32(0, 0, 0, 0)},
      {"red", Color32(255, 0, 0, 255)},
      {"Cyan", Color32(0, 255, 255, 255)},           // names in any case
      {"DARKBLUE", Color32(0, 0, 139, 255)},
      {"lightblue", Color32(173, 216, 230, 255)},
      {"purple", Color32(128, 0, 128, 255)},
      {"yellow", Color32(255, 255, 0, 255)},
      {"lime", Color32(0, 255, 0, 255)},
      {"fuchsia", Color32(255, 0, 255, 255)},
      {"magenta", Color32(255, 0, 255, 255)},
      {"white", Color32(255, 255, 255, 255)},
      {"silver", Color32(192, 192, 192, 255)},
      {"grey", Color32(128, 128, 128, 255)},
      {"black", Color32(0, 0, 0, 255)},
      {"orange", Color32(255, 165, 0, 255)},
      {"brown", Color32(165, 42, 42, 255)},
      {"maroon", Color32(128, 0, 0, 255)},
      {"green", Color32(0, 128, 0, 255)},
      {"olive", Color32(128, 128, 0, 255)},
      {"navy", Color32(0, 0, 128, 255)},
      {"teal", Color32(0, 128, 128, 255)},
      {"aqua", Color32(0, 255, 255, 255)},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#12", std::nullopt},
      {"#12345", std::nullopt},                     // five digits
      {"#1234567", std::nullopt},
      {"#123456789", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#12 456", std::nullopt},
      {"FF0000", std::nullopt},                     // hex needs the hash
      {"#red", std::nullopt},
      {"re d", std::nullopt},
      {"redd", std::nullopt},
      {" red", std::nullopt},
  };
  // None of these channels is a whole number of 255ths (0.25 is 63.75), so no text that parses to
  // bytes could produce this colour by chance.
  const Color untouched(0.25f, 0.5f, 0.75f, 0.125f);
  for (const Case& c : cases) {
    // Reset for each case; otherwise a colour from an earlier case could pass for an untouched
    // output.
    Color color = untouched;
    const bool parsed = ColorUtility::TryParseHtmlString(c.text, color);
    EXPECT_EQ(parsed, c.expected.has_value()) << '"' << c.text << '"';
    if (c.expected) {
      // An exact comparison, because the == of Color would let slightly different channels
      // through.
      EXPECT_TRUE(color.ExactlyEquals(c.expected->ToColor())) << c.text << ": " << color.ToString();
    } else {
      EXPECT_TRUE(color.ExactlyEquals(untouched)) << c.text << " changed the output";
    }
  }
  // Text with a NUL inside is not a shorter name.
  Color color = untouched;
  // The explicit length 5 covers r, e, d, NUL and x. Built from the pointer alone, the view would
  // end at the NUL and hold "red", which is a valid name.
  EXPECT_FALSE(ColorUtility::TryParseHtmlString(std::string_view("red\0x", 5), color));
}

TEST(ColorUtilityTest, WritesUpperCaseHexOfTheClampedRoundedChannels) {
  // 0.5 scales to 127.5 and rounds to 128, which is 80 in hex; the alpha of 0.2 is left out here
  // and becomes 51, or 33 in hex, in the RGBA form below.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1.0f, 0.5f, 0.0f, 0.2f)), "FF8000");
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(1.0f, 0.5f, 0.0f, 0.2f)), "FF800033");
  // 2.0 clamps to FF, -1.0 to 00, and 0.1 scales to 25.5 and rounds to 26, which is 1A.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(2.0f, -1.0f, 0.1f, 1.0f)), "FF001AFF");
  Color back;
  // The writer returns bare digits while the parser insists on the hash, so the caller has to add
  // it.
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), back));
  EXPECT_TRUE(Color32::FromColor(back) == Color32::FromColor(Color(0.2f, 0.4f, 0.6f, 0.8f)));
}

}  // namespace
}  // namespace vg::engine
