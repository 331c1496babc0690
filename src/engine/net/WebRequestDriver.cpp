/*
 * Runs web requests through one libcurl multi handle that a frame phase pumps. Start builds a
 * Transfer owned by the request and records an Entry holding a weak reference; Pump then lets curl
 * work, and the header and body callbacks collect data in the Transfer. Requests that are finished
 * or timed out go through Complete, which picks the outcome, and Finish, which publishes it and
 * releases the transfer. Completion callbacks are queued and delivered at the end of Pump. An easy
 * handle must leave the multi handle before its Transfer is destroyed.
 */
#include "engine/net/WebRequestDriver.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"
#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/net/WebTransfer.h"
#include "engine/time/Clock.h"

namespace vg::engine {

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// Returns a view into the caller's buffer, so text that must outlive a curl callback has to be
// copied. Header lines arrive with their line ending attached.
std::string_view TrimLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '\t')) {
    text.remove_suffix(1);
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The fixed texts come before curl's own details, so these failures read the same each time; the
// time-out text equals the one Complete uses for the engine's own limit. Otherwise the error
// buffer is preferred to curl's general text, as it can name specifics.
std::string CurlErrorText(CURLcode code, const char* errorBuffer) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Cannot resolve destination host";
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    default:
      break;
  }
  if (errorBuffer != nullptr && errorBuffer[0] != '\0') return errorBuffer;
  return curl_easy_strerror(code);
}

void InitCurlOnce() {
  // curl's global setup has to precede the first handle, and a process may create more than one
  // driver.
  static std::once_flag s_Once;
  std::call_once(s_Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What a body handler threw: our own failures as they are, anything else as an IoFailure around it.
std::exception_ptr KeptFailure(const std::exception_ptr& thrown, const std::string& message) {
  // An exception_ptr does not reveal its type, so it is rethrown here just to be sorted by the
  // catch clauses.
  try {
    std::rethrow_exception(thrown);
  } catch (const Failure&) {
    return thrown;
  } catch (...) {
    return std::make_exception_ptr(IoFailure(message, 0, thrown));
  }
}

std::uint64_t FileSize(const std::string& path) {
  struct stat info {};
  // A missing file counts as 0 bytes, so a failed append to a newly created file is cut back to
  // empty.
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

// ---- curl callbacks (inside curl_multi_perform, on the main thread) ----

std::size_t WebRequestDriver::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<WebRequest::Transfer*>(user);
  const std::size_t bytes = size * count;
  transfer.headerBytes += bytes;
  // The count runs across interim answers and redirects and is not reset with the header list, so
  // a chain of responses shares one limit. Returning 0 makes curl stop, and storeFailure tells
  // Complete why.
  if (transfer.headerBytes > WebRequest::Transfer::kMaxHeaderBytes) {
    transfer.storeFailure = "Response headers too large";
    return 0;
  }
  const std::string_view line = TrimLine(std::string_view(data, bytes));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (an interim 100 or a followed redirect): forget the last one.
    transfer.statusLine = line;
    transfer.responseHeaders.clear();
    return bytes;
  }
  const std::size_t colon = line.find(':');
  // The blank line that ends a header block has no colon and is skipped. "Content-Length: 42" is
  // stored as the pair "Content-Length" and "42".
  if (colon != std::string_view::npos && colon > 0) {
    transfer.responseHeaders.emplace_back(std::string(TrimLine(line.substr(0, colon))),
                                          std::string(TrimLine(line.substr(colon + 1))));
  }
  return bytes;
}

std::size_t WebRequestDriver::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<WebRequest::Transfer*>(user);
  // Nothing may unwind through libcurl's C frames: a handler that throws (a failed write on a
  // full disk) aborts the transfer, and the request reports what it threw.
  try {
    return StoreBody(transfer, data, size * count);
  } catch (...) {
    // Holding the exception lets it outlive this catch block, so Complete can put it into the
    // request's failure later.
    transfer.storeException = std::current_exception();
    transfer.storeFailure = "The download handler failed: " + ExceptionMessage(transfer.storeException, {}, "an exception without a message");
    return 0;
  }
}

