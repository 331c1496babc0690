#pragma once
// Which other sign-in accounts are bound to the publisher account (each normally 0 or 1).

#include <optional>
#include <string>
#include <string_view>

namespace vg::sdk {

struct TQAccountBindState {
  int IsBindFacebook = 0;
  int IsBindGoogle = 0;
  int IsBindPhone = 0;
  int IsBindHuaWei = 0;

  // Compact JSON, the four members in this order.
  std::string ToJson() const;
  // nullopt for empty text and unreadable JSON (logged at Error); members matched by name,
  // others ignored.
  static std::optional<TQAccountBindState> TryParse(std::string_view json);

  friend bool operator==(const TQAccountBindState&, const TQAccountBindState&) = default;
};

}  // namespace vg::sdk
