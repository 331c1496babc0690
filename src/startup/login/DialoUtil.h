#pragma once
// The routines of the start-up dialogs: each shows one dialog in the login view, pauses the
// loading bar while it is open and ends when a click lets it pass (see EDialogClickType). The
// caller learns the answer through the actions it passed. Each dialog shown logs its title and
// text once at Info ("[DialoUtil] waiting for an answer: <title> | <text>"). Run them on a behaviour or nest them
// inside another routine. Main thread.
//
// A view that cannot be created is never taken for an answer: the routine logs an error, waits a
// frame and tries again, so the question stays open until the view exists and is answered.

#include <string>

#include "engine/routine/Routine.h"
#include "startup/login/DialogInfo.h"

namespace vg::startup {

class DialoUtil {
 public:
  static engine::Routine ShowDialog(int titleId, std::string context, int confirmId, int cancelId,
                                    DialogAction confirmCB, DialogAction cancelCB, bool onlyComform,
                                    DialogAction closeCB, EDialogClickType passType, bool closeDialog);
  static engine::Routine ShowNetworkErrorDialog(int titleId, std::string content, std::string customCode,
                                                DialogAction retryAction);
  static engine::Routine ShowHttpErrorDialog(int titleId, std::string content, std::string customCode,
                                             DialogAction retryAction);
  static engine::Routine ShowWifiTipsDialog(double size, bool sendEvent);
  // `routine` makes the routine started on the root object when the player retries.
  static engine::Routine ShowRetrySelectUrlDialog(std::string customCode, std::function<engine::Routine()> routine);
  static engine::Routine ShowUpdateAppErrorDialog(DialogContext dialogCtx);
  static engine::Routine ShowVersionCheckErrorDialog(DialogContext dialogCtx);
  static engine::Routine ShowHotfixErrorDialog(DialogContext dialogCtx);

 private:
  static engine::Routine ShowErrorDialog(int titleId, DialogContext dialogCtx);
};

}  // namespace vg::startup