// Sends a chunk to the handler, the file or memory, in that order of preference. Returning fewer
// bytes than were given makes curl abort. For a handler or file, the body of an error status is
// therefore reported as taken but dropped, so the request ends with its HTTP status and not as a
// write error. In memory, the error body is kept.
std::size_t WebRequestDriver::StoreBody(WebRequest::Transfer& transfer, char* data, std::size_t bytes) {
  if (transfer.handler) {
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 400) return bytes;
    // The status and headers are handed over with the first accepted chunk, when the header block
    // is complete; the flag keeps later chunks from repeating them.
    if (!transfer.contentLengthSent) {
      transfer.contentLengthSent = true;
      curl_off_t length = -1;
      curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      transfer.handler->ReceiveResponse(code, transfer.responseHeaders);
      // curl reports -1 for an unknown length, and the handler then hears no announcement.
      if (length >= 0) transfer.handler->ReceiveContentLengthHeader(static_cast<std::uint64_t>(length));
    }
    if (!transfer.handler->ReceiveData(data, bytes)) {
      transfer.storeFailure = "The download handler refused the data";
      return 0;
    }
    return bytes;
  }
  if (transfer.toFile) {
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 400) return bytes;  // an error page never lands in the caller's file
    if (!transfer.file.Write(std::string_view(data, bytes))) {
      transfer.storeFailure = "Cannot write download file: " + transfer.file.lastError();
      transfer.storeErrno = transfer.file.lastErrno();
      return 0;
    }
    return bytes;
  }
  // Checked before appending, so the stored body stays within the limit. With a limit of 10 and 8
  // bytes held, 2 more are accepted and 3 are refused.
  if (transfer.body.size() + bytes > transfer.maxBodyBytes) {
    transfer.storeFailure =
        "Response body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    return 0;
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// ---- Transfer ----

WebRequest::Transfer::~Transfer() {
  // Reached unfinished only when the request is dropped or the runtime ends: an abort.
  std::string ignored;
  // Does nothing when Finish has already settled the file. Otherwise a dropped download follows
  // the same keep-or-cut rule as an aborted one.
  FinishFile(FileOutcome::Interrupted, ignored);
  // The easy handle goes first because it still refers to the two lists freed below.
  if (easy != nullptr) curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  curl_slist_free_all(connectTo);
}

// Aborts, time-outs and lost connections all arrive as ConnectionError, and Interrupted is the one
// failing outcome that may keep a partial body. Error statuses and storage failures become Failed.
WebRequest::Transfer::FileOutcome WebRequest::Transfer::OutcomeOf(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::Success:
      return FileOutcome::Complete;
    case WebRequestResult::ConnectionError:
      return FileOutcome::Interrupted;
    default:
      return FileOutcome::Failed;
  }
}

// Settles the download file once: closes it, then keeps, cuts back, renames or deletes it. It
// returns false when closing or renaming failed, with the text in error and the number in
// fileErrno. Later calls return true and change nothing.
bool WebRequest::Transfer::FinishFile(FileOutcome outcome, std::string& error) {
  if (!toFile || fileFinished) return true;
  fileFinished = true;
  // Closing comes before the file is cut or renamed, so an error reported by Close still counts
  // against the outcome.
  bool ok = file.Close();
  if (!ok) {
    error = "Cannot write download file: " + file.lastError();
    fileErrno = file.lastErrno();
  }
  const bool keep = outcome == FileOutcome::Complete;
  if (appendMode) {
    // After a failed write the file's tail is unknown, so only a cleanly written file keeps a
    // partial body.
    const bool keepPartialBody =
        keepPartial && outcome == FileOutcome::Interrupted && !storeFailure;
    // Suppose the file held 1000 bytes and 300 arrived before an abort: it is cut back to 1000, or
    // stays at 1300 when partial bodies are kept.
    if (!ok || !(keep || keepPartialBody)) {
      (void)::truncate(writePath.c_str(), static_cast<off_t>(appendStartSize));
    }
    return ok;
  }
  // The temporary file sits beside its target, so the rename replaces the old file in one step and
  // no half-written download appears under the target name.
  if (keep && ok && ::rename(writePath.c_str(), targetPath.c_str()) != 0) {
    ok = false;
    fileErrno = errno;
    error = "Cannot write download file: rename " + targetPath + ": " + FileUtil::ErrnoText(errno);
  }
  // Removes the temporary file alone; the old target has not been touched on this path.
  if (!keep || !ok) ::unlink(writePath.c_str());
  return ok;
}

