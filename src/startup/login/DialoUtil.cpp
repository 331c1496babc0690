/*
 * Builds the start-up dialogs on one waiting routine, ShowDialog, which the other routines call
 * with their own text ids, callbacks and pass type. ShowDialog wraps the callbacks so that a click
 * first records itself in a shared ClickState and then runs the caller's action, while the routine
 * polls that state until a click passes. The loading glide is paused before the view is fetched
 * and resumed after the passing click. The network, http, wifi, url and error dialogs wait with
 * pass type Confirm, so their second button runs its action but leaves the routine waiting.
 */
#include "startup/login/DialoUtil.h"

#include <memory>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "core/text/CompositeFormat.h"
#include "core/text/TextClip.h"
#include "startup/login/DialogViews.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/version/CustomErrorCode.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace {

// The dialog's text may quote a server's message.
constexpr std::size_t kMaxLoggedText = 512;

std::string Text(int id) { return widgets::VgLocalizeUtil::GetLocalizeString(id); }

// The template arguments are spelled out so that the message carries std::string, std::string and
// bool, the signature the dialog views also use when they broadcast under this name.
void Release(const std::string& button, const std::string& code, bool immediately) {
  core::Messenger::Broadcast<std::string, std::string, bool>("ON_BTN_RELEASE", button, code, immediately);
}

// Instance() creates the panel when there is none, so showing a dialog can bring up the login
// panel. It answers null when creation fails, and then there is no loading bar to pause.
void PauseLoading(bool paused) {
  if (GameLoginPanel* panel = GameLoginPanel::Instance()) panel->PausedLoadingProgress(paused);
}

// What the wrappers of one dialog record.
struct ClickState {
  // Stays true after the first click; later clicks only overwrite the type. A cancel that does not
  // pass followed by a confirm therefore ends with type Confirm.
  bool clicked = false;
  EDialogClickType type = EDialogClickType::Confirm;
};

// The wrappers live inside the view's DialogInfo and can outlast the routine, so they share
// ownership of the state. The click is recorded before the action runs, and an empty action still
// counts as a click.
DialogAction Wrap(const std::shared_ptr<ClickState>& state, EDialogClickType type, DialogAction action) {
  return [state, type, action = std::move(action)] {
    state->type = type;
    state->clicked = true;
    if (action) action();
  };
}

}  // namespace

engine::Routine DialoUtil::ShowDialog(int titleId, std::string context, int confirmId, int cancelId,
                                      DialogAction confirmCB, DialogAction cancelCB, bool onlyComform,
                                      DialogAction closeCB, EDialogClickType passType, bool closeDialog) {
  PauseLoading(true);
  auto state = std::make_shared<ClickState>();
  DialogInfo info;
  info.titleTxt = Text(titleId);
  info.contentTxt = std::move(context);
  info.confirmTxt = Text(confirmId);
  info.cancelTxt = Text(cancelId);
  info.closeDialog = closeDialog;
  info.passType = passType;
  info.onlyConfirm = onlyComform;
  // Confirm and cancel are wrapped even when the caller passed nothing; otherwise a click on them
  // would never reach the waiting routine.
  info.confirmCB = Wrap(state, EDialogClickType::Confirm, std::move(confirmCB));
  info.cancelCB = Wrap(state, EDialogClickType::Cancel, std::move(cancelCB));
  // The view shows its close button when closeCB holds a function. Wrapping an empty callback
  // would make the button appear, so this one is wrapped only when given.
  if (closeCB) info.closeCB = Wrap(state, EDialogClickType::Close, std::move(closeCB));

  // A missing view must never count as an answer: the question stays open until it can be shown.
  LoginDialogController* view = LoginDialogController::Instance();
  while (view == nullptr) {
    core::GLog::Error("[DialoUtil] the dialog view cannot be shown; trying again next frame");
    co_await engine::NextFrame{};
    view = LoginDialogController::Instance();
  }
  view->Show(info);
  // A headless run has nobody to look at the view: the console says what is being asked.
  // (The title as shown: an empty one is the view's default.)
  const std::string title = view->TitleText() != nullptr ? view->TitleText()->text() : info.titleTxt;
  core::GLog::Info("[DialoUtil] waiting for an answer: " + title + " | " +
                   core::ClipForLog(info.contentTxt, kMaxLoggedText));
  // With passType Confirm (0) a cancel gives 1 & ~0 = 1 and the wait goes on, while a confirm
  // gives 0 and ends it. With All (3) a close gives 2 & ~3 = 0 and passes too.
  engine::WaitUntil answered{[state, passType] { return state->clicked && DialogClickPasses(state->type, passType); }};
  co_await answered;
  PauseLoading(false);
}

