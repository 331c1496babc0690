#pragma once
// The results of the three background steps that make a patch ready (download, checksum,
// unpacking), as WaitableObject<T> hands them to the patch task runner. A result is Completed
// (with success or not) or Canceled; the kinds add what their step produced, read positionally
// from the arguments of SetCompleted.

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace vg::startup {

enum class EWaitState : std::int32_t { Completed = 0, Canceled = 1 };

// One positional argument of SetCompleted: none, a text or a 32-bit integer.
using WaitArg = std::variant<std::monostate, std::string, std::int32_t>;

class IWaitResult {
 public:
  virtual ~IWaitResult() = default;
  virtual EWaitState State() const = 0;
  virtual bool Success() const = 0;
  virtual const std::string& ErrorMsg() const = 0;
};

class WaitResult : public IWaitResult {
 public:
  EWaitState State() const override { return m_State; }
  bool Success() const override { return m_Success; }
  const std::string& ErrorMsg() const override { return m_ErrorMsg; }
  void SetState(EWaitState state) { m_State = state; }
  void SetSuccess(bool success) { m_Success = success; }
  void SetErrorMsg(std::string message) { m_ErrorMsg = std::move(message); }

  // State Completed, Success as given; ErrorMsg replaced only by a non-empty message. The base
  // ignores the arguments; the kinds read their own fields from them.
  virtual void SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args = {});
  // State Canceled, Success false; ErrorMsg as above. Arguments are ignored by every kind.
  virtual void SetCanceled(const std::string& errorMsg, std::span<const WaitArg> args = {});

 private:
  EWaitState m_State = EWaitState::Completed;
  bool m_Success = false;
  std::string m_ErrorMsg;
};

// A patch download: taken from 3 or more arguments (URL, FilePath, ErrorCode).
class DownloadResult2 : public WaitResult {
 public:
  std::string URL;
  std::int32_t ErrorCode = 0;
  std::string FilePath;

  void SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args = {}) override;
};

// A checksum verification: taken from exactly 1 argument (FilePath).
class VerifyResult : public WaitResult {
 public:
  std::string FilePath;

  void SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args = {}) override;
};

// An unpacking: taken from exactly 2 arguments (FilePath, UnpackDir).
class ExtractResult : public WaitResult {
 public:
  std::string FilePath;
  std::string UnpackDir;

  void SetCompleted(bool success, const std::string& errorMsg, std::span<const WaitArg> args = {}) override;
};

}  // namespace vg::startup
