/*
 * Turns integers and floating-point values into text by way of a common form: a run of decimal
 * digits plus the position of the decimal point. Plain decimal and hex integers skip that form and
 * are copied from the conversion buffer. For the rest, std::to_chars supplies the digits, and a
 * shared set of writers lays them out as fixed, scientific or general text. The writers do not
 * round, so the digits must already be cut to the wanted precision: integers by RoundHalfUp,
 * floating point by std::to_chars.
 */
#include "core/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/text/CompositeFormat.h"

namespace vg::core::detail {
namespace {

// Precision above this is refused: it keeps every conversion inside the fixed stack buffers below.
constexpr int kMaxPrecision = 99;
// Shortest round-trip text switches to exponent notation beyond this many integer digits.
constexpr int kDoubleGeneralDigits = 15;
constexpr int kFloatGeneralDigits = 7;

struct Specifier {
  char letter = 0;  // 0: no specifier
  int precision = -1;  // -1: not given
};

// Splits "F2" into the letter F and precision 2; "F" alone leaves the precision at -1, so each
// format can apply its own default. Whether the letter suits the value's type is decided by the
// callers.
Specifier ParseSpecifier(std::string_view text) {
  Specifier spec;
  if (text.empty()) return spec;
  const char letter = text[0];
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (!isLetter) {
    throw FormatError("Input string was not in a correct format: custom numeric format '" +
                      std::string(text) + "' is not supported.");
  }
  spec.letter = letter;
  if (text.size() == 1) return spec;
  int precision = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch < '0' || ch > '9') {
      throw FormatError("Input string was not in a correct format: custom numeric format '" +
                        std::string(text) + "' is not supported.");
    }
    precision = precision * 10 + (ch - '0');
    // Tested inside the loop, so a long run of digits is refused before the int can overflow.
    if (precision > kMaxPrecision) {
      throw FormatError("Input string was not in a correct format: precision of '" +
                        std::string(text) + "' is above 99.");
    }
  }
  spec.precision = precision;
  return spec;
}

// For a well-formed specifier whose letter does not fit the type, such as X on a double or R on an
// integer.
[[noreturn]] void ThrowBadSpecifier(std::string_view text) {
  throw FormatError("Format specifier was invalid: '" + std::string(text) + "'.");
}

// value = 0.d1 d2 ... dn x 10^scale; zero has no digits and scale 0.
struct Digits {
  static constexpr int kCapacity = 512;
  char digit[kCapacity];
  int count = 0;
  int scale = 0;
  bool negative = false;

  // Positions outside the stored digits read as zero, which supplies padding on both sides. 0.05
  // is the digit 5 with scale -1, so its two decimals read At(-1) and At(0) and give "05".
  char At(int index) const { return index >= 0 && index < count ? digit[index] : '0'; }

  void TrimZeros() {
    while (count > 0 && digit[count - 1] == '0') --count;
    // Zero needs one fixed form: "0.00e+00" would otherwise keep scale -2, and AppendGeneral would
    // print "0.00" instead of "0".
    if (count == 0) scale = 0;
  }
};

// Reads the digits of a to_chars text ("123.4500", "1.25e-07", "0e+00") into `out`.
void ReadCharsDigits(const char* first, const char* last, Digits& out) {
  // Counts digits up to the point and drops leading zeros, then combines both with the exponent.
  // "1.25e-07" has its point after one digit and exponent -7, so it becomes 125 with scale -6.
  int pointAt = -1;
  int exponent = 0;
  out.count = 0;
  int leadingZeros = 0;
  bool seenNonZero = false;
  int total = 0;
  for (const char* p = first; p < last; ++p) {
    const char ch = *p;
    if (ch == '.') {
      pointAt = total;
    } else if (ch == 'e') {
      const char* digits = p + 1;
      // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over first.
      if (digits < last && *digits == '+') ++digits;
      std::from_chars(digits, last, exponent);
      break;
    } else {
      ++total;
      if (!seenNonZero && ch == '0') {
        ++leadingZeros;
        continue;
      }
      seenNonZero = true;
      if (out.count < Digits::kCapacity) out.digit[out.count++] = ch;
    }
  }
  // Without a point, as in "1e+05", the point belongs after the last digit.
  if (pointAt < 0) pointAt = total;
  out.scale = pointAt - leadingZeros + exponent;
  out.TrimZeros();
}