// Passing closeDialog as false keeps the view open after a help click, so the player can read the
// help and still press retry. Only the retry ends the routine.
engine::Routine DialoUtil::ShowNetworkErrorDialog(int titleId, std::string content, std::string customCode,
                                                  DialogAction retryAction) {
  DialogAction retry = [customCode, retryAction] {
    Release("update_network_error_retry", customCode, true);
    if (retryAction) retryAction();
  };
  DialogAction help = [customCode] {
    Release("update_network_error_help", customCode, true);
    GameLoginPanel::OnHelpClick();
  };
  engine::Routine dialog = ShowDialog(titleId, std::move(content), 33601, 33616, std::move(retry), std::move(help), false, {},
                      EDialogClickType::Confirm, false);
  co_await dialog;
}

// Works as ShowNetworkErrorDialog does, with its own event names for the two buttons.
engine::Routine DialoUtil::ShowHttpErrorDialog(int titleId, std::string content, std::string customCode,
                                               DialogAction retryAction) {
  DialogAction retry = [customCode, retryAction] {
    Release("update_http_error_retry", customCode, true);
    if (retryAction) retryAction();
  };
  DialogAction help = [customCode] {
    Release("update_http_error_help", customCode, true);
    GameLoginPanel::OnHelpClick();
  };
  engine::Routine dialog = ShowDialog(titleId, std::move(content), 33601, 33616, std::move(retry), std::move(help), false, {},
                      EDialogClickType::Confirm, false);
  co_await dialog;
}

engine::Routine DialoUtil::ShowWifiTipsDialog(double size, bool sendEvent) {
  if (sendEvent) Release("update_download_popup", CustomErrorCode::WIFI_Code, false);
  std::string body;
  try {
    // The size is turned into text first, so the localised string needs only a plain {0}: 12.5
    // becomes "12.50".
    const std::string sizeText = core::FormatText("{0:F2}", size);
    const core::FormatArg args[] = {core::FormatArg(sizeText)};
    body = widgets::VgLocalizeUtil::GetLocalizeString(33610, args);
  } catch (const core::FormatError&) {
    // A localised string that cannot be formatted is shown as it stands, so a bad table entry does
    // not keep the dialog from opening.
    body = Text(33610);
  }
  DialogAction agree = [sendEvent] {
    if (sendEvent) Release("update_download_agree", CustomErrorCode::WIFI_Code, false);
  };
  // Refusing quits the application. The cancel click does not pass, so whatever awaits this
  // routine does not go on as if the download had been agreed to.
  DialogAction refuse = [sendEvent] {
    if (sendEvent) Release("update_download_refuse", CustomErrorCode::WIFI_Code, false);
    core::GameManager::Quit();
  };
  engine::Routine dialog = ShowDialog(33619, std::move(body), 154, 33602, std::move(agree), std::move(refuse), false, {},
                      EDialogClickType::Confirm, true);
  co_await dialog;
}

engine::Routine DialoUtil::ShowRetrySelectUrlDialog(std::string customCode, std::function<engine::Routine()> routine) {
  DialogAction retry = [customCode, routine] {
    Release("try_select_validUrls", customCode, true);
    core::GameManager* root = core::GameManager::Instance();
    // The new routine belongs to the root object and is not awaited here, so it runs on its own
    // while this dialog's routine ends. With an empty function or no root object, a retry only
    // sends its event and closes the dialog.
    if (routine && root != nullptr) root->StartRoutine(routine());
  };
  DialogAction quit = [customCode] {
    Release("quitgame_none_validUrls", customCode, true);
    core::GameManager::Quit();
  };
  engine::Routine dialog = ShowDialog(33619, Text(33604), 33601, 33602, std::move(retry), std::move(quit), false, {},
                      EDialogClickType::Confirm, true);
  co_await dialog;
}

// Common body of the three error dialogs below, which differ only in their title id. Tracking is
// left to the context's callbacks, and either of them may be empty.
engine::Routine DialoUtil::ShowErrorDialog(int titleId, DialogContext dialogCtx) {
  DialogAction retry = dialogCtx.RetryTrackCallback;
  DialogAction helpTrack = dialogCtx.HelpTrackCallback;
  DialogAction help = [helpTrack] {
    if (helpTrack) helpTrack();
    GameLoginPanel::OnHelpClick();
  };
  engine::Routine dialog = ShowDialog(titleId, dialogCtx.Content, 33601, 33616, [retry] {
    if (retry) retry();
  }, std::move(help), false, {}, EDialogClickType::Confirm, false);
  co_await dialog;
}

engine::Routine DialoUtil::ShowUpdateAppErrorDialog(DialogContext dialogCtx) {
  engine::Routine dialog = ShowErrorDialog(33625, std::move(dialogCtx));
  co_await dialog;
}
engine::Routine DialoUtil::ShowVersionCheckErrorDialog(DialogContext dialogCtx) {
  engine::Routine dialog = ShowErrorDialog(33622, std::move(dialogCtx));
  co_await dialog;
}
engine::Routine DialoUtil::ShowHotfixErrorDialog(DialogContext dialogCtx) {
  engine::Routine dialog = ShowErrorDialog(33629, std::move(dialogCtx));
  co_await dialog;
}

}  // namespace vg::startup
