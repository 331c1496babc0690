/*
 * Turns composite formats such as "{0,6:F1}" into text and compares each result with the exact
 * string expected, or expects FormatError. A table of deferred calls covers formats that succeed,
 * with values from booleans and enums to the extreme 64-bit integers. Further tests cover
 * malformed text, an index past the arguments, and specifiers that don't suit the argument's type.
 * The last test feeds cut and altered formats to Format and checks no output: it passes as long as
 * nothing but FormatError is thrown.
 */
#include "core/text/CompositeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vg::core {
namespace {

// Printed through the ToString overload below, which sits in the same namespace as the enum.
// Without that overload "state {0}" would have no way to arrive at the name "Awake".
enum class Phase { Awake, Game };
std::string_view ToString(Phase phase) { return phase == Phase::Awake ? "Awake" : "Game"; }

struct Record {
  int id;
};
// Returns an owned string, where the Phase overload returns a view of a literal, so the table
// covers both kinds of return type.
std::string ToString(const Record& record) { return "Record#" + std::to_string(record.id); }

// The call is wrapped in a function so that it runs in the loop, under the trace naming its row,
// and not while the table is being built. It also lets rows with different argument types and
// counts share one array.
struct FormatCase {
  const char* name;
  std::function<std::string()> format;
  const char* expected;
};

// Doubled braces are literals, so "{{{0}}}" with 1 reads as "{", the item, then "}", giving "{1}".
// Alignment is applied after the specifier: 2.3 with F1 is "2.3", which width 6 pads to "   2.3".
TEST(CompositeFormatTest, FormatsLikeTheInvariantCulture) {
  // The closures that use these two values copy them. A precision has no effect on NaN, which
  // prints as "NaN" even with F2.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Several rows sit on either side of a switch in notation: a double prints 1e14 in full but 1e15
  // as "1E+15", and 0.0001 in full but 0.00001 as "1E-05". Hex follows the width of the argument's
  // type, so -1 gives eight digits as int and sixteen as int64. P multiplies by 100, so 12 becomes
  // "1,200 %". Width counts characters and not bytes: "秒" is three bytes long yet still gets two
  // spaces in a field of 3.
  const FormatCase cases[] = {
      {"plain text", [] { return FormatText("no items"); }, "no items"},
      {"escaped braces", [] { return FormatText("{{{0}}}", 1); }, "{1}"},
      {"reused index", [] { return FormatText("{0} {1} {0}", "a", true); }, "a True a"},
      {"false", [] { return FormatText("{0}", false); }, "False"},
      {"null prints nothing", [] { return FormatText("[{0}]", nullptr); }, "[]"},
      {"null C string", [] { return FormatText("[{0}]", static_cast<const char*>(nullptr)); }, "[]"},
      {"char", [] { return FormatText("{0}", 'c'); }, "c"},
      {"enum ToString", [] { return FormatText("state {0}", Phase::Awake); }, "state Awake"},
      {"record ToString", [] { return FormatText("{0}", Record{7}); }, "Record#7"},
      {"exception", [] { return FormatText("{0}", std::runtime_error("boom")); }, "boom"},
      {"int", [] { return FormatText("{0}", -42); }, "-42"},
      {"int64 min", [] { return FormatText("{0}", INT64_MIN); }, "-9223372036854775808"},
      {"uint64 max", [] { return FormatText("{0}", UINT64_MAX); }, "18446744073709551615"},
      {"D4", [] { return FormatText("{0:D4}", 7); }, "0007"},
      {"D4 negative", [] { return FormatText("{0:d4}", -7); }, "-0007"},
      {"D2 wider value", [] { return FormatText("{0:D2}", 2026); }, "2026"},
      {"F default 2", [] { return FormatText("{0:F}", 2); }, "2.00"},
      {"F2", [] { return FormatText("{0:F2}", 3.14159); }, "3.14"},
      {"F2 float", [] { return FormatText("{0:F2}", 1.5f); }, "1.50"},
      {"F0 rounds", [] { return FormatText("{0:F0}", 2.6); }, "3"},
      {"F2 small negative keeps sign", [] { return FormatText("{0:F2}", -0.001); }, "-0.00"},
      {"F2 rounds up through nines", [] { return FormatText("{0:F2}", 9.999); }, "10.00"},
      {"N", [] { return FormatText("{0:N}", 1234567.891); }, "1,234,567.89"},
      {"N0 negative int", [] { return FormatText("{0:N0}", -1234); }, "-1,234"},
      {"N0 int64 min", [] { return FormatText("{0:N0}", INT64_MIN); }, "-9,223,372,036,854,775,808"},
      {"N1 float", [] { return FormatText("{0:N1}", 0.26f); }, "0.3"},
      {"X", [] { return FormatText("{0:X}", 255); }, "FF"},
      {"x8", [] { return FormatText("{0:x8}", 255); }, "000000ff"},
      {"X negative int", [] { return FormatText("{0:X}", -1); }, "FFFFFFFF"},
      {"X negative int64", [] { return FormatText("{0:X}", std::int64_t{-1}); }, "FFFFFFFFFFFFFFFF"},
      {"X2 byte", [] { return FormatText("{0:X2}", std::uint8_t{10}); }, "0A"},
      {"P", [] { return FormatText("{0:P}", 0.5); }, "50.00 %"},
      {"P1", [] { return FormatText("{0:P1}", 0.1234); }, "12.3 %"},
      {"P0 int", [] { return FormatText("{0:P0}", 12); }, "1,200 %"},
      {"E", [] { return FormatText("{0:E}", 1234.5); }, "1.234500E+003"},
      {"e2", [] { return FormatText("{0:e2}", 0.000123); }, "1.23e-004"},
      {"E1 int", [] { return FormatText("{0:E1}", 12345); }, "1.2E+004"},
      {"G", [] { return FormatText("{0:G}", 1234.5); }, "1234.5"},
      {"G3", [] { return FormatText("{0:G3}", 1234.5); }, "1.23E+03"},
      {"G3 int", [] { return FormatText("{0:G3}", 12345); }, "1.23E+04"},
      {"G int", [] { return FormatText("{0:G}", 5); }, "5"},
      {"R", [] { return FormatText("{0:R}", 0.1); }, "0.1"},
      {"float shortest", [] { return FormatText("{0}", 0.1f); }, "0.1"},
      {"float seven digits", [] { return FormatText("{0}", 1234567.0f); }, "1234567"},
      {"float exponent", [] { return FormatText("{0}", 1e7f); }, "1E+07"},
      {"double shortest", [] { return FormatText("{0}", 0.1); }, "0.1"},
      {"double third", [] { return FormatText("{0}", 1.0 / 3.0); }, "0.3333333333333333"},
      {"double 1e14", [] { return FormatText("{0}", 1e14); }, "100000000000000"},
      {"double 1e15", [] { return FormatText("{0}", 1e15); }, "1E+15"},
      {"double 0.0001", [] { return FormatText("{0}", 0.0001); }, "0.0001"},
      {"double 0.00001", [] { return FormatText("{0}", 0.00001); }, "1E-05"},
      {"negative zero", [] { return FormatText("{0}", -0.0); }, "-0"},
      {"zero", [] { return FormatText("{0}", 0.0); }, "0"},
      {"double -60", [] { return FormatText("{0}", -60.0); }, "-60"},
      {"NaN", [nan] { return FormatText("{0:F2}", nan); }, "NaN"},
      {"infinity", [inf] { return FormatText("{0}", -inf); }, "-Infinity"},
      {"right align", [] { return FormatText("{0,5}|", "ab"); }, "   ab|"},
      {"left align", [] { return FormatText("{0,-5}|", "ab"); }, "ab   |"},
      {"align with format", [] { return FormatText("{0,6:F1}", 2.3); }, "   2.3"},
      {"align shorter than text", [] { return FormatText("{0,2}", "abcd"); }, "abcd"},
      {"align counts characters", [] { return FormatText("{0,3}", "秒"); }, "  秒"},
      {"spaces inside item", [] { return FormatText("{0 , -3 :D2}|", 5); }, "05 |"},
      {"string ignores specifier", [] { return FormatText("{0:F2}", "x"); }, "x"},
  };
  for (const FormatCase& c : cases) {
    // Adds the row's name to a failure message, since the assertion below is the same line for
    // each row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.format(), c.expected);
  }
}

// The list mixes broken syntax, such as a missing brace, index or width, with well-formed items
// that ask for something unusable: an index or width of 99999999, an unknown specifier Z, a
// picture such as 0.00, or a precision of 100.
TEST(CompositeFormatTest, MalformedFormatsThrowFormatError) {
  const char* formats[] = {
      "{",      "}",       "a}b",      "{0",       "{0,",      "{0,}",   "{0,-}",    "{a}",
      "{}",     "{ 0}",    "{-1}",     "{1}",      "{0:F2{",   "{0:F2",  "{0,5x}",   "{99999999}",
      "{0,99999999}", "{0:Z}", "{0:0.00}", "{0:F100}", "{0:D-1}",
  };
  // A single double makes index 0 valid and "{1}" the first index out of range. It also lets
  // "{0:Z}" fail on its specifier and not on its index.
  const FormatArg args[] = {FormatArg(1.5)};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    std::string out;
    // Checks the exception type alone. What out holds after a throw is left open, so callers can't
    // take from this test that it stays empty.
    EXPECT_THROW(Format(out, format, args), FormatError);
  }
}