// ---- WebRequestDriver ----

WebRequestDriver::WebRequestDriver(Runtime& runtime) : m_Runtime(runtime) {
  InitCurlOnce();
  m_Multi = curl_multi_init();
  // The phase captures this driver, so the destructor has to remove it from the loop.
  m_Phase = m_Runtime.Loop().AppendPhase(kPhaseName, [this] { Pump(); });
}

WebRequestDriver::~WebRequestDriver() {
  // Works on a copy because ReleaseTransfer erases from m_Entries. Results are set here without
  // Finish, so no completion callback is queued during shutdown.
  const std::vector<Entry> running = m_Entries;
  for (const Entry& entry : running) {
    if (auto request = entry.request.lock()) {
      UpdateProgress(*request);
      request->m_Result = WebRequestResult::ConnectionError;
      request->m_Error = "Request aborted";
      request->m_Failure = std::make_exception_ptr(OperationCanceledFailure("Request aborted"));
      ReleaseTransfer(*request);
    }
  }
  m_Entries.clear();
  m_PendingCallbacks.clear();
  m_Runtime.Loop().RemovePhase(m_Phase);
  // Comes last, after the transfers above have taken their easy handles out of the multi handle.
  if (m_Multi != nullptr) curl_multi_cleanup(Multi(m_Multi));
}

