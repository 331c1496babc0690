/*
 * Fills the results: the base sets state, success and message, then each kind reads its own fields
 * by position, leaving them unchanged when the argument count does not fit.
 */
#include "startup/patch/WaitResult.h"

namespace vg::startup {

namespace {

// A text argument; none (or an integer) reads as empty.
std::string TextOf(const WaitArg& arg) {
  // get_if yields null for another alternative where std::get would throw, so a wrong type empties
  // just that one field.
  if (const auto* text = std::get_if<std::string>(&arg)) return *text;
  return {};
}

// An integer argument; none (or a text) reads as 0.
std::int32_t IntOf(const WaitArg& arg) {
  if (const auto* value = std::get_if<std::int32_t>(&arg)) return *value;
  return 0;
}

}  // namespace

void WaitResult::SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg>) {
  m_State = EWaitState::Completed;
  m_Success = success;
  if (!errorMsg.empty()) m_ErrorMsg = errorMsg;
}

void WaitResult::SetCanceled(const std::string& errorMsg, std::span<const WaitArg>) {
  m_State = EWaitState::Canceled;
  m_Success = false;
  if (!errorMsg.empty()) m_ErrorMsg = errorMsg;
}

void DownloadResult2::SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args) {
  WaitResult::SetCompleted(success, errorMsg, args);
  // The base part has already run: with two arguments the result is Completed, but URL, FilePath
  // and ErrorCode keep their values.
  if (args.size() < 3) return;
  URL = TextOf(args[0]);
  FilePath = TextOf(args[1]);
  ErrorCode = IntOf(args[2]);
}

void VerifyResult::SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args) {
  WaitResult::SetCompleted(success, errorMsg, args);
  // Extra arguments are not tolerated as in a download: two leave FilePath unchanged.
  if (args.size() != 1) return;
  FilePath = TextOf(args[0]);
}

void ExtractResult::SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args) {
  WaitResult::SetCompleted(success, errorMsg, args);
  if (args.size() != 2) return;
  FilePath = TextOf(args[0]);
  UnpackDir = TextOf(args[1]);
}

}  // namespace vg::startup