TEST(CompositeFormatTest, IndexOutOfRangeNamesTheProblem) {
  // Uses try and catch because the message is inspected too, which EXPECT_THROW can't do. With two
  // arguments the valid indexes are 0 and 1, so "{2}" is one past the end.
  try {
    FormatText("{2}", 1, 2);
    // Reached when no exception came, and it ends the test as failed. Without it a call that
    // wrongly succeeded would pass unnoticed.
    FAIL() << "no exception";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("less than the size of the argument list"), std::string::npos);
  }
}

// X and D need an integer and R needs a floating-point value. The argument isn't converted to suit
// the specifier, so even 1.5f with D2 throws.
TEST(CompositeFormatTest, IntegersRefuseFloatOnlyAndFloatsRefuseIntegerOnlySpecifiers) {
  EXPECT_THROW(FormatText("{0:X}", 1.5), FormatError);
  EXPECT_THROW(FormatText("{0:D2}", 1.5f), FormatError);
  EXPECT_THROW(FormatText("{0:R}", 3), FormatError);
}

// Every prefix and every single-byte corruption of some tricky formats either formats or throws
// FormatError; the sanitizers catch any read outside the text.
TEST(CompositeFormatTest, TruncatedAndCorruptedFormatsNeverReadOutOfBounds) {
  // Unaltered, each seed formats with the arguments below. Together they combine alignment,
  // precision, escaped braces and reordered indexes, so a cut can land inside any of these.
  const std::string seeds[] = {"{0,-8:F2}|{1:X8}{{}}", "{1:N3} {0,12:E4} {2:P1}", "{2,3}{0:G17}"};
  const FormatArg args[] = {FormatArg(-1234.5678), FormatArg(std::int64_t{-77}), FormatArg("t")};
  // The punctuation opens, closes or splits an item in the wrong place, '9' makes an index or
  // width too large, and 'Z' is an unknown specifier. The zero byte checks that the parser goes by
  // the view's length and not by a terminator.
  const char replacements[] = {'{', '}', ',', ':', '-', '9', 'Z', '\0'};
  for (const std::string& seed : seeds) {
    // Both ends are included, so the empty format and the whole seed are tried as well as each cut
    // between them.
    for (std::size_t length = 0; length <= seed.size(); ++length) {
      // When at equals length there is no byte to replace and the guard below skips the write, so
      // each prefix also runs once per replacement without being altered.
      for (std::size_t at = 0; at <= length; ++at) {
        for (char replacement : replacements) {
          std::string format = seed.substr(0, length);
          if (at < format.size()) format[at] = replacement;
          // A heap copy of exactly the format's size, so any overread is reported.
          std::vector<char> exact(format.begin(), format.end());
          std::string out;
          // Catches FormatError and nothing else: another exception type leaves the test body and
          // fails the test.
          try {
            Format(out, std::string_view(exact.data(), exact.size()), args);
          } catch (const FormatError&) {
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vg::core
