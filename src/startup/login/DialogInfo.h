#pragma once
// The records of a start-up dialog: what a view shows (DialogInfo), the context of the three
// error dialogs (DialogContext) and which clicks end a waiting dialog routine (EDialogClickType:
// bit 0 a cancel click, bit 1 a close click; a confirm click has no bit and always passes).

#include <cstdint>
#include <functional>
#include <string>

namespace vg::startup {

enum class EDialogClickType : std::int32_t {
  Confirm = 0,
  Cancel = 1,
  Close = 2,
  ConfirmOrClose = 2,
  CloseOrClose = 3,
  ConfirmOrCancel = 1,
  All = 3,
};

// Whether a click of type `clicked` lets a routine waiting with `passType` go on.
constexpr bool DialogClickPasses(EDialogClickType clicked, EDialogClickType passType) {
  return (static_cast<std::int32_t>(clicked) & ~static_cast<std::int32_t>(passType)) == 0;
}

using DialogAction = std::function<void()>;

struct DialogInfo {
  std::string contentTxt;
  std::string confirmTxt;
  DialogAction confirmCB;
  DialogAction cancelCB;
  DialogAction closeCB;  // its presence shows the close button
  std::string cancelTxt;
  bool closeDialog = false;  // a cancel click hides the login view
  std::string titleTxt;      // empty: the default title 33620
  bool onlyConfirm = false;
  EDialogClickType passType = EDialogClickType::Confirm;
};

struct DialogContext {
  DialogAction RetryTrackCallback;
  DialogAction HelpTrackCallback;
  std::string Content;
};

}  // namespace vg::startup
