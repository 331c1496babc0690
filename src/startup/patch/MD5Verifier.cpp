/*
 * Decides whether a downloaded file is the expected one and brings the verdict back to the main
 * thread. WaitInternal sets up a cancellation source and settles the quick outcomes itself;
 * otherwise VerifyOnWorker runs on the task pool, compares sizes, hashes with CalculateMD5 and has
 * its verdict posted to the main-thread dispatcher. These routes end in Finish, which stores the
 * result, removes a rejected file and invokes the callback. _cts is replaced on each wait and read
 * by Cancel and Dispose, so it is touched only under _ctsLock.
 */
#include "startup/patch/MD5Verifier.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"
#include "engine/base/HexText.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/threading/TaskPool.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // The size test has to come first: this form of std::equal takes no end for b and would read
  // past it if b were shorter than a.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char above 127 can be,
           // hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const char* EVerifyResultName(EVerifyResult result) {
  switch (result) {
    case EVerifyResult::Success: return "Success";
    case EVerifyResult::FileNotExist: return "FileNotExist";
    case EVerifyResult::SizeMismatch: return "SizeMismatch";
    case EVerifyResult::FileNotMatch: return "FileNotMatch";
    case EVerifyResult::UnknownError: return "UnknownError";
    case EVerifyResult::Cancelled: return "Cancelled";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "UnknownError";
}

MD5Verifier::MD5Verifier(std::string filePath, std::int64_t remoteFileSize, std::string remoteVerifyCode,
                         VerifyCallback verifyCallback)
    : _filePath(std::move(filePath)),
      _remoteFileSize(remoteFileSize),
      _remoteVerifyCode(std::move(remoteVerifyCode)),
      _verifyCallback(std::move(verifyCallback)) {}

void MD5Verifier::Cancel() {
  // The base call goes before CancelTask because WaitInternal checks IsCanceled() right after
  // storing its source. A cancel that arrives too early to find a source is picked up there, and a
  // later one finds the source here.
  WaitableObject::Cancel();
  CancelTask();
}

void MD5Verifier::Dispose() {
  WaitableObject::Dispose();
  CancelTask();
}

void MD5Verifier::CancelTask() {
  std::lock_guard lock(_ctsLock);
  if (_cts) _cts->Cancel();
}

std::string MD5Verifier::CalculateMD5(const std::string& filePath, const engine::CancellationToken& token) {
  const int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::rethrow_exception(engine::FailureFromErrno(errno, "open " + filePath));
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
    throw engine::Failure("MD5 is not available");
  }
  std::vector<unsigned char> buffer(65536);
  for (;;) {
    const ssize_t read = ::read(fd, buffer.data(), buffer.size());
    if (read < 0) {
      // A signal interrupted the read before it delivered data; the same read is simply tried
      // again.
      if (errno == EINTR) continue;
      std::rethrow_exception(engine::FailureFromErrno(errno, "read " + filePath));
    }
    // Tested after each read and before the end-of-file test, so a cancel during the last read
    // still throws instead of returning a digest. Cancellation latency is thus at most one buffer
    // of work.
    if (token.IsCancellationRequested()) throw engine::TaskCanceledFailure("The operation was canceled.", true);
    if (read == 0) break;
    EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(read));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest, &length);
  return engine::LowerHex(digest, length);
}

void MD5Verifier::WaitInternal() {
  auto cts = std::make_shared<engine::CancellationTokenSource>();
  {
    std::lock_guard lock(_ctsLock);
    _cts = cts;
    if (IsCanceled() || IsDisposed()) cts->Cancel();
  }
  std::error_code error;
  if (!fs::exists(_filePath, error)) {
    Finish(EVerifyResult::FileNotExist, cts);
    return;
  }
  const engine::CancellationToken token = cts->Token();
  if (token.IsCancellationRequested()) {
    // The worker task never runs for a cancelled token.
    GLog::Error("[PATCH] [MD5Verifier] Verify " + _filePath + " error: A task was canceled.");
    Finish(EVerifyResult::Cancelled, cts);
    return;
  }
  auto self = shared_from_this();
  // self keeps the verifier alive until the posted Finish has run, even if the caller drops its
  // pointer. The lambda ignores the pool's own token and uses the one from cts, which is what
  // Cancel() reaches.
  engine::TaskPool::Shared().Run([self, cts, token](const engine::CancellationToken&) {
    const EVerifyResult result = self->VerifyOnWorker(token);
    engine::MainThreadDispatcher::Main().Post([self, cts, result] { self->Finish(result, cts); });
  });
}

EVerifyResult MD5Verifier::VerifyOnWorker(const engine::CancellationToken& token) {
  try {
    std::error_code error;
    const auto length = fs::file_size(_filePath, error);
    if (error) std::rethrow_exception(engine::FailureFromErrno(error.value(), "size of " + _filePath));
    if (static_cast<std::int64_t>(length) != _remoteFileSize) return EVerifyResult::SizeMismatch;
    if (token.IsCancellationRequested()) throw engine::TaskCanceledFailure("The operation was canceled.", true);
    const std::string digest = CalculateMD5(_filePath, token);
    GLog::Debug("[PATCH] [MD5Verifier] Verify " + _filePath + ", local md5: " + digest + ", remote md5: " +
                _remoteVerifyCode);
    return EqualsIgnoreCase(digest, _remoteVerifyCode) ? EVerifyResult::Success : EVerifyResult::FileNotMatch;
  } catch (const std::exception& failure) {
    GLog::Error("[PATCH] [MD5Verifier] Verify " + _filePath + " error: " + failure.what());
    // Once a cancel was requested, whatever was thrown counts as Cancelled, even a read error. The
    // difference matters in Finish: UnknownError deletes the file, Cancelled keeps it.
    return token.IsCancellationRequested() ? EVerifyResult::Cancelled : EVerifyResult::UnknownError;
  }
}

void MD5Verifier::Finish(EVerifyResult result, const std::shared_ptr<engine::CancellationTokenSource>& cts) {
  try {
    auto stored = std::make_shared<VerifyResult>();
    const WaitArg args[] = {_filePath};
    if (result == EVerifyResult::Success) {
      stored->SetCompleted(true, "", args);
      SetResult(stored);
    } else {
      stored->SetCompleted(false, EVerifyResultName(result), args);
      SetResult(stored);
      std::error_code error;
      if (result != EVerifyResult::Cancelled && fs::exists(_filePath, error)) fs::remove(_filePath, error);
    }
    InvokeCallback(result);
  } catch (const std::exception& failure) {
    GLog::Error("[PATCH] [Verifier] Verify " + _filePath + " exception: " + failure.what());
  }
  std::lock_guard lock(_ctsLock);
  // Cleared only if it is still this wait's source; a newer wait may have stored its own, which
  // must stay cancellable.
  if (_cts == cts) _cts.reset();
}

void MD5Verifier::InvokeCallback(EVerifyResult result) {
  if (!_verifyCallback) return;
  try {
    _verifyCallback(_filePath, result);
  } catch (const std::exception& failure) {
    GLog::Error(std::string("[PATCH] [MD5Verifier] Verify callback invoke error: ") + failure.what());
  }
}

}  // namespace vg::startup