// Keeps the first digits of a magnitude, so negative numbers round away from zero on a half.
// Keeping 3 digits of 1996 carries through both nines and leaves the digit 2 with scale 4, which
// is 2000.
void RoundHalfUp(Digits& d, int keep) {
  if (keep < 0 || keep >= d.count) return;
  const bool up = d.digit[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digit[i] == '9') --i;
    if (i < 0) {
      // All kept digits were nines: 999 cut to two digits becomes the digit 1, and the scale grows
      // from 3 to 4 to give 1000.
      d.digit[0] = '1';
      d.count = 1;
      d.scale += 1;
    } else {
      d.digit[i] += 1;
      d.count = i + 1;
    }
  }
  d.TrimZeros();
}

void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
  out += expChar;
  out += exponent < 0 ? '-' : '+';
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent);
  const int length = static_cast<int>(result.ptr - buffer);
  for (int i = length; i < minDigits; ++i) out += '0';
  out.append(buffer, result.ptr);
}

// Digits past the requested decimals are simply not written, so rounding must have happened
// before.
void AppendFixed(std::string& out, const Digits& d, int decimals, bool grouped) {
  if (d.negative) out += '-';
  if (d.scale > 0) {
    for (int i = 0; i < d.scale; ++i) {
      // A comma goes where the count of integer digits still to come is a multiple of three; i > 0
      // keeps one from leading "123".
      if (grouped && i > 0 && (d.scale - i) % 3 == 0) out += ',';
      out += d.At(i);
    }
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += '.';
    for (int k = 0; k < decimals; ++k) out += d.At(d.scale + k);
  }
}

void AppendScientific(std::string& out, const Digits& d, int decimals, char expChar) {
  if (d.negative) out += '-';
  out += d.At(0);
  if (decimals > 0) {
    out += '.';
    for (int k = 1; k <= decimals; ++k) out += d.At(k);
  }
  // The stored form puts the point before the first digit and the output puts it after, hence
  // scale - 1. Zero has no digits and prints exponent 0.
  AppendExponent(out, d.count > 0 ? d.scale - 1 : 0, expChar, 3);
}

// Chooses plain or exponent notation from the scale. 0.0001 has scale -3 and stays plain, while
// 0.00001 has scale -4 and prints as "1E-05".
void AppendGeneral(std::string& out, const Digits& d, int maxDigits, char expChar) {
  if (d.negative) out += '-';
  int position = d.scale;
  bool scientific = false;
  if (position > maxDigits || position < -3) {
    position = 1;
    scientific = true;
  }
  int index = 0;
  if (position > 0) {
    do {
      out += d.At(index++);
    } while (--position > 0);
  } else {
    out += '0';
  }
  // Integer places beyond the stored digits were filled with zeros above, so a point is written
  // only when digits remain or zeros must follow it.
  if (index < d.count || position < 0) {
    out += '.';
    for (; position < 0; ++position) out += '0';
    for (; index < d.count; ++index) out += d.digit[index];
  }
  if (scientific) AppendExponent(out, d.scale - 1, expChar, 2);
}

// Callers write the sign first, so -5 with D3 gives "-005". A precision of -1 adds no zeros.
void AppendPaddedDigits(std::string& out, const char* first, const char* last, int minDigits) {
  for (int i = static_cast<int>(last - first); i < minDigits; ++i) out += '0';
  out.append(first, last);
}

