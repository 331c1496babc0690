#pragma once
// Composite formatting of log and message texts: "{index[,alignment][:format]}" items with
// "{{" and "}}" as escaped braces, and the standard numeric formats D, F, N, X, G, P, E (and R
// for floating point) with the invariant culture ("1,234.50", "50.00 %", "1.5E+003").
//
//   std::string text = FormatText("{0} took {1:F2} ms", name, ms);
//
// Floating point prints the shortest text that reads back to the same value ("0.1" for 0.1f).
// A malformed format throws FormatError; nothing is allocated beyond the output string.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/text/FormatArg.h"

namespace vg::core {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends the formatted text to `out`. On a FormatError, `out` may hold a partial line.
void Format(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string FormatText(std::string_view format, const Args&... args) {
  std::string out;
  if constexpr (sizeof...(Args) == 0) {
    Format(out, format, {});
  } else {
    const FormatArg array[] = {FormatArg(args)...};
    Format(out, format, array);
  }
  return out;
}

}  // namespace vg::core
