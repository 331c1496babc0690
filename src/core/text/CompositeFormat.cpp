/*
 * Expands a composite format in one left-to-right pass, appending literal text and arguments
 * straight to the caller's string. Each item is parsed into an index, a width and a specifier, its
 * argument is appended, and padding is added afterwards around the text just written. Numbers go
 * on to the number formatter; other kinds ignore the specifier. Errors are thrown as they are met,
 * so text before the faulty item has already been appended.
 */
#include "core/text/CompositeFormat.h"

#include <cstdint>

#include "core/text/NumberFormat.h"

namespace vg::core {
namespace {

// Index and alignment width are bounded so that a hostile format cannot ask for huge padding.
constexpr int kMaxIndexOrWidth = 1000000;

[[noreturn]] void ThrowAt(std::size_t offset, const char* what) {
  throw FormatError("Input string was not in a correct format: " + std::string(what) +
                    " at offset " + std::to_string(offset) + ".");
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Alignment counts characters, not bytes, so UTF-8 text pads as it reads.
std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // as one.
  for (unsigned char ch : text) count += (ch & 0xC0) != 0x80;
  return count;
}

void AppendArgument(std::string& out, const FormatArg& arg, std::string_view specifier) {
  switch (arg.GetKind()) {
    // Null adds no text, but the caller still pads: "{0,3}" with a null argument gives three
    // spaces.
    case FormatArg::Kind::Null:
      return;
    case FormatArg::Kind::Bool:
      out += arg.AsBool() ? "True" : "False";
      return;
    case FormatArg::Kind::Char:
      out += arg.AsChar();
      return;
    case FormatArg::Kind::String:
      out += arg.AsString();
      return;
    case FormatArg::Kind::Custom:
      arg.AppendCustom(out);
      return;
    // Int, UInt, Float and Double end up here.
    default:
      detail::AppendNumber(out, arg, specifier);
      return;
  }
}

struct Item {
  int index = 0;
  int width = 0;
  bool leftAlign = false;
  std::string_view specifier;
};

std::size_t SkipSpaces(std::string_view format, std::size_t pos) {
  while (pos < format.size() && format[pos] == ' ') ++pos;
  return pos;
}

// Needs at least one digit at pos, and returns the position after the last one.
std::size_t ParseNumber(std::string_view format, std::size_t pos, int& value, const char* what) {
  if (pos >= format.size() || !IsDigit(format[pos])) ThrowAt(pos, what);
  value = 0;
  while (pos < format.size() && IsDigit(format[pos])) {
    value = value * 10 + (format[pos] - '0');
    // Checked after every digit, so the value stays below 1000000 before the next multiplication
    // and cannot overflow an int.
    if (value >= kMaxIndexOrWidth) ThrowAt(pos, "number too large in format item");
    ++pos;
  }
  return pos;
}

// Parses "index[,alignment][:format]}" starting just after the opening brace; returns the
// position after the closing brace.
std::size_t ParseItem(std::string_view format, std::size_t pos, Item& item) {
  // No spaces are skipped before the index, so "{ 0}" is an error while "{0 , 5 }" is accepted.
  pos = ParseNumber(format, pos, item.index, "expected an argument index");
  pos = SkipSpaces(format, pos);
  if (pos < format.size() && format[pos] == ',') {
    pos = SkipSpaces(format, pos + 1);
    // The minus only selects left alignment; the width itself is stored as a positive number.
    if (pos < format.size() && format[pos] == '-') {
      item.leftAlign = true;
      ++pos;
    }
    pos = ParseNumber(format, pos, item.width, "expected an alignment width");
    pos = SkipSpaces(format, pos);
  }
  if (pos < format.size() && format[pos] == ':') {
    const std::size_t start = ++pos;
    // The specifier runs to the first closing brace and so cannot contain one: in "{0:F2}}}" it is
    // "F2", and the remaining pair prints one brace.
    while (pos < format.size() && format[pos] != '}') {
      if (format[pos] == '{') ThrowAt(pos, "unexpected '{' in a format specifier");
      ++pos;
    }
    item.specifier = format.substr(start, pos - start);
  }
  if (pos >= format.size() || format[pos] != '}') ThrowAt(pos, "expected '}'");
  return pos + 1;
}

}  // namespace

void Format(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  std::size_t pos = 0;
  while (pos < format.size()) {
    // A plain scan: find_first_of calls memchr on the two braces for every character.
    std::size_t brace = pos;
    while (brace < format.size() && format[brace] != '{' && format[brace] != '}') ++brace;
    if (brace == format.size()) brace = std::string_view::npos;
    if (brace == std::string_view::npos) {
      out.append(format.substr(pos));
      return;
    }
    out.append(format.substr(pos, brace - pos));
    const char ch = format[brace];
    // A doubled brace prints once, so "{{0}}" gives "{0}" and reads no argument. This test must
    // come before the single-brace cases below.
    if (brace + 1 < format.size() && format[brace + 1] == ch) {
      out += ch;
      pos = brace + 2;
      continue;
    }
    if (ch == '}') ThrowAt(brace, "unexpected '}'");

    Item item;
    pos = ParseItem(format, brace + 1, item);
    if (static_cast<std::size_t>(item.index) >= args.size()) {
      throw FormatError(
          "Index (zero based) must be greater than or equal to zero and less than the size of "
          "the argument list: index " +
          std::to_string(item.index) + " with " + std::to_string(args.size()) + " argument(s).");
    }
    // Marks where the argument's text begins, so that it can be measured and padded in place
    // without a temporary string.
    const std::size_t start = out.size();
    AppendArgument(out, args[item.index], item.specifier);
    if (item.width <= 0) continue;
    const std::size_t length = CountCharacters(std::string_view(out).substr(start));
    if (static_cast<std::size_t>(item.width) > length) {
      const std::size_t padding = item.width - length;
      // With the argument 42, "{0,-5}" appends three spaces after the digits and "{0,5}" inserts
      // three before them. Text that already fills the width is never cut.
      if (item.leftAlign) {
        out.append(padding, ' ');
      } else {
        out.insert(start, padding, ' ');
      }
    }
  }
}

}  // namespace vg::core
