#pragma once
// Sprite addresses: a plain asset address, or an atlas address, ":" and a sprite name (exactly
// one ":", both sides non-empty). Nothing is trimmed and case matters.

#include <string>
#include <string_view>

namespace vg::widgets {

class AtalsExtUtil {
 public:
  // Largest number of ":"-separated parts.
  static constexpr int address_atals_len = 2;

  // Splits `address`: one part becomes mainAddress, two non-empty parts mainAddress and
  // subAddress. An empty address writes nothing; a malformed one logs an error and writes
  // nothing (callers preset both outputs to the empty string).
  static void GetAddress(std::string_view address, std::string& mainAddress, std::string& subAddress);
};

}  // namespace vg::widgets