// Formats that need only the raw digits return from the first switch; those that break out of it
// continue in the digit form below.
void AppendInteger(std::string& out, const FormatArg& arg, std::string_view text) {
  const Specifier spec = ParseSpecifier(text);
  const bool isSigned = arg.GetKind() == FormatArg::Kind::Int;
  const bool negative = isSigned && arg.AsInt() < 0;
  // Magnitude computed in unsigned arithmetic so the minimum value does not overflow.
  const std::uint64_t magnitude =
      isSigned ? (negative ? 0 - static_cast<std::uint64_t>(arg.AsInt())
                           : static_cast<std::uint64_t>(arg.AsInt()))
               : arg.AsUInt();
  char buffer[32];
  const auto decimal = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  const int precision = spec.precision;

  switch (spec.letter) {
    case 0:
    case 'D':
    case 'd':
      if (negative) out += '-';
      AppendPaddedDigits(out, buffer, decimal.ptr, precision);
      return;
    case 'G':
    case 'g':
      if (precision <= 0) {
        if (negative) out += '-';
        out.append(buffer, decimal.ptr);
        return;
      }
      break;
    case 'X':
    case 'x': {
      // Negative values print their two's complement in the width of their own type.
      std::uint64_t bits = isSigned ? static_cast<std::uint64_t>(arg.AsInt()) : arg.AsUInt();
      // Drops the sign extension of narrower types, so an 8-bit -1 prints "FF". Eight-byte values
      // skip the mask because shifting a 64-bit value by 64 is undefined.
      if (arg.IntSize() < 8) bits &= (std::uint64_t{1} << (arg.IntSize() * 8)) - 1;
      const auto hex = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
      if (spec.letter == 'X') {
        for (char* p = buffer; p < hex.ptr; ++p) {
          if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
        }
      }
      AppendPaddedDigits(out, buffer, hex.ptr, precision);
      return;
    }
    case 'F': case 'f': case 'N': case 'n': case 'E': case 'e': case 'P': case 'p':
      break;
    default:
      ThrowBadSpecifier(text);
  }

  Digits d;
  d.negative = negative;
  for (const char* p = buffer; p < decimal.ptr; ++p) d.digit[d.count++] = *p;
  // Set before trimming, which leaves the scale alone: 1200 becomes the digits 12 with scale 4.
  d.scale = d.count;
  d.TrimZeros();
  switch (spec.letter) {
    case 'G': case 'g':
      // 1234 with G2 keeps the digits 12 at scale 4, which exceeds the precision, so it prints
      // "1.2E+03".
      RoundHalfUp(d, precision);
      d.negative = negative && d.count > 0;
      AppendGeneral(out, d, precision, spec.letter == 'G' ? 'E' : 'e');
      return;
    case 'E': case 'e': {
      const int decimals = precision < 0 ? 6 : precision;
      // One digit stands before the point, so E2 keeps three: 12345 gives "1.23E+004".
      RoundHalfUp(d, decimals + 1);
      AppendScientific(out, d, decimals, spec.letter);
      return;
    }
    case 'P': case 'p':
      // Moving the point two places multiplies by 100 without overflow. Zero is left out, as scale
      // 2 would print it as "00.00 %".
      if (d.count > 0) d.scale += 2;
      AppendFixed(out, d, precision < 0 ? 2 : precision, true);
      out += " %";
      return;
    default:
      AppendFixed(out, d, precision < 0 ? 2 : precision, spec.letter == 'N' || spec.letter == 'n');
      return;
  }
}

