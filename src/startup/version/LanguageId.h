/*
 * Gives names to the numeric ids by which start-up dialogs and progress lines refer to their
 * texts. It holds compile-time constants and checks nothing, so an id without an entry in the text
 * data is not noticed when building. The names are grouped by role rather than by number, so
 * search the whole list before taking a new id.
 */
#pragma once
// Ids of the start-up texts. The texts are data: the start-up text file and the localisation
// tables. Several names share an id.

namespace vg::startup {

struct LanguageId {
  // buttons
  static constexpr int CANCEL = 155;
  // CANCEL and CONFIRM lie outside the 336xx range that the other buttons use.
  static constexpr int CONFIRM = 154;
  static constexpr int RETRY = 33601;
  static constexpr int QUIT = 33602;
  static constexpr int IGNORE = 33603;
  static constexpr int HELP = 33616;
  static constexpr int UPDATE = 33617;
  // errors
  static constexpr int NETWORK_ERROR = 33604;
  // The placeholders are numbered, so a translation may put the error text before the response
  // code while callers keep passing the values in this order.
  static constexpr int HTTP_CONNECT_ERROR = 33605;  // {0} response code, {1} error text
  static constexpr int APP_DOWNLOAD_URL_ERROR = 33607;
  static constexpr int APP_FILE_HASH_ERROR = 33608;
  static constexpr int UPDATE_DOWNLOAD_ERROR = 33613;
  static constexpr int VERSION_CHECK_ERROR = 33623;
  static constexpr int VERSION_DATA_PARSE_ERROR = 33624;  // {0} reply code, {1} message
  static constexpr int APP_DOWNLOAD_ERROR = 33627;
  static constexpr int APP_URL_CONNECT_ERROR = 33628;
  static constexpr int HOTFIX_DOWNLOAD_ERROR = 33630;
  static constexpr int HOTFIX_VERIFY_ERROR = 33631;
  static constexpr int HOTFIX_UNPACK_ERROR = 33632;
  static constexpr int UPDATE_MANIFEST_ERROR = 33633;
  static constexpr int CLEAR_BUNDLE_ERROR = 33634;
  static constexpr int INIT_PACKAGE_ERROR = 33664;
  // titles
  static constexpr int UPDATE_DIALOG_TITLE = 33619;
  static constexpr int DIALOG_TITLE = 33620;
  static constexpr int VERSION_CHECK_ERROR_TITLE = 33622;
  static constexpr int UPDATE_APP_ERROR_TITLE = 33625;
  static constexpr int UPDATE_APP_TITLE = 33626;
  static constexpr int HOTFIX_ERROR_TITLE = 33629;
  // notes and prompts
  static constexpr int APP_NEW_VERSION = 33606;
  static constexpr int APP_INSTALL_TIPS = 33609;
  static constexpr int UPDATE_WITHOUT_WIFI_NOTE = 33610;  // {0} size
  static constexpr int UPDATE_DOWNLOAD_TIPS = 33612;
  static constexpr int UPDATE_PROGRESS_DEAD_TXT = 33614;
  static constexpr int UPDATE_PROGRESS_BODY_TXT = 33615;
  static constexpr int PRIVACY_POLICY_TXT = 33618;
  static constexpr int AI_HELP_TXT = 33621;
  static constexpr int FORCE_QUIT = 33650;
  static constexpr int REPAIR_FIX_RES = 33652;
  static constexpr int REPAIR_FIX_RES_DESC = 33653;
  // progress
  static constexpr int GAME_INIT = 33611;
  // Same id as GAME_INIT: editing text 33611 changes both, and different wording needs a new id.
  // RES_INIT and LOADING are tied in the same way through 33637.
  static constexpr int VERSION_CHECK_NOTE = 33611;
  static constexpr int RES_INIT = 33637;
  static constexpr int LOADING = 33637;
  // random tips of the loading screen
  static constexpr int RANDOM_TIPS_ID_1 = 33665;
  // The six tips have consecutive ids, 33665 to 33670.
  static constexpr int RANDOM_TIPS_ID_2 = 33666;
  static constexpr int RANDOM_TIPS_ID_3 = 33667;
  static constexpr int RANDOM_TIPS_ID_4 = 33668;
  static constexpr int RANDOM_TIPS_ID_5 = 33669;
  static constexpr int RANDOM_TIPS_ID_6 = 33670;
  static constexpr int RESTART_TO_ENABLE_HOTFIX = 0;  // no text
};

}  // namespace vg::startup