void WebRequestDriver::Start(WebRequest& request) {
  auto transfer = std::make_unique<WebRequest::Transfer>();
  // The Transfer lives on the heap, so the addresses given to curl below stay valid when its
  // unique_ptr moves into the request.
  WebRequest::Transfer& t = *transfer;
  t.driver = this;
  t.sentFrame = m_Runtime.TimeData().frameCount;
  t.sentSeconds = CurrentClock().RealMonotonicSeconds();
  t.maxBodyBytes = request.m_MaxBodyBytes;
  t.handler = request.m_Handler;

  Entry entry;
  entry.request = request.weak_from_this();
  // Checked before a file is opened or a handle made, so the throw leaves nothing to undo.
  if (entry.request.expired()) throw std::logic_error("a WebRequest must be owned by a shared_ptr");

  if (!request.m_DownloadPath.empty()) {
    t.toFile = true;
    t.appendMode = request.m_AppendDownload;
    t.keepPartial = request.m_KeepPartialDownload;
    t.targetPath = request.m_DownloadPath;
    // A replacing download is written beside the target and moved over it on success; an appending
    // one writes straight to the target.
    t.writePath = t.appendMode ? t.targetPath : t.targetPath + ".tmp";
    if (!t.appendMode) ::unlink(t.writePath.c_str());
    // Measured before Open, since this is the length a failed append returns to.
    t.appendStartSize = t.appendMode ? FileSize(t.writePath) : 0;
    if (!t.file.Open(t.writePath)) {
      // Marks the file as settled so that FinishFile does not cut or delete a file that was not
      // opened.
      t.fileFinished = true;
      t.storeFailure = "Cannot open download file: " + t.file.lastError();
      t.storeErrno = t.file.lastErrno();
    }
  }

  // A failed open skips curl altogether; the missing handle then leads to the deferred failure at
  // the end.
  t.easy = t.storeFailure ? nullptr : curl_easy_init();
  if (t.easy != nullptr) {
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy turns off proxies, including those named by the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Restricts the URL scheme, and the next option keeps redirects to HTTP and HTTPS, so a
    // redirect cannot lead to a local file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, request.m_LocalFile ? "file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.m_FollowRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, WebRequest::kMaxRedirects);
    // curl writes into this buffer for as long as the handle lives, which is why it belongs to the
    // Transfer.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestDriver::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestDriver::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);

    const std::string& method = request.m_Method;
    const std::string& upload = request.m_Upload;
    // Without NOBODY, curl would expect the body that a HEAD answer only announces.
    if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else if (method != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // POST sets its size and data even when the body is empty; otherwise curl would try to read
    // the body from its read callback. Other methods send a body only if there is one, and GET and
    // HEAD ignore the upload data.
    if (method != "GET" && method != "HEAD" && (method == "POST" || !upload.empty())) {
      // The request's upload text is fixed once sent and lives as long as the transfer.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload.size()));
      // curl keeps this pointer without copying. The explicit size lets the body contain NUL
      // bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, upload.data());
    }

    bool hasExpect = false;
    for (const auto& [name, value] : request.m_RequestHeaders) {
      hasExpect = hasExpect || strcasecmp(name.c_str(), "Expect") == 0;
      // "Name;" is curl's way of sending a header with an empty value.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      t.headers = curl_slist_append(t.headers, line.c_str());
    }
    // No waiting for "100 Continue" before large bodies.
    if (!hasExpect) t.headers = curl_slist_append(t.headers, "Expect:");
    // curl does not copy the list, so the Transfer owns it until the handle is cleaned up.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the chain check
    // above.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, m_CaFile.c_str());
    if (!m_ConnectTo.empty()) {
      for (const std::string& entry : m_ConnectTo) t.connectTo = curl_slist_append(t.connectTo, entry.c_str());
      curl_easy_setopt(easy, CURLOPT_CONNECT_TO, t.connectTo);
    }

    if (curl_multi_add_handle(Multi(m_Multi), easy) != CURLM_OK) {
      // Drops the handle so that this failure takes the same path as a failed curl_easy_init.
      curl_easy_cleanup(easy);
      t.easy = nullptr;
    }
  }
  if (t.easy == nullptr) {
    // Reported in a later frame, like any other outcome.
    entry.curlDone = true;
    // Complete looks at storeFailure before this code, so a file that would not open is reported
    // with its own text.
    entry.curlCode = t.storeFailure ? CURLE_WRITE_ERROR : CURLE_FAILED_INIT;
  }
  entry.easy = t.easy;
  request.m_Transfer = std::move(transfer);
  m_Entries.push_back(std::move(entry));
}

// The result is set before this returns; the completion callback waits in m_PendingCallbacks for
// DeliverCallbacks.
void WebRequestDriver::Abort(WebRequest& request) {
  Finish(request, WebRequestResult::ConnectionError, "Request aborted",
         std::make_exception_ptr(OperationCanceledFailure("Request aborted")));
}

// Used while the request is being destroyed, so it publishes no result and queues no callback.
void WebRequestDriver::Detach(WebRequest& request) { ReleaseTransfer(request); }

void WebRequestDriver::WaitForActivity(int timeoutMs) {
  // Waits for socket activity or the time limit but transfers nothing itself; Pump still has to
  // run. Negative limits count as 0.
  curl_multi_poll(Multi(m_Multi), nullptr, 0, std::max(0, timeoutMs), nullptr);
}

void WebRequestDriver::Pump() {
  int running = 0;
  curl_multi_perform(Multi(m_Multi), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(m_Multi), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    for (Entry& entry : m_Entries) {
      // Entries without a handle hold null and match no message; they were marked done in Start.
      if (entry.easy == message->easy_handle) {
        entry.curlDone = true;
        entry.curlCode = message->data.result;
      }
    }
  }

  // Outcomes are made visible only in a frame after the one that sent the request.
  const std::int64_t frame = m_Runtime.TimeData().frameCount;
  const double now = CurrentClock().RealMonotonicSeconds();
  // Completing a request erases its entry from m_Entries, so the due ones are gathered first. The
  // shared_ptr keeps each request alive until its turn is over.
  std::vector<std::pair<std::shared_ptr<WebRequest>, Entry>> due;
  for (const Entry& entry : m_Entries) {
    auto request = entry.request.lock();
    if (!request || !request->m_Transfer) continue;
    UpdateProgress(*request);
    const WebRequest::Transfer& t = *request->m_Transfer;
    // A request sent in frame 10 completes in frame 11 at the earliest, even if curl is already
    // finished with it.
    if (frame <= t.sentFrame) continue;
    // With a time-out of 10 and a start at 100.0 seconds, the request is due once the clock reads
    // 110.0.
    const bool timedOut = request->m_Timeout > 0.0 && now - t.sentSeconds >= request->m_Timeout;
    if (entry.curlDone || timedOut) due.emplace_back(std::move(request), entry);
  }
  for (auto& [request, entry] : due) Complete(*request, entry);
  // Runs after all due requests have their results, so a callback can already see the others that
  // ended in this frame.
  DeliverCallbacks();
}

// Picks the outcome, and the order of the tests matters: time-out, storage failure, curl error,
// HTTP status, then the handler's final step. Each later test relies on the earlier ones having
// passed.
void WebRequestDriver::Complete(WebRequest& request, const Entry& entry) {
  const WebRequest::Transfer& t = *request.m_Transfer;
  // Only a time-out brings an unfinished entry here. If curl finished in the same frame in which
  // the limit passed, the real outcome wins.
  if (!entry.curlDone) {
    return Finish(request, WebRequestResult::ConnectionError, "Request timeout",
                  std::make_exception_ptr(TimeoutFailure("Request timeout")));
  }
  // Must precede the curl code, because curl reports a refusing callback merely as a write error.
  // What a handler threw is preferred, then an errno, then the general failure for a limit or a
  // refusal.
  if (t.storeFailure) {
    std::exception_ptr failure =
        t.storeException   ? KeptFailure(t.storeException, *t.storeFailure)
        : t.storeErrno != 0 ? FailureFromErrnoMessage(t.storeErrno, *t.storeFailure)
                          : std::make_exception_ptr(
                                WebFailure(*t.storeFailure, WebStatus::MessageLengthLimitExceeded));
    return Finish(request, WebRequestResult::DataProcessingError, *t.storeFailure, std::move(failure));
  }
  const auto code = static_cast<CURLcode>(entry.curlCode);
  if (code != CURLE_OK) {
    long osErrno = 0;
    if (t.easy != nullptr) curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
    std::string error = CurlErrorText(code, t.errorBuffer);
    std::exception_ptr failure = FailureFromCurl(code, static_cast<int>(osErrno), error);
    return Finish(request, WebRequestResult::ConnectionError, std::move(error), std::move(failure));
  }
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) {
    std::string error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
    // "HTTP/1.1 404 Not Found": the reason is what follows the code.
    std::string_view reason;
    // In "HTTP/1.1 404 Not Found" the spaces stand at 8 and 12, so the reason starts at 13.
    // "HTTP/2 404" has no second space and leaves the reason empty.
    if (const std::size_t space = t.statusLine.find(' '); space != std::string::npos) {
      const std::size_t next = t.statusLine.find(' ', space + 1);
      if (next != std::string::npos) reason = TrimLine(std::string_view(t.statusLine).substr(next + 1));
    }
    std::exception_ptr failure = FailureFromHttpStatus(static_cast<int>(status), reason);
    return Finish(request, WebRequestResult::ProtocolError, std::move(error), std::move(failure));
  }
  if (t.handler) {
    try {
      // Called before the result is published, so an exception here can still turn the request
      // into a failure.
      t.handler->CompleteContent();
    } catch (const std::exception& error) {
      return Finish(request, WebRequestResult::DataProcessingError, error.what(), std::current_exception());
    }
  }
  Finish(request, WebRequestResult::Success, "", nullptr);
}

