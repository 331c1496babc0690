/*
 * Runs each GET on its own thread and hands the result to readers through a shared State. The
 * transfer thread parses headers and appends body bytes from libcurl's callbacks; WaitForHeaders
 * and Read sleep on the same condition variable until what they need is there. A full buffer
 * blocks the transfer thread, and a Read that drains it lets the thread go on. Close raises the
 * abort flag, wakes both sides, and the response's destructor then joins the thread.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"
#include "engine/time/Clock.h"

namespace vg::engine {

namespace {

constexpr const char* kClosedMessage = "Cannot access a closed Stream.";
// Waits on the engine clock's real time are polled in slices this long, so a FakeClock stepped by
// a test and a cancelled token are both seen promptly.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

// The casts are needed because std::tolower is undefined for negative values, which a plain char
// above 0x7f can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The function-local static makes the initialisation run once, even when several threads construct
// their first client together.
void EnsureCurlGlobal() {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

}  // namespace

struct HttpResponse::State {
  std::mutex mutex;
  std::condition_variable changed;
  // All guarded by mutex.
  bool headersReady = false;
  // Set by the transfer thread when it is done, whether it succeeded or not, while closed is set
  // by Close on the reader's side. After finished, buffered bytes can still be read; after closed,
  // every wait throws.
  bool finished = false;
  bool closed = false;
  int status = 0;
  std::string reason;
  HttpHeaders headers;
  std::exception_ptr failure;
  std::string buffer;
  // The unread bytes are those from readOffset to the end of buffer. Reading only moves the
  // offset; StoreBody reclaims the space.
  std::size_t readOffset = 0;

  // Atomic because the transfer loop tests it without holding the mutex.
  std::atomic<bool> abort{false};
  CURLM* multi = nullptr;  // lives as long as the transfer thread; wake-ups go through it
  std::mutex wakeMutex;    // guards multi against its clean-up
  std::thread thread;

  std::string url;
  HttpHeaders requestHeaders;
  // What a callback threw (running out of memory); only the transfer thread touches it.
  std::exception_ptr callbackFailure;

  // May find multi null when the transfer has not started its loop or has left it. Neither loses a
  // Close, as the loop tests abort before each round.
  void Wake() {
    std::lock_guard lock(wakeMutex);
    if (multi != nullptr) curl_multi_wakeup(multi);
  }

  void Run();
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  std::size_t StoreHeader(char* data, std::size_t bytes);
  std::size_t StoreBody(char* data, std::size_t bytes);
  // Nothing may unwind through libcurl's C frames: a throwing callback aborts the transfer.
  template <class Store>
  static std::size_t Guarded(void* self, Store&& store) {
    auto& state = *static_cast<State*>(self);
    try {
      return store(state);
    } catch (...) {
      // Returning 0 tells libcurl that the data was not taken, which ends the transfer with a
      // write error. Run then reports the stored exception in place of that error.
      state.callbackFailure = std::current_exception();
      return 0;
    }
  }

  // Waits for `ready` under `lock`, bounded by the engine clock's real time and the token.
  template <class Ready>
  HttpWait WaitFor(std::unique_lock<std::mutex>& lock, double timeoutSeconds, const CancellationToken& token,
                   Ready ready) {
    // The condition is tested before the token and the deadline, so data that is already there
    // wins over a cancelled token or an expired time. A closed response throws even when the
    // condition holds. A time-out of 0 or less waits without limit; with 10 at clock second 100,
    // the wait gives up at 110.
    const double deadline = CurrentClock().RealMonotonicSeconds() + timeoutSeconds;
    while (!ready()) {
      if (closed) throw IoFailure(kClosedMessage, 0);
      if (token.IsCancellationRequested()) return HttpWait::Cancelled;
      if (timeoutSeconds > 0 && CurrentClock().RealMonotonicSeconds() >= deadline) return HttpWait::TimedOut;
      changed.wait_for(lock, kWaitSlice);
    }
    if (closed) throw IoFailure(kClosedMessage, 0);
    return HttpWait::Ready;
  }
};

std::size_t HttpResponse::State::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  return Guarded(self, [&](State& state) { return state.StoreHeader(data, size * count); });
}

std::size_t HttpResponse::State::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  return Guarded(self, [&](State& state) { return state.StoreBody(data, size * count); });
}

std::size_t HttpResponse::State::StoreHeader(char* data, std::size_t bytes) {
  State& state = *this;
  if (state.abort.load()) return 0;
  std::string_view line(data, bytes);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::lock_guard lock(state.mutex);
  // For "HTTP/1.1 404 Not Found" the rest is "404 Not Found", giving status 404 and reason "Not
  // Found". A line with no reason, as HTTP/2 has, leaves the reason empty.
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or an interim answer) starts over.
    state.headers.clear();
    state.status = 0;
    state.reason.clear();
    const auto first = line.find(' ');
    if (first != std::string_view::npos) {
      const auto rest = line.substr(first + 1);
      state.status = std::atoi(std::string(rest.substr(0, 3)).c_str());
      if (rest.size() > 4) state.reason = std::string(rest.substr(4));
    }
  } else if (line.empty()) {
    // An empty line closes a header block, but only the final response may release the waiters. A
    // 100 or a 302 with Location is followed by another block, while a 304 without Location is
    // final.
    const bool interim = state.status >= 100 && state.status < 200;
    bool redirect = state.status >= 300 && state.status < 400;
    if (redirect) {
      redirect = std::any_of(state.headers.begin(), state.headers.end(),
                             [](const auto& h) { return EqualsIgnoreCase(h.first, "Location"); });
    }
    if (!interim && !redirect && !state.headersReady) {
      state.headersReady = true;
      state.changed.notify_all();
    }
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // Fields beyond 200 are dropped without failing the transfer, since the full byte count is
    // still returned.
    if (state.headers.size() < 200) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      state.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
  }
  return bytes;
}

std::size_t HttpResponse::State::StoreBody(char* data, std::size_t bytes) {
  State& state = *this;
  std::unique_lock lock(state.mutex);
  if (!state.headersReady) {
    state.headersReady = true;
    state.changed.notify_all();
  }
  // Back-pressure: the reader drains the buffer; Close ends the wait.
  state.changed.wait(lock, [&] {
    return state.abort.load() || state.buffer.size() - state.readOffset < kMaxBufferedBytes;
  });
  if (state.abort.load()) return 0;
  // A fully read buffer is emptied for free. Otherwise the read part is cut off only once it
  // exceeds the limit, so that the remaining bytes are not shifted on every chunk: with offset
  // 600000 and size 700000, the erase leaves 100000 unread bytes at offset 0.
  if (state.readOffset > 0 && state.readOffset == state.buffer.size()) {
    state.buffer.clear();
    state.readOffset = 0;
  } else if (state.readOffset > kMaxBufferedBytes) {
    state.buffer.erase(0, state.readOffset);
    state.readOffset = 0;
  }
  state.buffer.append(data, bytes);
  state.changed.notify_all();
  return bytes;
}

// Body of the transfer thread. It creates, uses and frees the curl handles itself; other threads
// reach only the multi handle, through Wake. The State pointer it works on stays valid because the
// response joins this thread before letting go of the State.
void HttpResponse::State::Run() {
  CURL* easy = curl_easy_init();
  curl_slist* list = nullptr;
  for (const auto& [name, value] : requestHeaders) list = curl_slist_append(list, (name + ": " + value).c_str());
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  // Keeps libcurl from using signals, which is required when transfers run on several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // IsValidUrl sees only the first URL, so the scheme of each redirect target has to be limited
  // here.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &State::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024L);

  CURLM* localMulti = curl_multi_init();
  {
    std::lock_guard lock(wakeMutex);
    multi = localMulti;
  }
  curl_multi_add_handle(localMulti, easy);
  CURLcode code = CURLE_OK;
  bool done = false;
  while (!done && !abort.load()) {
    int running = 0;
    curl_multi_perform(localMulti, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(localMulti, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        code = message->data.result;
        done = true;
      }
    }
    // Sleeps until there is socket activity, a wake-up or one second has passed. A wake-up sent
    // just before the call is not lost: it makes this poll return at once.
    if (!done && !abort.load()) curl_multi_poll(localMulti, nullptr, 0, 1000, nullptr);
  }
  long osErrno = 0;
  // Must be read before the easy handle is cleaned up.
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
  {
    // Taken back under the lock before the clean-up, so a concurrent Wake either finishes with a
    // live handle or sees null.
    std::lock_guard lock(wakeMutex);
    multi = nullptr;
  }
  // The easy handle leaves the multi handle before either is freed, and the header list goes last
  // because the easy handle refers to it.
  curl_multi_remove_handle(localMulti, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(localMulti);
  curl_slist_free_all(list);

  std::lock_guard lock(mutex);
  // A callback's own exception outranks the curl code, which would only say that writing failed. A
  // transfer stopped by Close before it was done gets the closed-stream failure.
  if (!abort.load() && callbackFailure) {
    failure = callbackFailure;
  } else if (!abort.load() && done && code != CURLE_OK) {
    failure = FailureFromCurl(static_cast<int>(code), static_cast<int>(osErrno),
                              errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
  } else if (!done && failure == nullptr) {
    failure = std::make_exception_ptr(IoFailure(kClosedMessage, 0));
  }
  // Set on failure as well, so no waiter is left asleep; it wakes and finds the failure.
  finished = true;
  headersReady = true;
  changed.notify_all();
}

HttpResponse::HttpResponse(std::shared_ptr<State> state) : m_State(std::move(state)) {}

HttpResponse::~HttpResponse() {
  Close();
  // Close comes first, since the join would otherwise last as long as the transfer, or forever
  // with the thread blocked on a full buffer.
  if (m_State->thread.joinable()) m_State->thread.join();
}

HttpWait HttpResponse::WaitForHeaders(double timeoutSeconds, const CancellationToken& token) {
  std::unique_lock lock(m_State->mutex);
  const HttpWait wait = m_State->WaitFor(lock, timeoutSeconds, token, [&] { return m_State->headersReady; });
  // A failure is thrown here only while no status is known. Once there is one, the failure is left
  // to Read, so a transfer that breaks in mid-body still delivers its headers and the bytes
  // received.
  if (wait == HttpWait::Ready && m_State->status == 0 && m_State->failure) std::rethrow_exception(m_State->failure);
  return wait;
}

int HttpResponse::StatusCode() const {
  std::lock_guard lock(m_State->mutex);
  return m_State->status;
}

std::string HttpResponse::Header(std::string_view name) const {
  std::lock_guard lock(m_State->mutex);
  for (const auto& [key, value] : m_State->headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

void HttpResponse::EnsureSuccessStatusCode() const {
  int status = 0;
  std::string reason;
  {
    std::lock_guard lock(m_State->mutex);
    status = m_State->status;
    reason = m_State->reason;
  }
  // Status 0, before any response has been parsed, counts as a failure too.
  if (status < 200 || status > 299) std::rethrow_exception(FailureFromHttpStatus(status, reason));
}

// Hands out what is there without waiting to fill the buffer: with size 4096 and 1000 unread
// bytes, read becomes 1000. Pass a size above 0, because Ready with read 0 means the end of the
// body. A transfer failure is thrown only after all buffered bytes were handed out.
HttpWait HttpResponse::Read(char* buffer, std::size_t size, double timeoutSeconds, const CancellationToken& token,
                            std::size_t& read) {
  read = 0;
  auto& state = *m_State;
  std::unique_lock lock(state.mutex);
  const HttpWait wait = state.WaitFor(lock, timeoutSeconds, token, [&] {
    return state.readOffset < state.buffer.size() || state.finished;
  });
  if (wait != HttpWait::Ready) return wait;
  const std::size_t available = state.buffer.size() - state.readOffset;
  if (available > 0) {
    read = std::min(size, available);
    std::memcpy(buffer, state.buffer.data() + state.readOffset, read);
    state.readOffset += read;
    state.changed.notify_all();
    return HttpWait::Ready;
  }
  if (state.failure) std::rethrow_exception(state.failure);
  return HttpWait::Ready;  // end of body
}

void HttpResponse::Close() {
  {
    std::lock_guard lock(m_State->mutex);
    if (m_State->closed) return;
    m_State->closed = true;
    // Set under the mutex so that StoreBody can't test the flag, miss the notification and then
    // sleep on a full buffer.
    m_State->abort.store(true);
    m_State->changed.notify_all();
  }
  m_State->Wake();
}

bool HttpResponse::IsClosed() const {
  std::lock_guard lock(m_State->mutex);
  return m_State->closed;
}

HttpClient::HttpClient() { EnsureCurlGlobal(); }
HttpClient::~HttpClient() = default;

// The first value given for a name stays; adding the same name again, in any case, changes
// nothing.
void HttpClient::AddDefaultHeader(std::string name, std::string value) {
  std::lock_guard lock(m_Mutex);
  for (const auto& [key, existing] : m_DefaultHeaders) {
    if (EqualsIgnoreCase(key, name)) return;
  }
  m_DefaultHeaders.emplace_back(std::move(name), std::move(value));
}

bool HttpClient::IsValidUrl(std::string_view url) {
  std::string_view rest;
  if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else if (url.rfind("https://", 0) == 0) {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/' || rest.front() == ':' || rest.front() == '?') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
  });
}

std::shared_ptr<HttpResponse> HttpClient::Send(const std::string& url, const HttpHeaders& headers) {
  if (!IsValidUrl(url)) throw InvalidArgumentFailure("Invalid URI: The format of the URI could not be determined.", "requestUri");
  auto state = std::make_shared<HttpResponse::State>();
  state->url = url;
  state->requestHeaders = headers;
  {
    std::lock_guard lock(m_Mutex);
    for (const auto& header : m_DefaultHeaders) {
      const bool named = std::any_of(headers.begin(), headers.end(),
                                     [&](const auto& h) { return EqualsIgnoreCase(h.first, header.first); });
      if (!named) state->requestHeaders.push_back(header);
    }
  }
  // The thread starts last because Run reads url and requestHeaders without a lock; they must not
  // change from here on.
  state->thread = std::thread([raw = state.get()] { raw->Run(); });
  return std::shared_ptr<HttpResponse>(new HttpResponse(std::move(state)));
}

}  // namespace vg::engine