// The specifier is checked before NaN and infinity, so a wrong letter throws for every value.
// Float and double have separate instantiations because the shortest text depends on the type's
// own precision.
template <class Float>
void AppendFloating(std::string& out, Float value, std::string_view text) {
  const Specifier spec = ParseSpecifier(text);
  switch (spec.letter) {
    case 0: case 'G': case 'g': case 'R': case 'r': case 'F': case 'f': case 'N': case 'n':
    case 'E': case 'e': case 'P': case 'p':
      break;
    default:
      ThrowBadSpecifier(text);
  }
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }

  Digits d;
  // signbit also sees the sign of negative zero, so -0.0 prints "-0" and -0.001 with F2 prints
  // "-0.00".
  d.negative = std::signbit(value);
  const Float magnitude = std::fabs(value);
  // Large enough for 309 integer digits plus 101 decimals.
  char buffer[Digits::kCapacity];
  char* const end = buffer + sizeof buffer;
  const int precision = spec.precision;
  const char letter = spec.letter;
  const bool shortest =
      letter == 0 || letter == 'R' || letter == 'r' || ((letter == 'G' || letter == 'g') && precision <= 0);

  if (shortest) {
    const auto r = std::to_chars(buffer, end, magnitude, std::chars_format::scientific);
    ReadCharsDigits(buffer, r.ptr, d);
    const int general = sizeof(Float) == sizeof(float) ? kFloatGeneralDigits : kDoubleGeneralDigits;
    const bool lower = letter == 'g' || letter == 'r';
    // The limit grows with the digit count, so an integer whose digits are all significant stays
    // plain: 1234567890123456 has 16 digits and would otherwise switch to an exponent at 15.
    AppendGeneral(out, d, d.count > general ? d.count : general, lower ? 'e' : 'E');
    return;
  }
  // Widening is exact, so an explicit precision shows the stored value: 0.1f with F10 gives
  // "0.1000000015".
  const double exact = static_cast<double>(magnitude);
  switch (letter) {
    case 'G': case 'g': {
      // std::to_chars counts digits after the point here, one fewer than the significant digits.
      // The precision is at least 1, since G0 took the shortest path.
      const auto r = std::to_chars(buffer, end, exact, std::chars_format::scientific, precision - 1);
      ReadCharsDigits(buffer, r.ptr, d);
      AppendGeneral(out, d, precision, letter == 'G' ? 'E' : 'e');
      return;
    }
    case 'E': case 'e': {
      const int decimals = precision < 0 ? 6 : precision;
      const auto r = std::to_chars(buffer, end, exact, std::chars_format::scientific, decimals);
      ReadCharsDigits(buffer, r.ptr, d);
      AppendScientific(out, d, decimals, letter);
      return;
    }
    case 'P': case 'p': {
      // Percent shifts the exact decimal digits by two places instead of multiplying by 100.
      const int decimals = precision < 0 ? 2 : precision;
      // Two extra decimals are requested because the shift moves them before the point: 0.12345
      // with P1 is converted to "0.123" and prints "12.3 %".
      const auto r = std::to_chars(buffer, end, exact, std::chars_format::fixed, decimals + 2);
      ReadCharsDigits(buffer, r.ptr, d);
      if (d.count > 0) d.scale += 2;
      AppendFixed(out, d, decimals, true);
      out += " %";
      return;
    }
    default: {
      const int decimals = precision < 0 ? 2 : precision;
      // Rounding follows the exact binary value, so 2.675 with F2 gives "2.67", as the stored
      // double lies just below the half.
      const auto r = std::to_chars(buffer, end, exact, std::chars_format::fixed, decimals);
      ReadCharsDigits(buffer, r.ptr, d);
      AppendFixed(out, d, decimals, letter == 'N' || letter == 'n');
      return;
    }
  }
}

}  // namespace

void AppendNumber(std::string& out, const FormatArg& number, std::string_view specifier) {
  switch (number.GetKind()) {
    case FormatArg::Kind::Int:
    case FormatArg::Kind::UInt:
      AppendInteger(out, number, specifier);
      return;
    case FormatArg::Kind::Float:
      AppendFloating(out, number.AsFloat(), specifier);
      return;
    case FormatArg::Kind::Double:
      AppendFloating(out, number.AsDouble(), specifier);
      return;
    // Kinds that are not numbers add nothing.
    default:
      return;
  }
}

}  // namespace vg::core::detail