void WebRequestDriver::Finish(WebRequest& request, WebRequestResult result, std::string error,
                              std::exception_ptr failure) {
  // A request whose transfer is already released keeps its first result.
  if (!request.m_Transfer) return;
  WebRequest::Transfer& t = *request.m_Transfer;
  // Reads the final counters and status while the easy handle still exists.
  UpdateProgress(request);
  request.m_ResponseHeaders = std::move(t.responseHeaders);
  if (!t.toFile) request.m_Body = std::move(t.body);
  std::string fileError;
  // A file that cannot be closed or renamed turns success into a failure; a request that already
  // failed keeps its first reason.
  if (!t.FinishFile(WebRequest::Transfer::OutcomeOf(result), fileError) &&
      result == WebRequestResult::Success) {
    result = WebRequestResult::DataProcessingError;
    error = std::move(fileError);
    failure = FailureFromErrnoMessage(t.fileErrno, error);
  }
  request.m_Result = result;
  request.m_Error = std::move(error);
  request.m_Failure = result == WebRequestResult::Success ? nullptr : std::move(failure);
  ReleaseTransfer(request);
  // The queue holds weak references, so waiting for delivery does not keep a dropped request
  // alive.
  m_PendingCallbacks.push_back(request.weak_from_this());
}

void WebRequestDriver::ReleaseTransfer(WebRequest& request) {
  // Taking the pointer out first makes a repeated call harmless. The Transfer is destroyed when
  // this function returns, after its handle has left the multi handle as curl requires.
  std::unique_ptr<WebRequest::Transfer> transfer = std::move(request.m_Transfer);
  if (!transfer) return;
  if (transfer->easy != nullptr) curl_multi_remove_handle(Multi(m_Multi), transfer->easy);
  const void* easy = transfer->easy;
  // Comparing by owner still works while the request is being destroyed, when its weak reference
  // can no longer be locked.
  std::erase_if(m_Entries, [&](const Entry& entry) {
    if (easy != nullptr) return entry.easy == easy;
    // Entries without a handle are told apart by their request.
    return !entry.request.owner_before(request.weak_from_this()) &&
           !request.weak_from_this().owner_before(entry.request);
  });
}

void WebRequestDriver::UpdateProgress(WebRequest& request) {
  const WebRequest::Transfer* t = request.m_Transfer.get();
  // Without a handle there is nothing to ask, and the request keeps its previous counters.
  if (t == nullptr || t->easy == nullptr) return;
  curl_off_t downloaded = 0, uploaded = 0, total = -1;
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &downloaded);
  curl_easy_getinfo(t->easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  request.m_DownloadedBytes = static_cast<std::uint64_t>(std::max<curl_off_t>(0, downloaded));
  request.m_UploadedBytes = static_cast<std::uint64_t>(std::max<curl_off_t>(0, uploaded));
  // An unknown length of -1 is stored as 0, which downloadProgress treats as no total.
  request.m_DownloadTotal = static_cast<std::uint64_t>(std::max<curl_off_t>(0, total));
  request.m_ResponseCode = status;
}

void WebRequestDriver::DeliverCallbacks() {
  std::vector<std::weak_ptr<WebRequest>> pending;
  // Swapping first lets a callback abort other requests: their callbacks join the fresh list for
  // the next delivery and do not disturb this loop.
  pending.swap(m_PendingCallbacks);
  for (const auto& weak : pending) {
    auto request = weak.lock();
    if (!request || !request->m_OnCompleted) continue;  // a dropped request gets no callback
    // Moved out before the call so that it runs once. This also frees a callback that captured its
    // own request, which would otherwise keep itself alive.
    auto callback = std::move(request->m_OnCompleted);
    request->m_OnCompleted = nullptr;
    GuardedCall(nullptr, [&] { callback(*request); });
  }
}

}  // namespace vg::engine
